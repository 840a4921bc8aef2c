// Typed text as the description editor styles it, line by line with the fence carried down:
// never a crash, one style per position, runs that cover each line exactly, and sizes, weights
// and alphas within what the rules can give.
#include "fuzz_input.h"
#include "note_text/live/markdown_live_styles.h"

using namespace markdown_live_styles;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The lazy patterns grow with the square of an unpaired marker run on one line.
    if (size > 4096)
        return 0;
    const QString text = fuzz_input::textOf(data, size);
    constexpr qreal base = 13;
    bool fence = false;
    for (const QString &line : text.split(u'\n')) {
        const StyledLine styled = styleLine(line, base, fence);
        fuzz_input::require(styled.styles.size() == line.size(), "one style per position");
        int covered = 0;
        for (const LiveRun &run : runsOf(styled.styles)) {
            fuzz_input::require(run.start == covered && run.length > 0, "runs cover the line");
            covered += run.length;
        }
        fuzz_input::require(covered == line.size(), "runs end with the line");
        for (const LiveStyle &style : styled.styles) {
            // Smallest: inline code inside a code block; largest: a level-1 heading.
            fuzz_input::require(style.size >= base * 0.92 * 0.92 - 1e-9 &&
                                    style.size <= base * 1.7 + 1e-9,
                                "size within the rules");
            fuzz_input::require(style.weight == 400 || style.weight == 600 || style.weight == 700,
                                "weight within the rules");
            fuzz_input::require(style.alpha > 0 && style.alpha <= 1, "alpha within 0..1");
        }
        fuzz_input::require(styled.fenceOpenAfter == fence || line.contains(QLatin1String("```")),
                            "only a fence line switches the block");
        fence = styled.fenceOpenAfter;
    }
    return 0;
}
