#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "api/server_options.h"
#include "outbox/mail_outbox.h"
#include "sql/database.h"
#include "users/sign_in_limiter.h"

#include <memory>
#include <optional>

namespace wexo::server {

class ApiError;
class JwtSigner;
class MailQueue;
class MailWorker;
class ScoredBoards;

// What every serving thread of one backend shares: the options, the signing key, the store's
// path and writer, the sign-in limits, the outbox and the scored boards. Each thread serves through
// its own CoreWorker over this.
class ServerCore
{
public:
    explicit ServerCore(ServerOptions options);
    ~ServerCore();

    // Opens the data folder and secrets and migrates the store; false with a message on failure.
    bool open(QString *error);
    // Set once, before any worker is made.
    void setBaseUrl(const QString &baseUrl) { _baseUrl = baseUrl; }
    const QString &baseUrl() const { return _baseUrl; }

    QString anonKey() const { return _anonKey; }
    const ServerOptions &options() const { return _options; }
    const JwtSigner &signer() const { return *_signer; }
    QString storePath() const;
    StoreWriter &writer() { return _writer; }
    const std::shared_ptr<ScoredBoards> &scoredBoards() const { return _scoredBoards; }
    SignInLimiter &limiter() { return _limiter; }
    // Guest sign-ups per address within the hour.
    SignInLimiter &guestSignUps() { return _guestSignUps; }
    MailOutbox &outbox() { return *_outbox; }
    // Beside a hosted project without a data folder there is no outbox.
    bool hasOutbox() const { return _outbox != nullptr; }
    MailQueue *mailQueue() { return _mailQueue.get(); }

    // The largest body a request to path may carry: files may be larger than other requests.
    qint64 bodyLimit(const QString &path) const;
    // The refusal of a request too large for its path, before its body is read.
    ApiReply tooLarge(const ApiRequest &request) const;
    // The refusal of a request whose apikey or bearer does not hold, read from its head before
    // its body: their signatures, expiry and roles, not whether a session still lasts, which
    // the worker asks the store. holder: the user the bearer names, empty for none; guest: the
    // bearer names a guest, or no user at all.
    std::optional<ApiReply> refuseKeys(const ApiRequest &head, QString *holder, bool *guest) const;
    // A refusal in the shape of the part of the API the request went to.
    static ApiReply render(const ApiRequest &request, const ApiError &error);

private:
    bool openHosted(QString *error);
    bool openMail(QString *error);

    ServerOptions _options;
    std::unique_ptr<JwtSigner> _signer;
    std::unique_ptr<MailQueue> _mailQueue;
    std::unique_ptr<MailOutbox> _outbox;
    std::unique_ptr<MailWorker> _mailWorker; // last: stops before its queue closes
    SignInLimiter _limiter;
    SignInLimiter _guestSignUps;
    StoreWriter _writer;
    std::shared_ptr<ScoredBoards> _scoredBoards;
    QString _anonKey;
    QString _baseUrl;
};

} // namespace wexo::server
