/*
 * Checks how calendar events become JSON meeting rows and how rows that share an id are merged.
 * rowsFor() combines an account with its events and makes the ids unique within the list, while
 * collapsedById() takes finished rows and leaves one for each id. The two are tested apart, the
 * second with hand-written rows.
 */
#include "calendars/caldav_meeting_rows.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QTest>

class TestCaldavMeetingRows : public QObject
{
    Q_OBJECT

private slots:
    void rowsCarryTheAccountAndKeepRepeatedUids()
    {
        const QTimeZone berlin("Europe/Berlin");
        // Sets the local zone to Berlin for the length of this test.
        ScopedClock clock(berlin);
        CalendarAccount account;
        account.id = QStringLiteral("acc");
        account.workspaceId = QStringLiteral("ws");
        account.color = QStringLiteral("#112233");
        QList<CaldavEventItem> events(4);
        const QDateTime nine(QDate(2025, 3, 4), QTime(9, 0), berlin);
        for (qsizetype i = 0; i < events.size(); ++i) {
            // The uids come out as a, a, b, a, so there is a repeat right after the first and
            // another after a different uid.
            events[i].uid = i == 2 ? QStringLiteral("b") : QStringLiteral("a");
            events[i].startTime = nine.addDays(i);
            events[i].endTime = nine.addDays(i).addSecs(3600);
        }
        events[0].location = QStringLiteral("Room");

        const QList<QJsonObject> rows = caldav_meeting_rows::rowsFor(account, events);
        QStringList ids;
        for (const QJsonObject &row : rows)
            ids.append(row["id"].toString());
        // The suffix is the event's position in the list, not the number of the repeat: the third
        // "a" is at index 3 and gets -3, not -2. The first use of a uid has no suffix.
        QCOMPARE(ids, (QStringList{"cal-acc-a", "cal-acc-a-1", "cal-acc-b", "cal-acc-a-3"}));

        const QJsonObject first = rows[0];
        QCOMPARE(first["workspace_id"].toString(), QStringLiteral("ws"));
        QCOMPARE(first["calendar_account_id"].toString(), QStringLiteral("acc"));
        QCOMPARE(first["color"].toString(), QStringLiteral("#112233"));
        // Only the id is changed for repeats; the uid field keeps the calendar's value. Times are
        // written in UTC, so 09:00 in Berlin in winter is 08:00.
        QCOMPARE(first["uid"].toString(), QStringLiteral("a"));
        QCOMPARE(first["start_time"].toString(), QStringLiteral("2025-03-04T08:00:00.000Z"));
        QCOMPARE(first["end_time"].toString(), QStringLiteral("2025-03-04T09:00:00.000Z"));
        QCOMPARE(first["location"].toString(), QStringLiteral("Room"));
        // The key must be present with a JSON null, because an absent key would read as undefined,
        // and isNull() is false for that.
        QVERIFY(first["description"].isNull());
        QCOMPARE(first["title"].toString(), QStringLiteral("Kalendertermin"));
        QCOMPARE(first.size(), 12);
    }

    // The first row with an id fixes the place and later ones replace the content: "a" comes with
    // 1, 3 and 5, stays in front of "b" and ends with 5.
    void collapsedByIdKeepsTheFirstPlaceAndTheLastContent()
    {
        const QList<QJsonObject> rows{{{"id", "a"}, {"n", 1}},
                                      {{"id", "b"}, {"n", 2}},
                                      {{"id", "a"}, {"n", 3}},
                                      {{"id", "c"}, {"n", 4}},
                                      {{"id", "a"}, {"n", 5}}};
        QStringList seen;
        for (const QJsonObject &row : caldav_meeting_rows::collapsedById(rows))
            seen.append(row["id"].toString() + QString::number(row["n"].toInt()));
        QCOMPARE(seen, (QStringList{"a5", "b2", "c4"}));
    }
};

WEXO_TEST_GUILESS_MAIN(TestCaldavMeetingRows)
#include "tst_caldav_meeting_rows.moc"
