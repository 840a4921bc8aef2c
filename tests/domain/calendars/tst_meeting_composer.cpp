/*
 * Checks how meetings from the server, Microsoft 365 and Google are merged into one list, in that
 * order, without showing copies of the same meeting twice. A Microsoft 365 meeting is dropped when
 * its id, or its uid and start together, match one already in the list; a Google meeting is
 * compared by uid and start only. The rows hand over the three lists and compare just the ids of
 * the result.
 */
#include "calendars/meeting_composer.h"
#include "test_registry.h"
#include "test_zones.h"

#include <QTest>
#include <QTimeZone>

namespace {

const QDateTime nine(QDate(2026, 6, 10), QTime(9, 0), berlin);

// A null uid leaves the field unset, while "" stores an empty one; the row on empty uids needs
// that difference.
Meeting meeting(const QString &id, const QString &uid = {}, const QDateTime &start = nine)
{
    Meeting m;
    m.id = id;
    if (!uid.isNull())
        m.uid = uid;
    m.startTime = start;
    m.endTime = start.addSecs(3600);
    return m;
}

QStringList idsOf(const QList<Meeting> &meetings)
{
    QStringList ids;
    for (const Meeting &m : meetings)
        ids.append(m.id);
    return ids;
}

} // namespace

class TestMeetingComposer : public QObject
{
    Q_OBJECT

private slots:
    void compose_data()
    {
        QTest::addColumn<QList<Meeting>>("server");
        QTest::addColumn<QList<Meeting>>("m365");
        QTest::addColumn<QList<Meeting>>("google");
        QTest::addColumn<QStringList>("ids");

        const QList<Meeting> none;
        const QDateTime ten = nine.addSecs(3600);
        QTest::newRow("order server, Microsoft 365, Google")
            << QList{meeting("s1"), meeting("s2")} << QList{meeting("m1")} << QList{meeting("g1")}
            << QStringList{"s1", "s2", "m1", "g1"};
        QTest::newRow("Microsoft 365 dropped on an equal id")
            << QList{meeting("same")} << QList{meeting("same", "other-uid")} << none
            << QStringList{"same"};
        QTest::newRow("Microsoft 365 dropped on equal uid and start")
            << QList{meeting("s1", "uid-1")} << QList{meeting("m1", "uid-1")} << none
            << QStringList{"s1"};
        // A shared uid is not enough: at ten it is another occurrence.
        QTest::newRow("Microsoft 365 kept with another start")
            << QList{meeting("s1", "uid-1")} << QList{meeting("m1", "uid-1", ten)} << none
            << QStringList{"s1", "m1"};
        // m2 matches m1 by uid and start, the last one by id, so copies within the same list are
        // dropped too.
        QTest::newRow("Microsoft 365 against one added before it")
            << none << QList{meeting("m1", "uid-1"), meeting("m2", "uid-1"), meeting("m1")} << none
            << QStringList{"m1"};
        QTest::newRow("empty uids are never equal")
            << QList{meeting("s1", "")} << QList{meeting("m1", "")} << QList{meeting("g1", "")}
            << QStringList{"s1", "m1", "g1"};
        QTest::newRow("Google dropped on uid and start")
            << none << QList{meeting("m1", "uid-1")} << QList{meeting("g1", "uid-1")}
            << QStringList{"m1"};
        // The result may thus hold two meetings with one id, so an id alone does not identify an
        // entry.
        QTest::newRow("Google kept on an equal id")
            << QList{meeting("same", "uid-1")} << none << QList{meeting("same", "uid-2")}
            << QStringList{"same", "same"};
        QTest::newRow("Google kept with another start")
            << QList{meeting("s1", "uid-1")} << none << QList{meeting("g1", "uid-1", ten)}
            << QStringList{"s1", "g1"};
    }

    void compose()
    {
        QFETCH(QList<Meeting>, server);
        QFETCH(QList<Meeting>, m365);
        QFETCH(QList<Meeting>, google);
        QFETCH(QStringList, ids);
        // An empty rule keeps each server meeting.
        QCOMPARE(idsOf(MeetingComposer::compose(server, {}, m365, google)), ids);
    }

    // A server meeting the rule drops does not shadow the accounts' copies of it.
    void ruleDropsServerMeetings()
    {
        const QList<Meeting> server{meeting("hidden", "uid-1"), meeting("shown")};
        const auto keep = [](const Meeting &m) { return m.id != QLatin1String("hidden"); };
        // The rule has to run before the comparison: the other way round, m1 would be dropped for
        // the hidden one and only "shown" would remain.
        QCOMPARE(idsOf(MeetingComposer::compose(server, keep, {meeting("m1", "uid-1")}, {})),
                 (QStringList{"shown", "m1"}));
    }
};

WEXO_TEST_GUILESS_MAIN(TestMeetingComposer)
#include "tst_meeting_composer.moc"
