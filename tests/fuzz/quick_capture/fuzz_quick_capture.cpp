// One typed capture line against two projects; the parsed fields stay in their ranges.
#include "fuzz_input.h"
#include "rules/quick_capture_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quick_capture_parser;
    static const QList<Project> projects{Project(QStringLiteral("p1"), QStringLiteral("Haus")),
                                         Project(QStringLiteral("p2"), QStringLiteral("Q3-Plan"))};
    const QString line = fuzz_input::textOf(data, size);
    // A fixed day, so a saved input resolves relative to the same date on every replay.
    const QDate today(2026, 3, 30);
    const QuickCaptureResult result = parseQuickCapture(line, projects, today);
    // An absent field passes; the range binds only a value that was parsed. The same holds for
    // effort, up to 1440 minutes (24 hours), and for the date.
    fuzz_input::require(!result.stars || (*result.stars >= 1 && *result.stars <= 3), "stars");
    fuzz_input::require(!result.effortMinutes ||
                            (*result.effortMinutes >= 1 && *result.effortMinutes <= 1440),
                        "effort");
    fuzz_input::require(!result.date || result.date->isValid(), "date");
    // The results of these two calls are dropped: they run only to show a crash.
    stripQuickCaptureKind(line, projects, QStringLiteral("date"), today);
    matchQuickCaptureProjects(line, projects);
    return 0;
}
