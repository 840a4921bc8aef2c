/*
 * Writes one HTTP/1.1 request to an open stream and parses the answer. exchange() builds the head
 * from the URL and hands over to readResponse(), which skips informational answers, collects the
 * header fields and then picks how the body is delimited: absent, chunked, counted or running up
 * to the close. Line lengths, field counts and body size are bounded, and a breach throws
 * OutboundError with the stream left part-read.
 */
#include "outbound/http_client.h"

#include "outbound/outbound_error.h"
#include "outbound/outbound_stream.h"

namespace wexo::server {

namespace {

constexpr qsizetype maxHeaderLine = 16 * 1024;
constexpr int maxHeaders = 200;

// Reads the hexadecimal size line of a chunk, ignoring an extension after the semicolon: "1a;x=1"
// gives 26.
qint64 chunkSize(const QByteArray &line)
{
    QByteArray digits = line;
    const qsizetype extension = digits.indexOf(';');
    if (extension >= 0)
        digits.truncate(extension);
    digits = digits.trimmed();
    bool ok = false;
    const qint64 size = digits.toLongLong(&ok, 16);
    // Fifteen hex digits keep the size below 2^60, so adding it to the length of the body already
    // read cannot overflow.
    if (!ok || size < 0 || digits.isEmpty() || digits.size() > 15)
        throw OutboundError::connection(QStringLiteral("malformed chunked answer"));
    return size;
}

} // namespace

HttpResponse HttpClient::exchange(OutboundStream &stream, const HttpRequest &request,
                                  const QByteArray &authorization, qint64 maxBody)
{
    const QUrl &url = request.url;
    const quint16 port = quint16(url.port(url.scheme() == QLatin1String("http") ? 80 : 443));
    const bool defaultPort = port == (url.scheme() == QLatin1String("http") ? 80 : 443);
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    // The request line needs a path even when the URL ends at the host.
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray head = request.method + ' ' + target +
                      " HTTP/1.1\r\nHost: " + url.host(QUrl::FullyEncoded).toUtf8();
    // Host names the port only when it is not the scheme's own: https on 8443 adds ":8443", https
    // on 443 adds nothing.
    if (!defaultPort)
        head += ':' + QByteArray::number(port);
    // Closing after the answer lets the end of the stream mark the end of a body without a length;
    // identity is asked for because nothing here decompresses.
    head += "\r\nUser-Agent: wexo-server\r\nConnection: close\r\nAccept-Encoding: identity\r\n";
    for (const auto &[name, value] : request.headers)
        head += name + ": " + value + "\r\n";
    if (!authorization.isEmpty())
        head += "Authorization: " + authorization + "\r\n";
    // An empty POST still announces a length of 0, so that the server does not wait for a body; a
    // GET without one sends no length.
    if (!request.body.isEmpty() || request.method != "GET")
        head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    stream.write(head + "\r\n" + request.body);
    return readResponse(stream, request.method, maxBody);
}

HttpResponse HttpClient::readResponse(OutboundStream &stream, const QByteArray &method,
                                      qint64 maxBody)
{
    HttpResponse response;
    // Each pass reads a status line and its header block: a 100 followed by a 200 takes two passes
    // and returns the 200.
    for (;;) {
        const QByteArray statusLine = stream.readLine(maxHeaderLine);
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        if (parts.size() >= 2 && parts[0].startsWith("HTTP/1.") && parts[1].size() == 3)
            response.status = parts[1].toInt(&ok);
        if (!ok || response.status < 100 || response.status > 599)
            throw OutboundError::connection(QStringLiteral("not an HTTP answer"));
        // Fields of a skipped informational answer must not mix with those of the final one.
        response.headers.clear();
        for (int count = 0;; ++count) {
            const QByteArray line = stream.readLine(maxHeaderLine);
            if (line.isEmpty())
                break;
            if (count >= maxHeaders)
                throw OutboundError::connection(QStringLiteral("too many header fields"));
            const qsizetype colon = line.indexOf(':');
            // A colon in first place would mean an empty name, so it is refused like a line
            // without a colon.
            if (colon <= 0)
                throw OutboundError::connection(QStringLiteral("malformed header field"));
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Repeated fields are joined, as the standard allows for lists.
            if (response.headers.contains(name))
                response.headers[name] += ", " + value;
            else
                response.headers.insert(name, value);
        }
        if (response.status >= 200)
            break;
    }
    // These answers carry no body whatever their headers say; reading on would wait for bytes that
    // do not come.
    if (method == "HEAD" || response.status == 204 || response.status == 304)
        return response;
    // Tested before the length, so chunked framing wins when an answer has both fields.
    if (response.headers.value("transfer-encoding").toLower().contains("chunked")) {
        for (;;) {
            const qint64 size = chunkSize(stream.readLine(maxHeaderLine));
            if (size == 0)
                break;
            // Checked on the announced size, before the chunk is read into memory.
            if (response.body.size() + size > maxBody)
                throw OutboundError::connection(QStringLiteral("answer too large"));
            response.body += stream.read(qsizetype(size));
            // An empty line must follow the chunk's data; anything else means that sizes and data
            // are out of step.
            if (!stream.readLine(2).isEmpty())
                throw OutboundError::connection(QStringLiteral("malformed chunked answer"));
        }
        // Trailer fields after the zero-size chunk are read up to the empty line and dropped.
        for (int count = 0; !stream.readLine(maxHeaderLine).isEmpty(); ++count)
            if (count >= maxHeaders)
                throw OutboundError::connection(QStringLiteral("too many trailer fields"));
        return response;
    }
    if (response.headers.contains("content-length")) {
        bool ok = false;
        // A repeated length was joined above to something like "5, 5", which does not parse and is
        // refused.
        const qint64 length = response.headers.value("content-length").toLongLong(&ok);
        if (!ok || length < 0)
            throw OutboundError::connection(QStringLiteral("malformed content length"));
        if (length > maxBody)
            throw OutboundError::connection(QStringLiteral("answer too large"));
        response.body = stream.read(qsizetype(length));
        return response;
    }
    response.body = stream.readToEnd(qsizetype(maxBody));
    return response;
}

} // namespace wexo::server
