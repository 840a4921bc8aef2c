#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace wexo::server {

// What the inbox shows of one message, read with GMime: encoded words and charsets in UTF-8,
// the text part or else the HTML part as text, and whether anything is attached.
struct MimeMessage
{
    QString senderName;
    QString senderEmail;
    QString recipient;
    QString subject;
    QString bodyText;
    QString snippet;
    QDateTime date; // invalid when the message has none that reads
    bool hasAttachments = false;

    static constexpr int snippetLength = 200;
    static constexpr int maxBodyLength = 100000;

    // truncated: only the message's first bytes were fetched; a mixed multipart then counts
    // as carrying attachments, since they would follow the text.
    static MimeMessage read(const QByteArray &raw, bool truncated);
};

} // namespace wexo::server
