/*
 * Checks how a calendar event is read from a row: the rule for a single time value, the fallbacks
 * of a whole row, and the key that a type error names. The rows are written with single quotes and
 * pass through jsonRow before they reach fromMap. The time rule is tested on eventTime directly,
 * because it reports an unreadable value as none, where fromMap puts the current time into the
 * required fields. Every test therefore fixes clock and zone before it reads.
 */
#include "json_row.h"
#include "records/calendar_event_item.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QTest>

namespace {

// Noon in Berlin is 11:00 UTC, a moment that no row below contains, so a fallback to the current
// time cannot be mistaken for a value that was read.
const QDateTime readAt(QDate(2025, 3, 4), QTime(12, 0), berlin);

// Gives the key named by the type error, or an empty string when the row reads without one. Since
// each expected key is non-empty, a row that wrongly succeeds fails the comparison. Exceptions of
// other types are not caught here.
QString typeErrorKey(const QByteArray &json)
{
    try {
        (void)CalendarEventItem::fromMap(jsonRow(json));
    } catch (const JsonTypeError &error) {
        return error.key();
    }
    return QString();
}

} // namespace

class TestCalendarEventItem : public QObject
{
    Q_OBJECT

private slots:
    // Server times without a zone are UTC; an offset is taken as written; a bare date fails
    // with the "Z" and is then read as local midnight.
    void eventTimeRule_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("expected"); // invalid: absent
        const QDateTime none;
        QTest::newRow("zone-less blank") << QJsonValue("2025-03-04 09:00:00")
                                         << QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
        // The blanks around the text must be ignored and the 250 milliseconds kept.
        QTest::newRow("zone-less T") << QJsonValue(" 2025-03-04T09:00:00.250 ")
                                     << QDateTime(QDate(2025, 3, 4), QTime(9, 0, 0, 250), Qt::UTC);
        QTest::newRow("Z") << QJsonValue("2025-03-04T09:00:00Z")
                           << QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
        // An offset is subtracted to reach UTC: 09:00+01:00 is 08:00, and 09:00-05:00 in the next
        // row is 14:00.
        QTest::newRow("plus offset") << QJsonValue("2025-03-04T09:00:00+01:00")
                                     << QDateTime(QDate(2025, 3, 4), QTime(8, 0), Qt::UTC);
        QTest::newRow("minus offset") << QJsonValue("2025-03-04T09:00:00-05:00")
                                      << QDateTime(QDate(2025, 3, 4), QTime(14, 0), Qt::UTC);
        // Midnight in Berlin is 23:00 UTC on the day before, so reading the date as UTC would be
        // off by an hour.
        QTest::newRow("bare date is local midnight")
            << QJsonValue("2025-03-04") << QDateTime(QDate(2025, 3, 4), QTime(0, 0), berlin);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << none;
        // Undefined is what QJsonObject returns for a key it does not have, so this stands for a
        // missing column.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << none;
        QTest::newRow("blank") << QJsonValue("   ") << none;
        QTest::newRow("unreadable") << QJsonValue("next tuesday") << none;
    }

    void eventTimeRule()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, expected);
        ScopedClock clock(readAt, berlin);
        const std::optional<QDateTime> read = CalendarEventItem::eventTime(value);
        QCOMPARE(read.has_value(), expected.isValid());
        if (read) {
            QCOMPARE(*read, expected);
            // The comparison before this one looks at the moment only; this one makes sure the
            // result was also converted to the local zone.
            QCOMPARE(read->timeZone(), berlin);
        }
    }

    void requiredTimesFallBackToReadingButSyncedAtIsNone()
    {
        ScopedClock clock(readAt, berlin);
        // Three ways to have no usable time: starts_at is unreadable, ends_at is empty and
        // instance_start is missing. All three must give the clock's time, while the empty
        // synced_at stays none.
        const CalendarEventItem e = CalendarEventItem::fromMap(
            jsonRow("{'id':'e','user_id':'u','starts_at':'soon','synced_at':'','ends_at':''}"));
        QCOMPARE(e.startsAt, readAt);
        QCOMPARE(e.endsAt, readAt);
        QCOMPARE(e.instanceStart, readAt);
        QVERIFY(!e.syncedAt);
        QCOMPARE(e.source, QStringLiteral("m365"));
        QVERIFY(e.sourceUid.isEmpty());
        QVERIFY(!e.isAllDay && !e.isCancelled && !e.isTentative);
        QVERIFY(!e.subject && !e.taskId && !e.graphEventId);
    }

    void readsAFullRow()
    {
        ScopedClock clock(readAt, berlin);
        const CalendarEventItem e = CalendarEventItem::fromMap(jsonRow(
            "{'id':'e','user_id':'u','source':'google','source_uid':'s','subject':'Review',"
            "'instance_start':'2025-03-04 08:00:00','starts_at':'2025-03-04T09:00:00+00:00',"
            "'ends_at':'2025-03-04T10:00:00Z','is_all_day':false,'location':'Room',"
            "'organizer_email':'o@x','web_link':'https://x','is_cancelled':true,"
            "'is_tentative':true,'task_id':'task-1','synced_at':'2025-03-04 07:00:00',"
            "'graph_event_id':'conn:ev'}"));
        QCOMPARE(e.source, QStringLiteral("google"));
        // Expected values may be given in UTC although the record holds local times, because
        // equality compares moments. The row's text has no zone and is taken as UTC.
        QCOMPARE(e.instanceStart, QDateTime(QDate(2025, 3, 4), QTime(8, 0), Qt::UTC));
        QCOMPARE(e.syncedAt, std::optional(QDateTime(QDate(2025, 3, 4), QTime(7, 0), Qt::UTC)));
        QCOMPARE(e.taskId, std::optional<QString>("task-1"));
        QCOMPARE(e.graphEventId, std::optional<QString>("conn:ev"));
        QVERIFY(e.isCancelled && e.isTentative);
    }

    void wrongTypesFail_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("key");
        // A missing id or user is an error, unlike a missing time or source, which has a fallback.
        QTest::newRow("no id") << QByteArray("{'user_id':'u'}") << "id";
        QTest::newRow("no user") << QByteArray("{'id':'e'}") << "user_id";
        QTest::newRow("numeric user") << QByteArray("{'id':'e','user_id':4}") << "user_id";
        QTest::newRow("text flag")
            << QByteArray("{'id':'e','user_id':'u','is_cancelled':'no'}") << "is_cancelled";
        // An optional text may be missing, but a number in its place is an error and is not turned
        // into text.
        QTest::newRow("numeric subject")
            << QByteArray("{'id':'e','user_id':'u','subject':1}") << "subject";
    }

    void wrongTypesFail()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, key);
        ScopedClock clock(readAt, berlin);
        // Comparing the key, not just the fact of a failure, shows that the intended field caused
        // it.
        QCOMPARE(typeErrorKey(row), key);
    }
};

WEXO_TEST_GUILESS_MAIN(TestCalendarEventItem)
#include "tst_calendar_event_item.moc"
