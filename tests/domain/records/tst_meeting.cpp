/*
 * Checks how a Meeting is read from a JSON row, what it falls back to, and how it is written.
 * Times are turned into the pinned zone on reading and into UTC with milliseconds on writing, so a
 * row comes back with the same instants but not always the same text. Each test that reads a
 * meeting pins the clock first, since missing times are filled from it.
 */
#include "json_row.h"
#include "records/meeting.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QJsonObject>
#include <QTest>

namespace {

// 12:00 in Berlin is 11:00 UTC on this winter day, which is the start time the last test expects
// in the JSON.
const QDateTime meetingReadAt(QDate(2025, 3, 4), QTime(12, 0), berlin);

} // namespace

class TestMeeting : public QObject
{
    Q_OBJECT

private slots:
    void readsAndWritesAFullRow()
    {
        ScopedClock clock(meetingReadAt, berlin);
        // The two times use different notations on purpose. 08:00Z becomes 09:00 in Berlin, and
        // 09:30+01:00 stays 09:30 there.
        const QJsonObject row{
            {"id", "cal-acc-1-uid"},
            {"title", "Standup"},
            {"start_time", "2025-03-04T08:00:00Z"},
            {"end_time", "2025-03-04T09:30:00+01:00"},
            {"workspace_id", "ws"},
            {"calendar_account_id", "acc-1"},
            {"description", "daily"},
            {"location", "room 2"},
            {"is_all_day", false},
            {"uid", "uid"},
            {"color", "#336699"},
            {"is_tentative", true},
        };
        const Meeting m = Meeting::fromJson(row);
        QCOMPARE(m.title, QStringLiteral("Standup"));
        QCOMPARE(m.startTime.timeZone(), berlin);
        QCOMPARE(m.startTime.time(), QTime(9, 0));
        QCOMPARE(m.endTime.time(), QTime(9, 30));
        QCOMPARE(m.calendarAccountId, std::optional<QString>(QStringLiteral("acc-1")));
        QVERIFY(m.isTentative);

        // Everything but the times must come back unchanged. The end, 09:30+01:00, is written as
        // 08:30Z.
        QJsonObject expected = row;
        expected["start_time"] = "2025-03-04T08:00:00.000Z";
        expected["end_time"] = "2025-03-04T08:30:00.000Z";
        QCOMPARE(m.toJson(), expected);
    }

    // A missing time falls back to the time of reading; a missing end to that time plus 30
    // minutes, even when that lies before the start.
    void defaults_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        const QDateTime nine(QDate(2025, 3, 5), QTime(9, 0), berlin);
        const QDateTime halfPast = meetingReadAt.addSecs(30 * 60);

        QTest::newRow("no times") << QJsonObject{{"id", "m"}} << meetingReadAt << halfPast;
        // A time without an offset is taken as local time of the pinned zone. The end here is
        // 12:30 on 4 March, although the start is 09:00 on 5 March.
        QTest::newRow("start without end")
            << QJsonObject{{"id", "m"}, {"start_time", "2025-03-05T09:00:00"}} << nine << halfPast;
        // Blanks alone and null count as missing, for a time as well as for a key that is not
        // there.
        QTest::newRow("empty and null")
            << QJsonObject{{"id", "m"}, {"start_time", "  "}, {"end_time", QJsonValue()}}
            << meetingReadAt << halfPast;
        // Texts that are no date, or name a month 13, fall back too; they neither throw nor leave
        // an invalid QDateTime behind.
        QTest::newRow("unreadable")
            << QJsonObject{{"id", "m"}, {"start_time", "soon"}, {"end_time", "2025-13-40"}}
            << meetingReadAt << halfPast;
    }

    void defaults()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        ScopedClock clock(meetingReadAt, berlin);
        const Meeting m = Meeting::fromJson(row);
        QCOMPARE(m.startTime, start);
        QCOMPARE(m.endTime, end);
        QCOMPARE(m.title, QStringLiteral("Meeting"));
        QVERIFY(!m.isAllDay);
        QVERIFY(!m.isTentative);
        // Optional fields stay unset instead of becoming empty texts, so toJson can leave them
        // out.
        QVERIFY(!m.workspaceId && !m.calendarAccountId && !m.description && !m.location);
        QVERIFY(!m.uid && !m.color);
    }

    void wrongTypesFail_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("key");
        QTest::newRow("no id") << QByteArray("{'title':'x'}") << "id";
        QTest::newRow("numeric id") << QByteArray("{'id':7}") << "id";
        QTest::newRow("numeric location") << QByteArray("{'id':'m','location':3}") << "location";
        QTest::newRow("text flag") << QByteArray("{'id':'m','is_all_day':'true'}") << "is_all_day";
        // An empty key means that reading raised no type error: null is treated like a missing
        // key, also for the title and the flags.
        QTest::newRow("nulls are absent")
            << QByteArray("{'id':'m','title':null,'uid':null,'is_tentative':null}") << "";
    }

    void wrongTypesFail()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, key);
        ScopedClock clock(meetingReadAt, berlin);
        QCOMPARE(typeErrorKeyOf<Meeting>(row), key);
    }

    // The flags are written even when false, and the fallback title and times are written as well;
    // the remaining optional keys are absent. QJsonObject returns its keys sorted, hence the
    // alphabetical list.
    void minimalJsonHasSixKeys()
    {
        ScopedClock clock(meetingReadAt, berlin);
        const QJsonObject json = Meeting::fromJson({{"id", "m"}}).toJson();
        QCOMPARE(json.keys(), (QStringList{"end_time", "id", "is_all_day", "is_tentative",
                                           "start_time", "title"}));
        QCOMPARE(json["start_time"].toString(), QStringLiteral("2025-03-04T11:00:00.000Z"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestMeeting)
#include "tst_meeting.moc"
