// The choices of the rail's range window: the option the stored range marks, the custom hours
// being picked, and what each pick stores.
#include "home/time_rail/time_rail_range_controller.h"

#include "test_registry.h"

#include <QTest>

namespace {

// Drives TimeRailRangeController through its picks and checks which option it marks and which
// hours it stores. A test builds the controller, hands it the current hours with setFacts, calls a
// choose method and reads the result from the controller and from this log. The log's store
// function captures the log itself, so the log has to outlive the controller and stay where it is;
// the tests declare it first. Where facts is set, a pick is also written into the test's own
// facts, which the test then passes back through setFacts.
struct RangeStoreLog
{
    // Keeps the pairs in the order of the calls, so a test sees both a wrong range and one store
    // call too many.
    QList<std::pair<int, int>> stored;
    // Stores like the state: the last pick becomes the rail's range.
    TimeRailRangeController::Facts *facts = nullptr;

    TimeRailRangeController::Store store()
    {
        return [this](int start, int end) {
            stored.append({start, end});
            // Without facts a pick is only logged, and the controller's facts keep the old range.
            // The pointer isn't owned and must stay valid for as long as picks are made.
            if (facts) {
                facts->railStartHour = start;
                facts->railEndHour = end;
            }
        };
    }
};

TimeRailRangeController::Facts rangeFacts(int railStart, int railEnd, int workStart = 8,
                                          int workEnd = 18)
{
    TimeRailRangeController::Facts facts;
    facts.railStartHour = railStart;
    facts.railEndHour = railEnd;
    facts.workStartHour = workStart;
    facts.workEndHour = workEnd;
    facts.workspaceName = QStringLiteral("Studio");
    facts.texts = Translator(false);
    return facts;
}

} // namespace

class TestTimeRailRangeController : public QObject
{
    Q_OBJECT

private slots:
    // Full day and work hours are each marked when the rail equals them, so a work day of 0 to 24
    // marks both. Custom is what remains when neither fits, and only then is there a span text: 7
    // to 19 gives "12 hrs". One hour also reads "hrs".
    void markedOption_data()
    {
        QTest::addColumn<int>("railStart");
        QTest::addColumn<int>("railEnd");
        QTest::addColumn<int>("workStart");
        QTest::addColumn<int>("workEnd");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("span");
        QTest::newRow("full day") << 0 << 24 << 8 << 18 << "full"
                                  << "";
        QTest::newRow("work hours equal to the rail") << 8 << 18 << 8 << 18 << "work"
                                                      << "";
        QTest::newRow("work hours of the whole day") << 0 << 24 << 0 << 24 << "full work"
                                                     << "";
        QTest::newRow("custom of one hour") << 5 << 6 << 8 << 18 << "custom"
                                            << "1 hrs";
        QTest::newRow("custom") << 7 << 19 << 8 << 18 << "custom"
                                << "12 hrs";
    }
    void markedOption()
    {
        QFETCH(int, railStart);
        QFETCH(int, railEnd);
        QFETCH(int, workStart);
        QFETCH(int, workEnd);
        QFETCH(QString, marked);
        QFETCH(QString, span);
        // An empty store function is enough here because the test makes no pick.
        TimeRailRangeController controller({});
        controller.setFacts(rangeFacts(railStart, railEnd, workStart, workEnd));
        QStringList shown;
        if (controller.fullDaySelected())
            shown << QStringLiteral("full");
        if (controller.workHoursSelected())
            shown << QStringLiteral("work");
        if (controller.customSelected())
            shown << QStringLiteral("custom");
        QCOMPARE(shown.join(QLatin1Char(' ')), marked);
        // No span text and an empty one look the same in this check; listsReachTheFullDay tests
        // separately that the text is really absent.
        QCOMPARE(controller.spanText().value_or(QString()), span);
    }

