// A note body: every path the image scan finds is non-empty, trimmed and from the body, and a lone
// surrogate (here made well-formed for comparison) changes nothing of what is found.
#include "fuzz_input.h"
#include "markdown/note_markdown_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString body = fuzz_input::textOf(data, size);
    const QStringList paths = note_markdown_codec::noteImagePathsIn(body);
    for (const QString &path : paths) {
        fuzz_input::require(!path.isEmpty() && path == path.trimmed(), "trimmed path");
        fuzz_input::require(body.contains(path), "path from the body");
    }
    const QString wellFormed = QString::fromUtf8(body.toUtf8());
    fuzz_input::require(note_markdown_codec::noteImagePathsIn(wellFormed).size() == paths.size(),
                        "lone surrogates hide nothing");
    return 0;
}
