// What an IMAP server answers a FETCH with: never a crash, a refusal is an OutboundError, the
// budget of bytes holds, and every message read has a UID.
#include "fuzz_input.h"
#include "imap/imap_session.h"
#include "outbound/outbound_error.h"
#include "outbound/outbound_stream.h"

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr qint64 budget = 64 * 1024;
    auto stream = std::make_unique<BufferStream>(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ImapSession session(std::move(stream), budget);
    try {
        qint64 total = 0;
        for (const ImapSession::Fetched &message : session.fetch(1, 25, 4096)) {
            fuzz_input::require(message.uid > 0, "a message has its UID");
            total += message.content.size();
        }
        fuzz_input::require(total <= budget, "no more than the budget");
    } catch (const OutboundError &error) {
        fuzz_input::require(!error.message.isEmpty() && error.detail.size() < 200,
                            "a short, keyed refusal");
    }
    return 0;
}
