// A row of "calendar_events", "google_connections", "m365_connections", "meetings" or
// "workspace_account_links", an entry of a Google calendar list, and the event time rule alone
// over the whole text. Reading either
// succeeds or fails with a type error naming a key; every time read is a valid local instant;
// a zone-less date and time reads as UTC.
#include "calendars/google_calendar_info.h"
#include "fuzz_input.h"
#include "records/calendar_event_item.h"
#include "records/google_connection.h"
#include "records/m365_connection.h"
#include "records/meeting.h"
#include "records/workspace_account_link.h"
#include "test_zones.h"
#include "time/instants.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

void requireLocal(const QDateTime &instant)
{
    fuzz_input::require(instant.isValid() && instant.timeZone() == berlin, "a valid local instant");
}

template<typename Read> void readRow(Read read)
{
    try {
        read();
    } catch (const JsonTypeError &error) {
        fuzz_input::require(!error.key().isEmpty(), "a type error names its key");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QDateTime now(QDate(2026, 3, 29), QTime(1, 30), berlin);
    static const QRegularExpression zoneLess(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}(:\\d{2})?$"));
    const ScopedClock clock(now, berlin);

    const QString text = fuzz_input::textOf(data, size);
    if (const std::optional<QDateTime> read = CalendarEventItem::eventTime(QJsonValue(text))) {
        requireLocal(*read);
        if (zoneLess.match(text).hasMatch()) {
            const auto utc = instants::parse(QString(text).replace(u' ', u'T') + u'Z');
            fuzz_input::require(utc && *utc == *read, "a zone-less server time is UTC");
        }
    }

    const QJsonObject row = QJsonDocument::fromJson(text.toUtf8()).object();
    readRow([&] {
        const CalendarEventItem e = CalendarEventItem::fromMap(row);
        requireLocal(e.instanceStart);
        requireLocal(e.startsAt);
        requireLocal(e.endsAt);
        if (e.syncedAt)
            requireLocal(*e.syncedAt);
    });
    readRow([&] {
        const GoogleConnection c = GoogleConnection::fromMap(row);
        fuzz_input::require(!c.displayName().isEmpty(), "a name to show");
    });
    readRow([&] { (void)M365Connection::fromMap(row).hasMailScope(); });
    readRow([&] {
        const Meeting m = Meeting::fromJson(row);
        requireLocal(m.startTime);
        requireLocal(m.endTime);
    });
    readRow([&] { (void)WorkspaceAccountLink::fromJson(row).toJson(); });
    // The calendar list is read without throwing, whatever the entries hold.
    const GoogleCalendarInfo calendar = GoogleCalendarInfo::fromJson(row);
    fuzz_input::require(calendar.primary == (row.value(u"primary") == QJsonValue(true)),
                        "only true makes the primary calendar");
    fuzz_input::require(calendar.color.has_value() == row.value(u"color").isString(),
                        "a colour only from a text");
    return 0;
}
