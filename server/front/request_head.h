#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace wexo::server {

// An HTTP/1.x request head, read strictly: what could frame a request two ways, or hide part
// of a line from one reader and not another, is refused rather than guessed at.
struct RequestHead
{
    enum class Outcome {
        incomplete, // more bytes may finish it
        ok,
        bad,            // 400
        tooLarge,       // 431
        badVersion,     // 505: a well-formed version other than 1.0 and 1.1
        notImplemented, // 501: a transfer coding, which this reader never decodes
    };

    Outcome outcome = Outcome::incomplete;
    QString problem;
    // The bytes the head took, its last empty line included.
    qsizetype size = 0;
    QByteArray method;
    QByteArray target; // as sent, still percent-encoded
    int minorVersion = 1;
    // In order, names lower-cased, values without the white space around them.
    QList<QPair<QByteArray, QByteArray>> fields;
    // -1: none announced.
    qint64 contentLength = -1;
    // The connection ends after this request's answer (asked for, or HTTP/1.0).
    bool close = false;
    bool expectsContinue = false;
};

namespace request_head {

// Reads the head at the start of bytes, of at most limit bytes. scanned: where the last call
// left off on the same, longer grown, bytes (0 at first), so that a head sent piece by piece is
// scanned once; a refusal that needs no more bytes (NUL, a line not ended by CRLF) comes as
// soon as its byte arrives.
RequestHead read(QByteArrayView bytes, qsizetype limit, qsizetype *scanned);

} // namespace request_head

} // namespace wexo::server
