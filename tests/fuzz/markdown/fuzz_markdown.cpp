// A description or note body as the small Markdown: never a crash, no empty run, headings within
// their six levels, and a link opens only one of the three schemes.
#include "fuzz_input.h"
#include "markdown/inline_markdown.h"
#include "markdown/markdown_editing.h"

namespace {

bool opensSafely(const QString &url)
{
    for (const char *scheme : {"http://", "https://", "mailto:"})
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return url.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every reader is linear in the body's length, so long bodies are fuzzed too: a quadratic
    // one shows as a slow unit.
    const QString text = fuzz_input::textOf(data, size);
    for (const FormattedLine &line : inline_markdown::parseFormattedText(text)) {
        fuzz_input::require(line.headingLevel >= 0 && line.headingLevel <= 6, "heading level");
        for (const FormattedSpan &span : line.spans) {
            fuzz_input::require(!span.text.isEmpty(), "no empty run");
            // Targets stay as typed; what a click opens is their normalised form.
            if (span.linkUrl)
                fuzz_input::require(opensSafely(inline_markdown::normalizeLinkUrl(*span.linkUrl)),
                                    "links open http, https or mail");
        }
    }
    fuzz_input::require(opensSafely(inline_markdown::normalizeLinkUrl(text)),
                        "a normalised link opens http, https or mail");
    inline_markdown::plainTextPreview(text);
    markdown_editing::markdownToPlainText(text);
    fuzz_input::require(markdown_editing::countMarkdownWords(text) >= 0, "word count");
    return 0;
}
