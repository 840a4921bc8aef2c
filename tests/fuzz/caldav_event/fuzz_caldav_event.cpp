// One event element of the calendar function's answer, and its "start_time" alone through the
// iCalendar date reader. Whatever is read is a valid instant in local time, the window edges
// stand in for what cannot be read, and a text that names a whole day starts at local midnight.
#include "fuzz_input.h"
#include "records/caldav_event_item.h"
#include "time/scoped_clock.h"
#include "json/json_read.h"
#include "json/json_type_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    static const QDateTime now(QDate(2026, 3, 29), QTime(1, 30), berlin);
    static const QRegularExpression wholeDay(QStringLiteral("^\\s*\\d{8}\\s*$"));
    const ScopedClock clock(now, berlin);
    const QDateTime start = now.addSecs(-30 * 24 * 3600);
    const QDateTime end = now.addSecs(60 * 24 * 3600);

    const QString text = fuzz_input::textOf(data, size);
    const QDateTime read = CaldavEventItem::parseDateTime(QJsonValue(text), start);
    fuzz_input::require(read.isValid() && read.timeZone() == berlin, "a valid local instant");
    if (wholeDay.match(text).hasMatch() && read != start)
        fuzz_input::require(read.time() == QTime(0, 0) || read.time() == QTime(1, 0),
                            "a day starts at local midnight (or the hour a change skips)");

    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    try {
        const CaldavEventItem item = CaldavEventItem::fromJson(document.object(), start, end);
        fuzz_input::require(item.startTime.isValid() && item.endTime.isValid(), "valid times");
        // A uid the answer gives is kept as it is, even empty; only a missing one is made up.
        if (json_read::isAbsent(document.object().value(QLatin1String("uid"))))
            fuzz_input::require(item.uid.startsWith(QLatin1String("evt-")), "a made-up uid");
    } catch (const JsonTypeError &) {
    }
    return 0;
}
