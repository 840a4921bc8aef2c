/*
 * Checks the mail settings and submits one message over SMTP through libcurl, whose functions are
 * reached through the CurlLibrary table. submit sets up a fresh handle for each message, lets
 * libcurl pull the message through readMessage, and turns the outcome into a Result. The options
 * are held by reference and must outlive the SmtpSubmission.
 */
#include "outbox/smtp_submission.h"

#include "outbound/curl_library.h"
#include "outbox/mail_message.h"

#include <cstring>
#include <memory>

namespace wexo::server {

namespace {

// The read position in a message that submit's caller owns; the bytes are not copied into it.
struct Reader
{
    const QByteArray *data;
    qsizetype offset = 0;
};

// libcurl calls this repeatedly for up to size * count bytes. With 100 bytes left and room for 64
// it gives 64, then 36, then 0, which marks the end of the upload.
size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *reader = static_cast<Reader *>(user);
    const size_t left = size_t(reader->data->size() - reader->offset);
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, reader->data->constData() + reader->offset, n);
    reader->offset += qsizetype(n);
    return n;
}

} // namespace

// Answers the first problem found, or an empty string when the settings are usable or mail is not
// enabled.
QString MailOptions::problem() const
{
    if (!enabled())
        return {};
    const QString scheme = server.scheme();
    if (scheme != QLatin1String("smtp") && scheme != QLatin1String("smtps"))
        return QStringLiteral("the mail server must be smtp://host[:port] (STARTTLS) or "
                              "smtps://host[:port] (TLS)");
    if (!server.userInfo().isEmpty() || (!server.path().isEmpty() && server.path() != u'/'))
        return QStringLiteral("the mail server address takes no user, password or path");
    if (!mail_message::plausibleAddress(from))
        return QStringLiteral("the sender address \"%1\" is not an e-mail address").arg(from);
    // True when exactly one of the two is set.
    if (user.isEmpty() != password.isEmpty())
        return QStringLiteral("the mail server needs both a user and a password, or neither");
    return {};
}

SmtpSubmission::SmtpSubmission(const MailOptions &options)
    : _options(options)
{}

SmtpSubmission::Result SmtpSubmission::submit(const QString &to, const QByteArray &message,
                                              const std::function<void()> &accepted) const
{
    const CurlLibrary &api = CurlLibrary::get();
    if (!api.problem.isEmpty())
        return {false, api.problem};
    const std::unique_ptr<CURL, decltype(api.cleanup)> handle(api.init(), api.cleanup);
    if (!handle)
        return {false, QStringLiteral("libcurl could not start")};
    // libcurl takes the path of an SMTP URL as the client's name in its greeting, so even a lone
    // "/" is dropped.
    QUrl url = _options.server;
    url.setPath(QString());
    const QByteArray address = url.toEncoded();
    const QByteArray from = '<' + _options.from.toUtf8() + '>';
    const QByteArray rcpt = '<' + to.toUtf8() + '>';
    const QByteArray user = _options.user.toUtf8();
    const QByteArray authority = _options.trustedCaFile.toLocal8Bit();
    curl_slist *recipients = api.slistAppend(nullptr, rcpt.constData());
    // libcurl does not copy the recipient list, so it has to live until perform has returned; this
    // owner frees it on every path out.
    const std::unique_ptr<curl_slist, decltype(api.slistFreeAll)> ownRecipients(recipients,
                                                                                api.slistFreeAll);
    // The handle keeps plain pointers to reader and errorText, so both must stay in scope
    // throughout the transfer.
    Reader reader{&message};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *h = handle.get();
    api.setopt(h, CURLOPT_URL, address.constData());
    api.setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Never fall back to plain text: the password and the mail's links travel in it.
    api.setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!authority.isEmpty())
        api.setopt(h, CURLOPT_CAINFO, authority.constData());
    if (!user.isEmpty()) {
        api.setopt(h, CURLOPT_USERNAME, user.constData());
        api.setopt(h, CURLOPT_PASSWORD, _options.password.constData());
    }
    api.setopt(h, CURLOPT_MAIL_FROM, from.constData());
    api.setopt(h, CURLOPT_MAIL_RCPT, recipients);
    api.setopt(h, CURLOPT_READFUNCTION, &readMessage);
    api.setopt(h, CURLOPT_READDATA, &reader);
    api.setopt(h, CURLOPT_UPLOAD, 1L);
    api.setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // Connecting may take at most 30 seconds, or less when the whole transfer is allowed less: 120
    // gives 30, 10 gives 10.
    api.setopt(h, CURLOPT_CONNECTTIMEOUT, long(std::min(_options.timeoutSeconds, 30)));
    api.setopt(h, CURLOPT_TIMEOUT, long(_options.timeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which do not suit a program with several
    // threads.
    api.setopt(h, CURLOPT_NOSIGNAL, 1L);
    api.setopt(h, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = api.perform(h);
    if (code == CURLE_OK) {
        // Before the handle's clean-up says goodbye to the server, which may take a while.
        accepted();
        return {true, {}};
    }
    long reply = 0;
    api.getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
    // libcurl may leave the buffer empty; the general text for the code is used then.
    QString cause = QString::fromUtf8(errorText[0] ? errorText : api.strerror(code));
    // 0 means no reply code was received, for example when the connection failed, so none is
    // added.
    if (reply > 0)
        cause += QStringLiteral(" (server reply %1)").arg(reply);
    return {false, cause};
}

} // namespace wexo::server
