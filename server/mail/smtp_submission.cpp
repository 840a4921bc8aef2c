/*
 * Submits one mail at a time to the configured SMTP server through libcurl, with TLS required.
 * MailOptions::problem() is the check on the settings to make beforehand; submit() does not call
 * it. Each submit() sets up a fresh handle, lets libcurl pull the message through readMessage, and
 * blocks until the server has answered or the time-out has passed. The outcome comes back as a
 * flag and a cause, and a callback fires as soon as the message is accepted.
 */
#include "mail/smtp_submission.h"

#include "mail/mail_message.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace wexo::server {

namespace {

// The position in the message being uploaded. It borrows the bytes, so the QByteArray must outlive
// the transfer; submit() makes a new one per call, so a repeated submission starts again at offset
// 0.
struct Reader
{
    const QByteArray *data;
    qsizetype offset = 0;
};

// libcurl calls this until it returns 0, the end of the message. Each call copies at most size *
// count bytes and moves the offset on: 40000 bytes through a 16384-byte buffer go out as 16384,
// 16384, 7232, then 0.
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

// Returns the first thing wrong with the settings as text for the user, or an empty string.
// Disabled mail also gives an empty string, so a caller that expects mail to be on has to test
// enabled() itself.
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
{
    // libcurl's global set-up must not run twice at once, so one flag shared by all instances
    // guards it; a second constructor waits until the first has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sends the bytes of message unchanged to one recipient on the calling thread. accepted runs on
// that thread too, at most once and only on success; it must hold a function, since calling an
// empty std::function throws.
SmtpSubmission::Result SmtpSubmission::submit(const QString &to, const QByteArray &message,
                                              const std::function<void()> &accepted) const
{
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    if (!curl)
        return {false, QStringLiteral("libcurl could not start")};
    // libcurl takes the path of an SMTP URL as the name to give in its greeting, so the path is
    // dropped, even a lone "/".
    QUrl url = _options.server;
    url.setPath(QString());
    const QByteArray address = url.toEncoded();
    const QByteArray from = '<' + _options.from.toUtf8() + '>';
    const QByteArray rcpt = '<' + to.toUtf8() + '>';
    const QByteArray user = _options.user.toUtf8();
    const QByteArray authority = _options.trustedCaFile.toLocal8Bit();
    curl_slist *recipients = curl_slist_append(nullptr, rcpt.constData());
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> ownRecipients(
        recipients, &curl_slist_free_all);
    Reader reader{&message};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    // Holds libcurl to the two schemes problem() accepts, even when the caller has not asked
    // problem().
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Never fall back to plain text: the password and the mail's links travel in it.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Left unset when no file is named, so that libcurl's default authorities apply.
    if (!authority.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, authority.constData());
    // Without a user no credentials are set; problem() sees to it that a password does not come
    // alone.
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, _options.password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(h, CURLOPT_READDATA, &reader);
    // Makes this a mail submission; without it libcurl would send the server a mere command, such
    // as VRFY for the recipient.
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    // Knowing the size, libcurl can announce it to a server that supports SIZE, which may then
    // refuse a mail that is too large before its body is sent.
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // Connecting gets at most 30 seconds of the overall time: a time-out of 120 gives 30, one of
    // 20 gives 20.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(std::min(_options.timeoutSeconds, 30)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(_options.timeoutSeconds));
    // Keeps libcurl from using signals for its time-outs, which would not work reliably in a
    // program with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(h);
    if (code == CURLE_OK) {
        // Before the handle's clean-up says goodbye to the server, which may take a while.
        accepted();
        return {true, {}};
    }
    // Stays 0 when the server never answered, for instance when the connection was refused; the
    // cause then carries no reply code.
    long reply = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
    // The buffer holds the detailed message if libcurl wrote one; otherwise the general text for
    // the code is used. A refused recipient may end in "(server reply 550)".
    QString cause = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    if (reply > 0)
        cause += QStringLiteral(" (server reply %1)").arg(reply);
    return {false, cause};
}

} // namespace wexo::server
