#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace wexo::server::mail_message {

// An address fit for an envelope and a header: one "@", no spaces, brackets or line breaks.
bool plausibleAddress(const QString &address);

// A whole plain-text message (UTF-8, base64 body) ready for submission, with a Message-ID of
// its own so that a copy submitted twice can be recognised by the receiving side. replyTo, when
// a plausible address, becomes the Reply-To header.
QByteArray compose(const QString &from, const QString &to, const QString &subject,
                   const QString &text, const QDateTime &now, const QString &replyTo = {});

} // namespace wexo::server::mail_message
