// A fetched message read for the inbox: never a crash, the snippet and body within their
// lengths, the snippet one line, and no control character in a text (the body keeps tab and
// line feed).
#include "fuzz_input.h"
#include "imap/mime_message.h"
#include "records/control_characters.h"

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    const MimeMessage message = MimeMessage::read(raw, size % 2 == 1);
    fuzz_input::require(message.snippet.size() <= MimeMessage::snippetLength, "a short snippet");
    fuzz_input::require(message.bodyText.size() <= MimeMessage::maxBodyLength, "a bounded body");
    fuzz_input::require(!message.snippet.contains(u'\n'), "the snippet is one line");
    for (const QString &line : {message.subject, message.senderName, message.senderEmail,
                                message.recipient, message.snippet})
        for (const QChar c : line)
            fuzz_input::require(!control_characters::isControl(c.unicode()),
                                "no control character in a line");
    for (const QChar c : message.bodyText)
        fuzz_input::require(!control_characters::isControl(c.unicode()) || c == u'\n' || c == u'\t',
                            "the body keeps only tab and line feed");
    return 0;
}
