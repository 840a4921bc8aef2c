/*
 * Cuts a byte stream into lines, counted blocks or the whole remainder, for any source that
 * implements fill(). Bytes beyond what a call asked for stay in `_buffer` for the next one, so the
 * kinds of read can be mixed.
 */
#include "outbound/outbound_stream.h"

#include "outbound/outbound_error.h"

namespace wexo::server {

QByteArray OutboundStream::readLine(qsizetype maxLength)
{
    qsizetype scanned = 0;
    for (;;) {
        const qsizetype end = _buffer.indexOf('\n', scanned);
        if (end >= 0) {
            // The limit counts a trailing CR but not the LF: an empty CRLF line has length 1 here.
            if (end > maxLength)
                throw OutboundError::connection(QStringLiteral("answer line too long"));
            QByteArray line = _buffer.left(end);
            _buffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        // The next search starts at the new bytes, so a line arriving in pieces is not scanned
        // again from its start.
        scanned = _buffer.size();
        if (scanned > maxLength)
            throw OutboundError::connection(QStringLiteral("answer line too long"));
        if (!fill(_buffer))
            throw OutboundError::connection(QStringLiteral("connection closed by the server"),
                                            QStringLiteral("closed"));
    }
}

QByteArray OutboundStream::read(qsizetype count)
{
    while (_buffer.size() < count)
        if (!fill(_buffer))
            throw OutboundError::connection(QStringLiteral("connection closed by the server"),
                                            QStringLiteral("closed"));
    QByteArray bytes = _buffer.left(count);
    _buffer.remove(0, count);
    return bytes;
}

QByteArray OutboundStream::readToEnd(qsizetype maxLength)
{
    while (fill(_buffer))
        if (_buffer.size() > maxLength)
            throw OutboundError::connection(QStringLiteral("answer too large"));
    // Bytes left over from an earlier read count too, even when the first fill() already reports
    // the close.
    if (_buffer.size() > maxLength)
        throw OutboundError::connection(QStringLiteral("answer too large"));
    return std::exchange(_buffer, {});
}

// The default for streams that cannot switch: throwing keeps the caller from going on in plain
// text.
void OutboundStream::startTls(const QString &)
{
    throw OutboundError::connection(QStringLiteral("TLS not available"));
}

// Delivers everything at once, then reports a close on the next call.
bool BufferStream::fill(QByteArray &buffer)
{
    if (_incoming.isEmpty())
        return false;
    buffer += std::exchange(_incoming, {});
    return true;
}

} // namespace wexo::server
