/*
 * Covers a holder that groups Google events by the connection they came from and turns them into
 * meetings. The part of graphEventId before the first colon names the connection, and replaceAll
 * keeps an event only when that connection is among those passed in. The lookups, remove and clear
 * then work on those groups, while syncingIds is filled from outside. latestPerOccurrence is
 * static and stands apart: it reduces several copies of one occurrence to a single event.
 */
#include "calendars/google_calendars.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

const QDateTime googleNine(QDate(2025, 3, 4), QTime(9, 0), berlin);

// Starts on the hour given and lasts 30 minutes: 11 gives (11 - 9) * 3600 = 7200 seconds after
// nine. sourceUid and syncedAt are not set here, so a test that needs them sets them itself.
CalendarEventItem googleEvent(const QString &id, const QString &graphId, int startHour = 9)
{
    CalendarEventItem e;
    e.id = id;
    e.source = QStringLiteral("google");
    e.graphEventId = graphId;
    e.instanceStart = e.startsAt = googleNine.addSecs((startHour - 9) * 3600);
    e.endsAt = e.startsAt.addSecs(1800);
    return e;
}

GoogleConnection connection(const QString &id, bool availability = true)
{
    GoogleConnection c;
    c.id = id;
    c.useForAvailability = availability;
    return c;
}

QStringList idsOf(const QList<CalendarEventItem> &events)
{
    QStringList ids;
    for (const CalendarEventItem &e : events)
        ids.append(e.id);
    return ids;
}

} // namespace

class TestGoogleCalendars : public QObject
{
    Q_OBJECT

private slots:
    void replaceAllKeepsOnlyEventsOfLoadedConnections()
    {
        ScopedClock clock(googleNine, berlin);
        CalendarEventItem m365 = googleEvent("m365", "a:1");
        m365.source = QStringLiteral("m365");
        CalendarEventItem cancelled = googleEvent("cancelled", "a:2");
        cancelled.isCancelled = true;
        // No graphEventId at all, as opposed to the empty connection id in ":x" below.
        CalendarEventItem none = googleEvent("none", "");
        none.graphEventId.reset();
        GoogleCalendars holder;
        holder.syncingIds.insert("a");
        // Of the events naming a, only a1 stays: "a" has no colon, and "a:x:y" is cut at the first
        // one. ":x" has an empty connection id and "z:1" names a connection that is not loaded.
        holder.replaceAll({connection("a"), connection("b"), connection("c")},
                          {googleEvent("b1", "b:1", 11), m365, cancelled, none,
                           googleEvent("colon", ":x"), googleEvent("nocolon", "a"),
                           googleEvent("other", "z:1"), googleEvent("a1", "a:x:y"),
                           googleEvent("b0", "b:0", 10)});
        // c has no events and gets no group. b comes first because its event b1 is first in the
        // input, although a leads the connections.
        QCOMPARE(holder.eventsByConnection.size(), 2);
        QCOMPARE(holder.eventsByConnection[0].first, QStringLiteral("b"));
        // Within a group events go by start: b0 at 10:00 comes before b1 at 11:00, though it was
        // passed in last.
        QCOMPARE(idsOf(holder.eventsOf("b")), (QStringList{"b0", "b1"}));
        QCOMPARE(idsOf(holder.eventsOf("a")), QStringList{"a1"});
        QVERIFY(holder.eventsOf("c").isEmpty());
        // The groups are joined as they stand, without sorting across them: a1 starts at 9:00 and
        // still comes last.
        QCOMPARE(idsOf(holder.allEvents()), (QStringList{"b0", "b1", "a1"}));

        holder.remove("a");
        QCOMPARE(holder.connections.size(), 2);
        QVERIFY(holder.eventsOf("a").isEmpty());
        // a was marked as syncing at the start; removing it must take the mark along.
        QVERIFY(!holder.isAnySyncing());
        holder.clear();
        QVERIFY(holder.connections.isEmpty() && holder.eventsByConnection.isEmpty());
    }

    // Two copies of one occurrence: which one survives, by when each was synced.
    void latestPerOccurrence_data()
    {
        QTest::addColumn<QDateTime>("firstSynced");
        QTest::addColumn<QDateTime>("secondSynced");
        QTest::addColumn<QString>("survivor");
        const QDateTime none;
        QTest::newRow("second later") << googleNine << googleNine.addSecs(1) << "second";
        QTest::newRow("first later") << googleNine.addSecs(1) << googleNine << "first";
        QTest::newRow("equal") << googleNine << googleNine << "first";
        QTest::newRow("only first synced") << googleNine << none << "first";
        QTest::newRow("only second synced") << none << googleNine << "second";
        // Without any sync time the later copy in the list wins, unlike with two equal times,
        // where the first stays.
        QTest::newRow("neither synced") << none << none << "second";
    }

