// A fetched message read for the inbox: never a crash, the snippet and body within their
// lengths, and the snippet one line.
#include "fuzz_input.h"
#include "imap/mime_message.h"

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    const MimeMessage message = MimeMessage::read(raw, size % 2 == 1);
    fuzz_input::require(message.snippet.size() <= MimeMessage::snippetLength, "a short snippet");
    fuzz_input::require(message.bodyText.size() <= MimeMessage::maxBodyLength, "a bounded body");
    fuzz_input::require(!message.snippet.contains(u'\n'), "the snippet is one line");
    return 0;
}
