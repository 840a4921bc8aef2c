/*
 * Holds raw mail messages as byte arrays with CRLF line ends, to feed a mail reader input that
 * breaks the format or hides control characters. Each constant is built once at start-up by
 * passing LF text through the helper.
 */
#pragma once

// Messages that cannot be read as written, each broken one way, and one whose subject carries
// control characters but reads well.

#include <QByteArray>

namespace broken_mail_fixtures {

// Expects bare LF line ends: a CRLF already in the text would come out as CR CR LF.
inline QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

inline const QByteArray multipartWithoutBoundary = crlf(R"(From: Eve <eve@example.org>
To: alice@example.org
Subject: Parts
MIME-Version: 1.0
Content-Type: multipart/mixed

--x
Content-Type: text/plain

hidden
--x--
)");

// The \xE9 byte sits in an ordinary literal because a raw one would keep the backslash as text.
inline const QByteArray unknownCharset = crlf(R"(From: Eve <eve@example.org>
To: alice@example.org
Subject: Charset
MIME-Version: 1.0
Content-Type: text/plain; charset=x-no-such-charset
Content-Transfer-Encoding: 8bit

caf)"
                                              "\xE9"
                                              R"(
)");

// 0xE9 opens a three-byte UTF-8 sequence and 0xFF occurs nowhere in UTF-8, so the body contradicts
// its declared charset.
inline const QByteArray badUtf8 = crlf(R"(From: Eve <eve@example.org>
To: alice@example.org
Subject: Bytes
MIME-Version: 1.0
Content-Type: text/plain; charset=UTF-8
Content-Transfer-Encoding: 8bit

caf)"
                                       "\xE9\xFF"
                                       R"( au lait
)");

// '#' is outside the base64 alphabet, so the encoded word has no decodable content.
inline const QByteArray brokenEncodedWord = crlf(R"(From: Eve <eve@example.org>
To: alice@example.org
Subject: =?UTF-8?B?###?=
MIME-Version: 1.0
Content-Type: text/plain; charset=UTF-8

Body.
)");

// The body carries an escape sequence too, next to a tab that is ordinary text.
inline const QByteArray controlsInSubject = crlf("From: Eve <eve@example.org>\n"
                                                 "To: alice@example.org\n"
                                                 "Subject: Pay \x1b[31mnow\x1b[0m\x07 please\n"
                                                 "MIME-Version: 1.0\n"
                                                 "Content-Type: text/plain; charset=UTF-8\n"
                                                 "\n"
                                                 "Line one\x1b]0;title\x07\n"
                                                 "\tLine two\n");

} // namespace broken_mail_fixtures
