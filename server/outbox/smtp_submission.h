#pragma once

#include "api/mail_options.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace wexo::server {

// Submits one whole message to the configured mail server (libcurl's SMTP): TLS from the start
// or by STARTTLS, which is required, then authentication. Blocking; used by the mail worker.
class SmtpSubmission
{
public:
    struct Result
    {
        bool sent = false; // true only after the server's final acknowledgement of the data
        QString error;     // the cause when not sent, with the server's reply code
    };

    explicit SmtpSubmission(const MailOptions &options);

    // accepted runs right after the server's final acknowledgement of the data, before the
    // connection is closed.
    Result submit(const QString &to, const QByteArray &message,
                  const std::function<void()> &accepted) const;

private:
    const MailOptions &_options;
};

} // namespace wexo::server
