// The goal's window fields: what the boxes show, the clear button, and what the picker is
// asked and what its answers report.
#include "dates/ui_goal_window_fields.h"
#include "fake_date_picker.h"
#include "look/kit_motion.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>
#include <QTimeZone>

// Drives the start and end date boxes against a frozen clock and a fake picker. Each widget test
// fills a Scene through build(), clicks a box or its clear button, and reads what the fake was
// asked and which callbacks ran. The boxes report changes to their owner through these callbacks,
// and the test plays the owner when it passes dates back. The remaining tests call the range and
// formatting functions directly, without a widget.
class TestUiGoalWindowFields : public QObject
{
    Q_OBJECT

private:
    // Must stay declared before the clock, because members are initialised in declaration order
    // and the clock's initialiser reads the zone.
    const QTimeZone _zone{"Europe/Berlin"};
    // Half past eleven at night makes the zone matter: it is still 10 March in Berlin but already
    // the 11th further east. The ranges expected below count from the 10th.
    ScopedClock _clock{QDateTime(QDate(2026, 3, 10), QTime(23, 30), _zone), _zone};

    struct Scene
    {
        // The fields get a plain pointer to this picker and callbacks that write to the lists
        // below. Members are destroyed in reverse order, so the fields, declared last, go first.
        FakeDatePicker picker;
        QList<QDate> startPicked;
        QList<QDate> endPicked;
        int startCleared = 0;
        std::unique_ptr<UiGoalWindowFields> fields;
    };

    // The callbacks hold a reference to the scene, so it must stay where it is while the fields
    // live. The end date starts empty, and clearing it is not recorded.
    void build(Scene &scene, std::optional<QDate> start, bool german = true)
    {
        scene.fields = std::make_unique<UiGoalWindowFields>(
            start, std::nullopt, GoalDateInputs{.texts = Translator(german)},
            [&scene](QDate d) { scene.startPicked.append(d); },
            [&scene](QDate d) { scene.endPicked.append(d); }, [&scene] { ++scene.startCleared; },
            [] {});
        scene.fields->setDatePicker(&scene.picker);
        scene.fields->resize(420, scene.fields->sizeHint().height());
        scene.fields->show();
        QVERIFY(QTest::qWaitForWindowExposed(scene.fields.get()));
    }

    static QPoint boxPoint(GoalDateField *field) { return QPoint(20, field->height() - 12); }

private slots:
    void initTestCase() { kit_motion::setEnabled(false); }

    void showsTheDateAndClearsBackToTheCaption()
    {
        Scene scene;
        build(scene, QDate(2026, 3, 1));
        GoalDateField *start = scene.fields->startField();
        QCOMPARE(start->boxText(), QStringLiteral("1.3.2026"));
        QCOMPARE(scene.fields->endField()->boxText(), QStringLiteral("Ende"));
        QVERIFY(scene.fields->endField()->clearButtonBox().isEmpty());
        // A click on the clear button must not count as a click on the box around it, which is why
        // the picker may not have been asked.
        QTest::mouseClick(start, Qt::LeftButton, {}, start->clearButtonBox().center().toPoint());
        QCOMPARE(scene.startCleared, 1);
        QVERIFY(scene.picker.asked.isEmpty());
        // The owner passes the cleared date back.
        scene.fields->setDates(std::nullopt, std::nullopt);
        QCOMPARE(start->boxText(), QStringLiteral("Beginn"));
    }

    void opensThePickerOnTheRangeAroundToday()
    {
        Scene scene;
        build(scene, QDate(2026, 3, 1), false);
        QTest::mouseClick(scene.fields->startField(), Qt::LeftButton, {},
                          boxPoint(scene.fields->startField()));
        QCOMPARE(scene.picker.asked.size(), 1);
        const DatePickRequest asked = scene.picker.asked.first();
        QCOMPARE(asked.initial, QDate(2026, 3, 1));
        // The range is counted in days and not in calendar years: 1825 days back skips over one
        // leap day and reaches 11 March 2021, and 3650 days ahead passes three and reaches 7 March
        // 2036.
        QCOMPARE(asked.first, QDate(2026, 3, 10).addDays(-1825));
        QCOMPARE(asked.last, QDate(2026, 3, 10).addDays(3650));
        QVERIFY(!asked.texts.isGerman());
        // A cancelled picker changes nothing.
        QVERIFY(scene.startPicked.isEmpty());

        // From here the fake answers with a day. The first click above was left without an answer
        // and stood for a cancel.
        scene.picker.answer = QDate(2026, 4, 2);
        QTest::mouseClick(scene.fields->endField(), Qt::LeftButton, {},
                          boxPoint(scene.fields->endField()));
        // The end has no date of its own, so its picker opens on today.
        QCOMPARE(scene.picker.asked.last().initial, QDate(2026, 3, 10));
        QCOMPARE(scene.endPicked, QList<QDate>{QDate(2026, 4, 2)});
        QVERIFY(scene.startPicked.isEmpty());
    }

    void aDateOutsideTheRangeOpensOnTheNearestDay_data()
    {
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QDate>("initial");
        const QDate today(2026, 3, 10);
        QTest::newRow("long ago") << QDate(2000, 1, 1) << today.addDays(-1825);
        QTest::newRow("far ahead") << QDate(2100, 1, 1) << today.addDays(3650);
        // The range includes its ends, so a date exactly on the first day is kept as it is.
        QTest::newRow("the first day itself") << today.addDays(-1825) << today.addDays(-1825);
    }

    void aDateOutsideTheRangeOpensOnTheNearestDay()
    {
        QFETCH(QDate, stored);
        QFETCH(QDate, initial);
        QCOMPARE(
            GoalDateField::requestFor(stored, QDate(2026, 3, 10), Translator::german()).initial,
            initial);
    }

    void datesShowUnpadded()
    {
        QCOMPARE(GoalDateField::shownDate(QDate(2026, 3, 5)), QStringLiteral("5.3.2026"));
        QCOMPARE(GoalDateField::shownDate(QDate(2026, 12, 31)), QStringLiteral("31.12.2026"));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiGoalWindowFields)
#include "tst_ui_goal_window_fields.moc"
