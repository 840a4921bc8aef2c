/*
 * Builds a complete plain-text mail as bytes: headers, an empty line and a base64 body. compose()
 * flattens free text with oneLine(), so that a line break in it cannot start another header, and
 * passes the subject through encodedWord(). plausibleAddress() decides there whether a reply
 * address is used, and serves other callers as a check of its own.
 */
#include "outbox/mail_message.h"

#include <QLocale>
#include <QUuid>

namespace wexo::server::mail_message {

namespace {

// A header value may not break into a new header.
QString oneLine(QString value)
{
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    return value.trimmed();
}

QByteArray encodedWord(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii)
        return text.toLatin1();
    // Encoded words are at most 75 characters: split the text into short runs of whole
    // characters (never inside a surrogate pair).
    QByteArray out;
    int start = 0;
    // Twelve units of three UTF-8 bytes each make 36 bytes, 48 in base64 and 60 with the 12
    // characters around them, which stays under the limit.
    while (start < text.size()) {
        int end = std::min<int>(int(text.size()), start + 12);
        if (end < text.size() && text.at(end).isLowSurrogate())
            ++end;
        // A line break and a space continue the header; readers drop the gap between adjacent
        // encoded words, so the runs join up again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + text.mid(start, end - start).toUtf8().toBase64() + "?=";
        start = end;
    }
    return out;
}

} // namespace

bool plausibleAddress(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    // Wants text on both sides of a single "@": "a@b" passes, while "@b", "a@" and "a@b@c" do not.
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1 ||
        address.size() > 254)
        return false;
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u'(' || c == u')' || c == u',' ||
            c == u';' || c == u'"' || c == u'\\' || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QByteArray compose(const QString &from, const QString &to, const QString &subject,
                   const QString &text, const QDateTime &now, const QString &replyTo)
{
    const QString domain = from.mid(from.indexOf(u'@') + 1);
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QByteArray body = text.toUtf8();
    // Existing CRLF pairs are reduced to LF first, or the second step would turn them into CR CR
    // LF.
    body.replace("\r\n", "\n").replace('\n', "\r\n");
    const QByteArray encoded = body.toBase64();
    QByteArray message;
    message += "From: " + oneLine(from).toUtf8() + "\r\n";
    message += "To: " + oneLine(to).toUtf8() + "\r\n";
    // Goes in without oneLine(), because the check already refuses control characters and spaces.
    if (plausibleAddress(replyTo))
        message += "Reply-To: " + replyTo.toUtf8() + "\r\n";
    message += "Subject: " + encodedWord(oneLine(subject)) + "\r\n";
    // The C locale gives the English day and month names the header requires, and the conversion
    // to UTC matches the fixed +0000.
    message += "Date: " +
               QLocale::c()
                   .toString(now.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss +0000"))
                   .toLatin1() +
               "\r\n";
    message += "Message-ID: <" + id + "@" + oneLine(domain).toUtf8() + ">\r\n";
    message += "MIME-Version: 1.0\r\n"
               "Content-Type: text/plain; charset=utf-8\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\n";
    // MIME allows base64 lines of at most 76 characters: 100 characters become lines of 76 and 24.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        message += encoded.mid(i, 76) + "\r\n";
    return message;
}

} // namespace wexo::server::mail_message
