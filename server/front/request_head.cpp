#include "front/request_head.h"

#include <algorithm>

namespace wexo::server::request_head {

namespace {

// The characters of a method or a header name.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

RequestHead refused(RequestHead::Outcome outcome, const QString &problem)
{
    RequestHead head;
    head.outcome = outcome;
    head.problem = problem;
    return head;
}

RequestHead bad(const QString &problem)
{
    return refused(RequestHead::Outcome::bad, problem);
}

// A length of at most 18 digits cannot overflow; no body this server takes comes near it.
bool readLength(QByteArrayView text, qint64 *length)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    *length = value;
    return true;
}

bool readRequestLine(QByteArrayView line, RequestHead *head)
{
    const qsizetype methodEnd = line.indexOf(' ');
    if (methodEnd <= 0 || !isToken(line.first(methodEnd))) {
        head->problem = QStringLiteral("malformed request line");
        return false;
    }
    const qsizetype targetEnd = line.indexOf(' ', methodEnd + 1);
    if (targetEnd < 0) {
        head->problem = QStringLiteral("no HTTP version in the request line");
        return false;
    }
    const QByteArrayView target = line.sliced(methodEnd + 1, targetEnd - methodEnd - 1);
    const bool visible =
        std::all_of(target.begin(), target.end(), [](char c) { return c > ' ' && c < '\x7f'; });
    if (target.isEmpty() || target.front() != '/' || !visible) {
        head->problem = QStringLiteral("malformed request target");
        return false;
    }
    const QByteArrayView version = line.sliced(targetEnd + 1);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (version.size() != 8 || !version.startsWith("HTTP/") || !digit(version[5]) ||
        version[6] != '.' || !digit(version[7])) {
        head->problem = QStringLiteral("malformed HTTP version");
        return false;
    }
    if (version[5] != '1' || (version[7] != '0' && version[7] != '1')) {
        head->outcome = RequestHead::Outcome::badVersion;
        head->problem = QStringLiteral("HTTP version not supported");
        return false;
    }
    head->method = line.first(methodEnd).toByteArray();
    head->target = target.toByteArray();
    head->minorVersion = version[7] - '0';
    return true;
}

// head: the request line and the header lines, each ended by CRLF.
RequestHead parse(QByteArrayView lines)
{
    RequestHead head;
    head.outcome = RequestHead::Outcome::bad;
    qsizetype at = lines.indexOf("\r\n");
    if (!readRequestLine(lines.first(at), &head))
        return head;
    int lengths = 0;
    int hosts = 0;
    bool coded = false;
    for (at += 2; at < lines.size();) {
        const qsizetype end = lines.indexOf("\r\n", at);
        const QByteArrayView line = lines.sliced(at, end - at);
        at = end + 2;
        // A folded line would be read as part of the value above by some and as a line of its
        // own by others.
        if (isBlank(line.front()))
            return bad(QStringLiteral("folded header line"));
        const qsizetype colon = line.indexOf(':');
        // White space before the colon is refused with the name: the standard forbids it.
        if (colon < 0 || !isToken(line.first(colon)))
            return bad(QStringLiteral("malformed header line"));
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        // Only the tab may stand between the words of a value; any other control character
        // (DEL included) is refused, as the standard's field values allow none.
        const bool plain = std::none_of(value.begin(), value.end(), [](char c) {
            return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f';
        });
        if (!plain)
            return bad(QStringLiteral("control character in header %1")
                           .arg(QString::fromLatin1(name.left(60))));
        if (name == "content-length") {
            if (++lengths > 1)
                return bad(QStringLiteral("more than one Content-Length"));
            if (!readLength(value, &head.contentLength))
                return bad(QStringLiteral("malformed Content-Length"));
        } else if (name == "transfer-encoding") {
            coded = true;
        } else if (name == "host") {
            ++hosts;
        } else if (name == "connection") {
            for (const QByteArrayView option : value.toByteArray().split(','))
                head.close =
                    head.close || trimmed(option).compare("close", Qt::CaseInsensitive) == 0;
        } else if (name == "expect") {
            head.expectsContinue = value.compare("100-continue", Qt::CaseInsensitive) == 0;
        }
        head.fields.append({name, value.toByteArray()});
    }
    if (coded && lengths > 0)
        return bad(QStringLiteral("both Content-Length and Transfer-Encoding"));
    // The program's client always says how long its body is.
    if (coded)
        return refused(RequestHead::Outcome::notImplemented,
                       QStringLiteral("Transfer-Encoding is not accepted; send Content-Length"));
    if (head.minorVersion == 1 && hosts != 1)
        return bad(hosts == 0 ? QStringLiteral("no Host header")
                              : QStringLiteral("more than one Host header"));
    if (head.minorVersion == 0) {
        head.close = true;
        head.expectsContinue = false;
    }
    head.outcome = RequestHead::Outcome::ok;
    return head;
}

} // namespace

RequestHead read(QByteArrayView bytes, qsizetype limit, qsizetype *scanned)
{
    // One empty line before the request line is passed over, as the standard asks of a server:
    // some clients end a body with one more CRLF.
    const qsizetype start = bytes.startsWith("\r\n") ? 2 : 0;
    // Nothing past the limit is looked at: a longer head is refused whatever it holds there.
    const qsizetype end = std::min(bytes.size(), limit);
    for (qsizetype i = std::max(*scanned, start); i < end; ++i) {
        const char c = bytes[i];
        if (c == '\0')
            return bad(QStringLiteral("NUL in the request head"));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] != '\n')
            return bad(QStringLiteral("CR without LF in the request head"));
        if (c != '\n')
            continue;
        if (i == 0 || bytes[i - 1] != '\r')
            return bad(QStringLiteral("a line of the request head not ended by CRLF"));
        if (i - 1 == start)
            return bad(QStringLiteral("empty request line"));
        if (bytes[i - 2] != '\n')
            continue;
        // An empty line: the head ends here.
        RequestHead head = parse(bytes.sliced(start, i - 1 - start));
        head.size = i + 1;
        return head;
    }
    if (bytes.size() > limit)
        return refused(RequestHead::Outcome::tooLarge, QStringLiteral("request head too large"));
    // A CR at the end is looked at again once the byte after it has come.
    *scanned = std::max(start, bytes.size() - 1);
    return {};
}

} // namespace wexo::server::request_head
