/*
 * Supplies complete, well-formed mail messages as CRLF byte arrays for seeding a test mailbox. The
 * tests spell out the subjects, bodies and times they expect from these texts, so an edit here has
 * to be matched there.
 */
#pragma once

// The seeded inbox, oldest first: each message shows one way mail is written.

#include <QByteArray>

namespace mail_fixtures {

// Edits its own copy of the text; the input must have bare LF ends, or the CR would be doubled.
inline QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// The '=' closing the long line is a quoted-printable soft break: it vanishes together with the
// line end, leaving "umbrochen wird." The raw literal opens directly with a header because a blank
// first line would end the header block.
inline const QByteArray quotedLatin1 = crlf(R"(From: =?UTF-8?B?SsO2cmc=?= <joerg@example.org>
To: alice@example.org
Subject: =?ISO-8859-1?Q?=DCbersicht?=
Date: Mon, 02 Mar 2026 09:15:00 +0100
Message-ID: <1@example.org>
MIME-Version: 1.0
Content-Type: text/plain; charset=ISO-8859-1
Content-Transfer-Encoding: quoted-printable

Gr=FC=DFe aus K=F6ln, und eine sehr lange Zeile, die weich umbrochen =
wird.
)");

// "Hallo Welt – schön" in UTF-8, base64; already read.
inline const QByteArray base64Utf8 = crlf(R"(From: Bob <bob@example.org>
To: Alice <alice@example.org>
Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=
Date: Tue, 03 Mar 2026 10:00:00 +0000
MIME-Version: 1.0
Content-Type: text/plain; charset=UTF-8
Content-Transfer-Encoding: base64

SGFsbG8gV2VsdCDigJMgc2Now7Zu
)");

// Only the two paragraphs are visible text; what title, style and script hold must not reach the
// body.
inline const QByteArray htmlOnly = crlf(R"(From: news@example.org
To: alice@example.org
Subject: Newsletter
Date: Wed, 04 Mar 2026 08:00:00 +0000
MIME-Version: 1.0
Content-Type: text/html; charset=UTF-8

<html><head><title>ignored</title><style>p { color: red }</style></head>
<body><p>Hello&nbsp;<b>there</b></p><p>Line 2 &amp; more</p><script>alert(1)</script></body></html>
)");

// The two parts differ in wording so that a test can tell which one was chosen.
inline const QByteArray alternative = crlf(R"(From: Carol <carol@example.org>
To: alice@example.org
Subject: Both ways
Date: Thu, 05 Mar 2026 12:00:00 +0000
MIME-Version: 1.0
Content-Type: multipart/alternative; boundary="alt"

--alt
Content-Type: text/plain; charset=UTF-8

Plain version
--alt
Content-Type: text/html; charset=UTF-8

<p>HTML version</p>
--alt--
)");

// The PDF part must set the attachment mark while the body text stays "See attached."
inline const QByteArray attachment = crlf(R"(From: Dave <dave@example.org>
To: alice@example.org
Subject: The report
Date: Fri, 06 Mar 2026 16:30:00 +0000
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="mix"

--mix
Content-Type: text/plain; charset=UTF-8

See attached.
--mix
Content-Type: application/pdf; name="report.pdf"
Content-Disposition: attachment; filename="report.pdf"
Content-Transfer-Encoding: base64

JVBERi0xLjQKJcOkw7zDtsOfCg==
--mix--
)");

// No Date, no subject, no sender: the server's arrival time and the client's stand-ins.
// Named and numeric references beyond the basic few, an attribute holding '>', a comment.
inline const QByteArray htmlEntities = crlf(R"(From: menu@example.org
To: alice@example.org
Subject: Entities
Date: Sat, 07 Mar 2026 09:00:00 +0000
MIME-Version: 1.0
Content-Type: text/html; charset=UTF-8

<html><body><p>Don&rsquo;t miss the caf&eacute; &ndash; &euro;5 &#8364; &#x2713;</p>
<a title="a>b" href="x">Menu</a><!-- tracking <b>pixel</b> -->
<div>Fa&ccedil;ade&nbsp;&amp;&hellip;</div></body></html>
)");

// With no From, Subject or Date, the reader has to leave fields out and find the arrival time
// elsewhere.
inline const QByteArray bare = crlf(R"(To: alice@example.org
MIME-Version: 1.0
Content-Type: text/plain

Just text.
)");

} // namespace mail_fixtures
