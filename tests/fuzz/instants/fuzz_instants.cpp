// An instant's text: the hand-written scan and the pattern read it alike, and what is read
// writes and reads back as the same instant.
#include "fuzz_input.h"
#include "time/instants.h"
#include "time/scoped_clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const ScopedClock clock(QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin), berlin);
    const QString text = fuzz_input::textOf(data, size);
    const std::optional<QDateTime> read = instants::parse(text);
    fuzz_input::require(read == instants::parseWithPattern(text), "scan and pattern agree");
    if (read) {
        const QString written = instants::toUtcIso(*read);
        fuzz_input::require(written.isEmpty() || instants::parse(written) == read,
                            "written instant reads back");
    }
    instants::fromJson(QJsonValue(text));
    return 0;
}
