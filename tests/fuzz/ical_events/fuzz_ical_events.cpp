// A calendar object from a user's server: never a crash, no more occurrences than allowed per
// event, and every event with an id and times in the basic iCalendar forms.
#include "caldav/ical_events.h"
#include "fuzz_input.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const ical_events::Window window{QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC),
                                     QDateTime(QDate(2027, 2, 1), QTime(0, 0), Qt::UTC)};
    // A calendar costlier than this is refused; the fuzzer's time-out catches one that is not.
    ical_events::Budget budget{QDeadlineTimer(2000)};
    QJsonArray events;
    try {
        events = ical_events::expand(text, QStringLiteral("https://h/cal/x.ics"), window,
                                     {QStringLiteral("mailto:a@b.c")}, budget);
    } catch (const ical_events::Exhausted &) {
        return 0;
    }
    static const QRegularExpression form(QStringLiteral("^\\d{8}(T\\d{6}Z?)?$"));
    const qsizetype components = text.count("BEGIN:VEVENT");
    fuzz_input::require(events.size() <= components + ical_events::maxOccurrencesPerCall,
                        "occurrences within the call's limit");
    for (const QJsonValue &value : events) {
        const QJsonObject event = value.toObject();
        fuzz_input::require(!event.value(u"uid").toString().isEmpty(), "every event has an id");
        fuzz_input::require(form.match(event.value(u"start_time").toString()).hasMatch() &&
                                form.match(event.value(u"end_time").toString()).hasMatch(),
                            "times in the basic forms");
    }
    return 0;
}
