// A request head from any local process: never a crash; a head that is taken holds only what
// the reader promises; bytes arriving in two pieces are read as when they come at once; and its
// target decodes with a '+' in the query only where the target escaped one.
#include "front/request_head.h"
#include "front/request_target.h"
#include "fuzz_input.h"

#include <algorithm>

using namespace wexo::server;

namespace {

bool hasLineBreak(const QByteArray &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr qsizetype limit = 4096;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype scanned = 0;
    const RequestHead head = request_head::read(bytes, limit, &scanned);
    fuzz_input::require(scanned >= 0 && scanned <= bytes.size(), "a scan within the bytes");
    if (head.outcome == RequestHead::Outcome::ok) {
        fuzz_input::require(head.size > 0 && head.size <= std::min(bytes.size(), limit),
                            "a head within the bytes and the limit");
        fuzz_input::require(bytes.first(head.size).endsWith("\r\n\r\n"),
                            "a head ends at CRLF CRLF");
        fuzz_input::require(!head.method.isEmpty() && head.target.startsWith('/'),
                            "a method and an origin-form target");
        fuzz_input::require(!hasLineBreak(head.method) && !hasLineBreak(head.target) &&
                                !head.target.contains(' '),
                            "a request line of visible words");
        for (const auto &[name, value] : head.fields) {
            fuzz_input::require(!name.isEmpty() && name == name.toLower() && !name.contains(':'),
                                "a lower-case name");
            fuzz_input::require(!hasLineBreak(name) && !hasLineBreak(value), "a field on one line");
        }
        fuzz_input::require(head.contentLength >= -1, "a length or none");
        ApiRequest request;
        if (request_target::decode(head.target, request)) {
            const bool escapedPlus = head.target.toUpper().contains("%2B");
            for (const auto &[key, value] : request.query)
                fuzz_input::require(escapedPlus || (!key.contains(u'+') && !value.contains(u'+')),
                                    "a '+' in the query reads as a blank");
        }
    } else if (head.outcome != RequestHead::Outcome::incomplete) {
        fuzz_input::require(!head.problem.isEmpty(), "a refusal says why");
    }
    // The bytes in two pieces, split where the first byte says.
    if (!bytes.isEmpty()) {
        const qsizetype split = qsizetype(data[0]) * bytes.size() / 256;
        qsizetype again = 0;
        RequestHead piecewise = request_head::read(bytes.first(split), limit, &again);
        if (piecewise.outcome == RequestHead::Outcome::incomplete)
            piecewise = request_head::read(bytes, limit, &again);
        fuzz_input::require(piecewise.outcome == head.outcome, "the same outcome in two pieces");
        fuzz_input::require(piecewise.size == head.size, "the same head in two pieces");
    }
    return 0;
}
