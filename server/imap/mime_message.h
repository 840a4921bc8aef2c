#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace wexo::server {

// What the inbox shows of one message, read with GMime: encoded words and charsets in UTF-8,
// the text part or else the HTML part as text, and whether anything is attached. No text keeps a
// control character (the body keeps its tabs and its line breaks, each a line feed).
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
    // The message could not be read as written: the parser met broken structure or headers, a
    // text is in an unknown charset or not valid in its own, or nothing could be read at all.
    // What was read is kept; the inbox marks the message.
    bool decodeFailed = false;

    static constexpr int snippetLength = 200;
    static constexpr int maxBodyLength = 100000;

    // truncated: only the message's first bytes were fetched; a mixed multipart then counts
    // as carrying attachments, since they would follow the text. Throws OutboundError when GMime
    // cannot be loaded.
    static MimeMessage read(const QByteArray &raw, bool truncated);
};

} // namespace wexo::server