    void latestPerOccurrence()
    {
        QFETCH(QDateTime, firstSynced);
        QFETCH(QDateTime, secondSynced);
        QFETCH(QString, survivor);
        ScopedClock clock(googleNine, berlin);
        CalendarEventItem first = googleEvent("first", "a:1");
        CalendarEventItem second = googleEvent("second", "a:2");
        first.sourceUid = second.sourceUid = QStringLiteral("series");
        // The same instant in another zone is the same occurrence.
        second.instanceStart = first.instanceStart.toUTC();
        if (firstSynced.isValid())
            first.syncedAt = firstSynced;
        if (secondSynced.isValid())
            second.syncedAt = secondSynced;
        // Passed in second but an hour earlier, so it comes first in the result, which is ordered
        // by start.
        const CalendarEventItem other = googleEvent("other", "a:3", 8);
        QCOMPARE(idsOf(GoogleCalendars::latestPerOccurrence({first, other, second})),
                 (QStringList{"other", survivor}));
    }

    void occurrencesWithoutUidGoByIdAndEqualStartsKeepTheirOrder()
    {
        ScopedClock clock(googleNine, berlin);
        // No uid, so the equal id marks it as a copy of x; neither has a sync time, so the later
        // one wins.
        CalendarEventItem again = googleEvent("x", "a:1");
        again.subject = QStringLiteral("later copy");
        CalendarEventItem laterStart = googleEvent("late", "a:2", 10);
        laterStart.sourceUid = QStringLiteral("s");
        // Same uid as laterStart but another start, hence an occurrence of its own.
        CalendarEventItem otherInstance = googleEvent("s2", "a:3", 9);
        otherInstance.sourceUid = QStringLiteral("s");
        const QList<CalendarEventItem> kept = GoogleCalendars::latestPerOccurrence(
            {laterStart, googleEvent("x", "a:1"), googleEvent("y", "a:4"), again, otherInstance,
             googleEvent("z", "a:5")});
        // The four at 9:00 keep their input order, with x at the place of its first copy, before
        // y.
        QCOMPARE(idsOf(kept), (QStringList{"x", "y", "s2", "z", "late"}));
        QCOMPARE(kept[0].subject, again.subject);
    }

    void meetingsOfShownConnections()
    {
        ScopedClock clock(googleNine, berlin);
        CalendarEventItem titled = googleEvent("t", "a:1");
        titled.subject = QStringLiteral("Review");
        titled.location = QStringLiteral("Room 4");
        titled.sourceUid = QStringLiteral("uid-t");
        titled.isTentative = true;
        titled.startsAt = titled.startsAt.toUTC();
        CalendarEventItem untitled = googleEvent("u", "b:1");
        untitled.subject = QString();
        GoogleCalendars holder;
        holder.replaceAll({connection("a"), connection("b", false), connection("hidden")},
                          {titled, untitled, googleEvent("h", "hidden:1")});
        const auto shown = [](const QString &id) { return id != QLatin1String("hidden"); };

        const QList<Meeting> all = holder.meetings("Google event", false, shown);
        QCOMPARE(all.size(), 2);
        const Meeting &m = all[0];
        QCOMPARE(m.id, QStringLiteral("t"));
        QCOMPARE(m.title, QStringLiteral("Review"));
        QCOMPARE(m.startTime, googleNine);
        // QDateTime compares instants, so the line before would pass for the UTC value handed in;
        // this one shows the start coming back in Berlin time.
        QCOMPARE(m.startTime.timeZone(), berlin);
        QCOMPARE(m.description, std::optional<QString>("Room 4"));
        QCOMPARE(m.location, std::optional<QString>("Room 4"));
        QCOMPARE(m.uid, std::optional<QString>("uid-t"));
        QCOMPARE(m.color, std::optional<QString>("#4285F4"));
        QVERIFY(m.isTentative && !m.workspaceId && !m.calendarAccountId);
        QCOMPARE(all[1].title, QStringLiteral("Google event"));

        // Busy time counts only connections used for availability, however they are shown.
        const QList<Meeting> busy = holder.meetings("Google event", true, shown);
        // b is left out for its availability flag; hidden has the flag, but the filter still drops
        // it.
        QCOMPARE(busy.size(), 1);
        QCOMPARE(busy[0].id, QStringLiteral("t"));
    }

    void connectionLookupAndReplace()
    {
        GoogleCalendars holder;
        holder.replaceAll({connection("a"), connection("b")}, {});
        // A copy taken before the change: replacing a connection must not alter lists already
        // handed out.
        const QList<GoogleConnection> handedOut = holder.connections;
        holder.replaceConnection(connection("a", false));
        QVERIFY(!holder.byId("a")->useForAvailability);
        QVERIFY(handedOut[0].useForAvailability);
        holder.replaceConnection(connection("zz"));
        QCOMPARE(holder.connections.size(), 2);
        QVERIFY(!holder.byId("zz"));
        holder.syncingIds.insert("b");
        QVERIFY(holder.isSyncing("b") && !holder.isSyncing("a") && holder.isAnySyncing());
    }
};

WEXO_TEST_GUILESS_MAIN(TestGoogleCalendars)
#include "tst_google_calendars.moc"
