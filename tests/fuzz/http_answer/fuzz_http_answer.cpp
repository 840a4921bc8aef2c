// An answer from a user's calendar server: never a crash, a refusal is an OutboundError, and
// an answer that is read is a final status with no more body than allowed.
#include "fuzz_input.h"
#include "outbound/http_client.h"
#include "outbound/outbound_error.h"
#include "outbound/outbound_stream.h"

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr qint64 maxBody = 4096;
    BufferStream stream(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        const HttpResponse response = HttpClient::readResponse(stream, "REPORT", maxBody);
        fuzz_input::require(response.status >= 200 && response.status <= 599, "a final status");
        fuzz_input::require(response.body.size() <= maxBody, "the body within its limit");
    } catch (const OutboundError &error) {
        fuzz_input::require(!error.message.isEmpty() && error.detail.size() < 200,
                            "a short, keyed refusal");
    }
    return 0;
}
