// The text of an HTML part: never a crash, no blank at either end and never more than one
// empty line in a row.
#include "fuzz_input.h"
#include "imap/html_text.h"

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = html_text::toText(fuzz_input::textOf(data, size));
    fuzz_input::require(text == text.trimmed(), "no blank at either end");
    fuzz_input::require(!text.contains(QLatin1String("\n\n\n")), "at most one empty line");
    return 0;
}