    // A range is at least one hour long, and the end just picked wins: the other one moves. Start
    // 23 against end 20 gives 23 to 24, and end 1 against start 5 gives 0 to 1. Equal hours count
    // as too short, so start 20 moves the end to 21.
    void picks_data()
    {
        QTest::addColumn<int>("railStart");
        QTest::addColumn<int>("railEnd");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("storedStart");
        QTest::addColumn<int>("storedEnd");
        QTest::newRow("start after the end pushes it") << 8 << 20 << "start" << 23 << 23 << 24;
        QTest::newRow("start on the end pushes it") << 8 << 20 << "start" << 20 << 20 << 21;
        QTest::newRow("start before the end keeps it") << 8 << 20 << "start" << 6 << 6 << 20;
        QTest::newRow("end before the start pulls it") << 5 << 20 << "end" << 1 << 0 << 1;
        QTest::newRow("end on the start pulls it") << 5 << 20 << "end" << 5 << 4 << 5;
        QTest::newRow("end after the start keeps it") << 5 << 20 << "end" << 22 << 5 << 22;
    }
    void picks()
    {
        QFETCH(int, railStart);
        QFETCH(int, railEnd);
        QFETCH(QString, list);
        QFETCH(int, hour);
        QFETCH(int, storedStart);
        QFETCH(int, storedEnd);
        RangeStoreLog log;
        TimeRailRangeController controller(log.store());
        controller.setFacts(rangeFacts(railStart, railEnd));
        if (list == QLatin1String("start"))
            controller.chooseStart(hour);
        else
            controller.chooseEnd(hour);
        // Both hours go out in a single store call, even when the pick moved the other end.
        QCOMPARE(log.stored, (QList<std::pair<int, int>>{{storedStart, storedEnd}}));
        // The log has no facts here, so the controller was never told of the new range. The hours
        // shown must come from the pick itself.
        QCOMPARE(controller.shownStart(), storedStart);
        QCOMPARE(controller.shownEnd(), storedEnd);
    }

    // Picking end 24 and then start 0 in the lists ends on the full day, not on custom.
    void listsReachTheFullDay()
    {
        RangeStoreLog log;
        TimeRailRangeController::Facts facts = rangeFacts(7, 19);
        log.facts = &facts;
        TimeRailRangeController controller(log.store());
        controller.setFacts(facts);
        QVERIFY(controller.customSelected());
        controller.chooseEnd(24);
        // Hands the stored 7 to 24 back before the next pick. The second pick then has to keep 24
        // as its end, or the range would not reach the full day.
        controller.setFacts(facts);
        controller.chooseStart(0);
        controller.setFacts(facts);
        QCOMPARE(log.stored, (QList<std::pair<int, int>>{{7, 24}, {0, 24}}));
        QVERIFY(controller.fullDaySelected());
        QVERIFY(!controller.customSelected());
        QVERIFY(!controller.spanText());
    }

    // A list can report that nothing is chosen. That must neither store a range nor change the
    // hours shown.
    void emptyChoiceIsIgnored()
    {
        RangeStoreLog log;
        TimeRailRangeController controller(log.store());
        controller.setFacts(rangeFacts(7, 19));
        controller.chooseStart(std::nullopt);
        controller.chooseEnd(std::nullopt);
        QVERIFY(log.stored.isEmpty());
        QCOMPARE(controller.shownStart(), 7);
    }

    void optionsStoreTheirRanges()
    {
        RangeStoreLog log;
        TimeRailRangeController controller(log.store());
        controller.setFacts(rangeFacts(7, 19, 9, 17));
        controller.chooseFullDay();
        controller.chooseWorkHours();
        // The work hours come from the facts, 9 to 17, and not from the full day picked just
        // before.
        QCOMPARE(log.stored, (QList<std::pair<int, int>>{{0, 24}, {9, 17}}));
    }

    void texts()
    {
        TimeRailRangeController controller({});
        TimeRailRangeController::Facts facts = rangeFacts(0, 24, 7, 19);
        controller.setFacts(facts);
        QCOMPARE(controller.subtitle(), QStringLiteral("Workspace: Studio"));
        QCOMPARE(controller.workHoursText(), QStringLiteral("07:00 – 19:00"));
        // With an empty name the subtitle falls back to the word "Workspace", which stays the same
        // in German; only the label before it is translated.
        facts.workspaceName.clear();
        facts.texts = Translator(true);
        controller.setFacts(facts);
        QCOMPARE(controller.subtitle(), QStringLiteral("Arbeitsbereich: Workspace"));
        QCOMPARE(TimeRailRangeController::hourItem(0), QStringLiteral("00:00"));
        // Starts run from 0 to 23 and ends from 1 to 24. Any start therefore leaves room for an
        // end one hour later, and any end for a start one hour earlier, so a pushed or pulled hour
        // stays within the day.
        QCOMPARE(TimeRailRangeController::startHours().first(), 0);
        QCOMPARE(TimeRailRangeController::startHours().last(), 23);
        QCOMPARE(TimeRailRangeController::endHours().first(), 1);
        QCOMPARE(TimeRailRangeController::endHours().last(), 24);
    }
};

WEXO_TEST_GUILESS_MAIN(TestTimeRailRangeController)
#include "tst_time_rail_range_controller.moc"
