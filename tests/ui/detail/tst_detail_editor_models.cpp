// The property editors' rules without widgets: what the work-on date, reminder, effort and
// repeat editors show of a node, and the one copy each action hands on.
#include "detail/detail_effort_model.h"
#include "detail/detail_recurrence_model.h"
#include "detail/detail_reminder_model.h"
#include "detail/detail_sidebar_model.h"
#include "detail/detail_work_on_date_model.h"
#include "test_registry.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Checks the rules behind the property editors without any widget. Each model has a function that
// turns a node into the texts and flags an editor shows, and functions that return a changed copy
// of the node for each action. The tests feed nodes into both sides and at times pass a copy back
// into the display function, to see that the two agree. Time is pinned for each run, so the stamp
// on a copy can be compared exactly, and the ranges of the date pickers are counted from a fixed
// day.
const QTimeZone editorZone("Europe/Berlin");
// Must stay below editorZone, which it uses: constants in one file are set up in the order they
// are written. Noon keeps the day clear of midnight.
const QDateTime editorNoon(QDate(2026, 3, 11), QTime(12, 0), editorZone);

// Last changed three days before the pinned time, on 8 March. A copy whose updatedAt equals now,
// 11 March at noon, must therefore have been stamped by the model.
Node editorTask()
{
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    node.updatedAt = editorNoon.addDays(-3);
    return node;
}

// Dates are stored as the start of a day, so expected and stored values match to the second.
QDateTime editorDay(int year, int month, int day)
{
    return local_calendar::startOfDay(QDate(year, month, day));
}

} // namespace

class TestDetailEditorModels : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so every row gets a clock of its own.
    void init() { _clock.emplace(editorNoon, editorZone); }
    void cleanup() { _clock.reset(); }

    void workOnParts_data();
    void workOnParts();
    void workOnCopies();
    void workOnPickerOpensOnTheStoredDay_data();
    void workOnPickerOpensOnTheStoredDay();
    void reminderPills_data();
    void reminderPills();
    void reminderCopies();
    void effortMenu_data();
    void effortMenu();
    void customEffort_data();
    void customEffort();
    void effortCopies();
    void intervalSteps_data();
    void intervalSteps();
    void frequencyKeepsTheRest();
    void recurrenceParts();
    void endPicker_data();
    void endPicker();

private:
    // Optional, so that the pinned time can be ended in cleanup() and not only when the test
    // object dies.
    std::optional<ScopedClock> _clock;
};

void TestDetailEditorModels::workOnParts_data()
{
    // An invalid value stands for a node without a date.
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<bool>("hardStart");
    QTest::addColumn<qint64>("deferCount");
    QTest::addColumn<bool>("postponeFlag");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<bool>("showSwitch");
    QTest::addColumn<bool>("showPostpone");
    QTest::addColumn<QString>("switchLabel");
    // Holds just the beginning of the tooltip, enough to tell the variants apart.
    QTest::addColumn<QString>("tooltipStart");
    QTest::addColumn<QString>("deferred");
    const QDateTime march5 = editorDay(2026, 3, 5);
    QTest::newRow("no date: neutral chip, nothing else")
        << QDateTime() << false << qint64(0) << true << false << "Not set" << false << false
        << "Not earlier"
        << "Can be completed"
        << "";
    QTest::newRow("a date in the panel") << march5 << false << qint64(0) << true << false
                                         << "5.3.2026" << true << true << "Not earlier"
                                         << "Can be completed"
                                         << "";
    // The switch keeps its label while the tooltip changes with hardStart; the count appears as
    // soon as it is above 0.
    QTest::newRow("fixed start, postponed three times")
        << march5 << true << qint64(3) << true << false << "5.3.2026" << true << true
        << "Not earlier"
        << "Cannot start"
        << "Postponed 3x";
    QTest::newRow("create form: no postpone button")
        << march5 << false << qint64(0) << false << false << "5.3.2026" << true << false
        << "Not earlier"
        << "Can be completed"
        << "";
    QTest::newRow("german") << march5 << true << qint64(1) << true << true << "5.3.2026" << true
                            << true << "Nicht früher"
                            << "Startet frühestens"
                            << "1x verschoben";
    // Without a date the switch and the button go, but the count of postponements is still written
    // out.
    QTest::newRow("german without a date") << QDateTime() << false << qint64(2) << true << true
                                           << "Nicht gesetzt" << false << false << "Nicht früher"
                                           << "Eine frühere"
                                           << "2x verschoben";
}

void TestDetailEditorModels::workOnParts()
{
    QFETCH(QDateTime, due);
    QFETCH(bool, hardStart);
    QFETCH(qint64, deferCount);
    QFETCH(bool, postponeFlag);
    QFETCH(bool, german);
    QFETCH(QString, chip);
    QFETCH(bool, showSwitch);
    QFETCH(bool, showPostpone);
    QFETCH(QString, switchLabel);
    QFETCH(QString, tooltipStart);
    QFETCH(QString, deferred);
    Node node = editorTask();
    // Left unset when invalid: an optional holding an invalid date would still count as having
    // one.
    if (due.isValid())
        node.dueDate = due;
    node.hardStart = hardStart;
    node.deferCount = deferCount;
    const DetailWorkOnDateModel::Parts parts =
        DetailWorkOnDateModel::partsFor(node, postponeFlag, Translator(german));
    QCOMPARE(parts.hasDate, due.isValid());
    QCOMPARE(parts.chipText, chip);
    QCOMPARE(parts.showSwitch, showSwitch);
    QCOMPARE(parts.showPostpone, showPostpone);
    QCOMPARE(parts.fixedStart, hardStart);
    QCOMPARE(parts.switchLabel, switchLabel);
    // On a failure the whole tooltip is printed, since the row holds just its start.
    QVERIFY2(parts.switchTooltip.startsWith(tooltipStart), qPrintable(parts.switchTooltip));
    QCOMPARE(parts.deferredText, deferred);
}

void TestDetailEditorModels::workOnCopies()
{
    Node node = editorTask();
    node.dueDate = editorDay(2026, 3, 5);
    node.hardStart = true;
    node.reminderDays = 2;

    // Clearing takes fixed start with it, in one copy.
    const Node cleared = DetailSidebarModel::clearedWorkOn(node);
    // A fixed start means nothing without a date, so both go together. The reminder belongs to
    // neither and keeps its 2 days.
    QVERIFY(!cleared.dueDate);
    QVERIFY(!cleared.hardStart);
    QCOMPARE(cleared.updatedAt, DomainClock::now());
    QCOMPARE(cleared.reminderDays, node.reminderDays);
    // The copy is shown again with the postpone flag on: without a date the button stays away all
    // the same.
    const DetailWorkOnDateModel::Parts parts =
        DetailWorkOnDateModel::partsFor(cleared, true, Translator::english());
    QVERIFY(!parts.showSwitch);
    QVERIFY(!parts.showPostpone);

    // The node already has a fixed start, so the round with true changes nothing but the stamp;
    // the copy is made and stamped regardless.
    for (bool on : {false, true}) {
        const Node switched = DetailWorkOnDateModel::withFixedStart(node, on);
        QCOMPARE(switched.hardStart, on);
        QCOMPARE(switched.dueDate, node.dueDate);
        QCOMPARE(switched.updatedAt, DomainClock::now());
    }
}

void TestDetailEditorModels::workOnPickerOpensOnTheStoredDay_data()
{
    QTest::addColumn<QDate>("stored"); // invalid: none
    QTest::addColumn<QDate>("initial");
    // QTest calls the data function before init(), so today is taken from the constant and not
    // from the pinned clock.
    const QDate today = editorNoon.date();
    QTest::newRow("no date opens today") << QDate() << today;
    QTest::newRow("stored day") << QDate(2026, 5, 1) << QDate(2026, 5, 1);
    // The range starts 365 days back, on 11 March 2025. A day in January 2024 lies before it, and
    // the picker opens on the first day it offers.
    QTest::newRow("too far back opens on the first day")
        << QDate(2024, 1, 1) << today.addDays(-DetailSidebarModel::pickerDaysBack);
    // The far end is 10 March 2028, since 29 February 2028 falls within the 730 days.
    QTest::newRow("too far ahead opens on the last day")
        << QDate(2030, 1, 1) << today.addDays(DetailSidebarModel::pickerDaysAhead);
}

void TestDetailEditorModels::workOnPickerOpensOnTheStoredDay()
{
    QFETCH(QDate, stored);
    QFETCH(QDate, initial);
    Node node = editorTask();
    if (stored.isValid())
        node.dueDate = local_calendar::startOfDay(stored);
    const QDate today = editorNoon.date();
    const DatePickRequest request =
        DetailWorkOnDateModel::pickRequest(node, today, Translator::german());
    // Written as numbers and not through the constants used in the rows, so a change to either
    // constant shows up here.
    QCOMPARE(request.first, today.addDays(-365));
    QCOMPARE(request.last, today.addDays(730));
    QCOMPARE(request.initial, initial);
    QVERIFY(request.texts.isGerman());
}

void TestDetailEditorModels::reminderPills_data()
{
    QTest::addColumn<std::optional<qint64>>("stored");
    QTest::addColumn<int>("selected"); // index of the selected pill, -1 for none
    QTest::newRow("none") << std::optional<qint64>() << 0;
    // 0 is a stored choice and must not be taken for an unset value, so the optional itself has to
    // be tested and not its number.
    QTest::newRow("on the day is not none") << std::optional<qint64>(0) << 1;
    QTest::newRow("a week") << std::optional<qint64>(7) << 4;
    // A stored number that no pill offers marks none of them; it is not rounded to a neighbour.
    QTest::newRow("3 is no choice") << std::optional<qint64>(3) << -1;
}

void TestDetailEditorModels::reminderPills()
{
    QFETCH(std::optional<qint64>, stored);
    QFETCH(int, selected);
    Node node = editorTask();
    node.reminderDays = stored;
    const DetailReminderModel::Parts parts =
        DetailReminderModel::partsFor(node, true, Translator::english());
    QStringList labels;
    QList<int> marked;
    // Collects every selected pill and not just the first, so two marked at once would fail as
    // well.
    for (qsizetype i = 0; i < parts.pills.size(); ++i) {
        labels.append(parts.pills[i].label);
        if (parts.pills[i].selected)
            marked.append(int(i));
    }
    QCOMPARE(labels,
             (QStringList{"None", "On the day", "1 day before", "2 days before", "1 week before"}));
    QCOMPARE(marked, selected < 0 ? QList<int>() : QList<int>{selected});
    QVERIFY(parts.disabledHint.isEmpty());
    // Reminder mails off: the hint shows, the pills are the same.
    const DetailReminderModel::Parts off =
        DetailReminderModel::partsFor(node, false, Translator::english());
    // Compares the pills whole, selection included: switching the mails off must not touch what is
    // stored.
    QCOMPARE(off.pills, parts.pills);
    QCOMPARE(
        off.disabledHint,
        QStringLiteral("Reminder emails are turned off in settings. Your choice stays saved."));
}

void TestDetailEditorModels::reminderCopies()
{
    Node node = editorTask();
    // Again a value no pill offers, so each of the choices below is a real change.
    node.reminderDays = 3;
    node.deadline = editorDay(2026, 3, 20);
    const Node none = DetailReminderModel::withReminder(node, std::nullopt);
    QVERIFY(!none.reminderDays);
    QCOMPARE(none.deadline, node.deadline);
    QCOMPARE(none.updatedAt, DomainClock::now());
    // Goes through the choices of the pills, without None. The 0 has to come back as a stored 0
    // and not as no reminder.
    for (int days : {0, 1, 2, 7})
        QCOMPARE(DetailReminderModel::withReminder(node, days).reminderDays,
                 std::optional<qint64>(days));
}

void TestDetailEditorModels::effortMenu_data()
{
    QTest::addColumn<std::optional<qint64>>("effort");
    QTest::addColumn<bool>("hasChildren");
    QTest::addColumn<int>("marked"); // index of the marked preset, -1 for none
    QTest::addColumn<QString>("custom");
    QTest::addColumn<bool>("note");
    QTest::addColumn<bool>("none");
    // Counted from 0, so 45 minutes are the third preset. The custom field stays empty, as the
    // preset already shows the value.
    QTest::newRow("a preset") << std::optional<qint64>(45) << false << 2 << "" << false << true;
    // 50 is no preset, so nothing is marked and the number moves to the custom field.
    QTest::newRow("another number")
        << std::optional<qint64>(50) << false << -1 << "50" << false << true;
    // Children alone do not bring the note; it takes an effort as well. With no effort there is
    // also nothing to remove, so the entry for none is missing.
    QTest::newRow("no effort") << std::optional<qint64>() << true << -1 << "" << false << false;
    QTest::newRow("an effort and a child: the note")
        << std::optional<qint64>(240) << true << 7 << "" << true << true;
}

void TestDetailEditorModels::effortMenu()
{
    QFETCH(std::optional<qint64>, effort);
    QFETCH(bool, hasChildren);
    QFETCH(int, marked);
    QFETCH(QString, custom);
    QFETCH(bool, note);
    QFETCH(bool, none);
    Node node = editorTask();
    node.estimateMin = effort;
    const DetailEffortModel::Menu menu =
        DetailEffortModel::menuFor(node, hasChildren, Translator::english());
    QStringList labels;
    QList<int> marks;
    for (qsizetype i = 0; i < menu.presets.size(); ++i) {
        labels.append(menu.presets[i].label);
        if (menu.presets[i].marked)
            marks.append(int(i));
    }
    // Full hours drop the minutes and mixed ones drop the unit: 90 minutes read as 1 h 30.
    QCOMPARE(labels,
             (QStringList{"15 min", "30 min", "45 min", "1 h", "1 h 30", "2 h", "3 h", "4 h"}));
    QCOMPARE(marks, marked < 0 ? QList<int>() : QList<int>{marked});
    QCOMPARE(menu.customText, custom);
    QCOMPARE(menu.note,
             note ? QStringLiteral("Effort for this task alone, not its subtasks.") : QString());
    QCOMPARE(menu.noneEntry, none);
}

void TestDetailEditorModels::customEffort_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("minutes"); // 0: refused
    QTest::newRow("600") << "600" << qint64(600);
    QTest::newRow("blanks around") << " 42 " << qint64(42);
    // The largest 32-bit signed number, although the field itself holds 64 bits.
    QTest::newRow("largest") << "2147483647" << qint64(2147483647);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("negative") << "-5" << qint64(0);
    // U+2212 followed by a 5: the escape takes exactly four digits, so the last 5 is a character
    // of its own.
    QTest::newRow("typographic minus") << "\u22125" << qint64(0);
    QTest::newRow("fraction") << "1.5" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("letters") << "abc" << qint64(0);
    // Fits into 64 bits, so it is the 32-bit limit that refuses it, as with the row below.
    QTest::newRow("too long") << "99999999999" << qint64(0);
    QTest::newRow("one past the largest") << "2147483648" << qint64(0);
}

void TestDetailEditorModels::customEffort()
{
    QFETCH(QString, typed);
    QFETCH(qint64, minutes);
    const std::optional<qint64> parsed = DetailEffortModel::parseCustom(typed);
    // A refused text gives no value, which is read as the 0 the refused rows carry.
    QCOMPARE(parsed.value_or(0), minutes);
}

void TestDetailEditorModels::effortCopies()
{
    Node node = editorTask();
    node.estimateMin = 30;
    // 0 is how the menu says no effort; it is stored as an unset value and not as zero minutes.
    const Node none = DetailEffortModel::withEffort(node, 0);
    QVERIFY(!none.estimateMin);
    QCOMPARE(none.updatedAt, DomainClock::now());
    // The same value still makes its copy.
    QCOMPARE(DetailEffortModel::withEffort(node, 30).estimateMin, std::optional<qint64>(30));
    QCOMPARE(DetailEffortModel::withEffort(node, 600).estimateMin, std::optional<qint64>(600));
}

void TestDetailEditorModels::intervalSteps_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("shown");
    QTest::addColumn<qint64>("minus");
    QTest::addColumn<qint64>("plus");
    // Values below 1 count as 1 before the step: 0 shows 1, minus would give 0 and is held at 1,
    // plus gives 2. The same goes for -4.
    QTest::newRow("0 shows 1") << qint64(0) << qint64(1) << qint64(1) << qint64(2);
    QTest::newRow("negative shows 1") << qint64(-4) << qint64(1) << qint64(1) << qint64(2);
    QTest::newRow("1 stays at the bottom") << qint64(1) << qint64(1) << qint64(1) << qint64(2);
    // 99 + 1 would be 100 and is held at 99.
    QTest::newRow("99 stays at the top") << qint64(99) << qint64(99) << qint64(98) << qint64(99);
    // The upper limit acts on the way up and not on display or on the way down: 150 is shown as it
    // is, minus gives 149, and plus would give 151 but lands on 99.
    QTest::newRow("150 steps down by one, up to 99")
        << qint64(150) << qint64(150) << qint64(149) << qint64(99);
}

void TestDetailEditorModels::intervalSteps()
{
    QFETCH(qint64, stored);
    QFETCH(qint64, shown);
    QFETCH(qint64, minus);
    QFETCH(qint64, plus);
    Node node = editorTask();
    node.recurrenceFreq = QStringLiteral("weekly");
    node.recurrenceInterval = stored;
    QCOMPARE(DetailRecurrenceModel::partsFor(node, false, Translator::english()).interval, shown);
    QCOMPARE(DetailRecurrenceModel::withIntervalStep(node, -1).recurrenceInterval, minus);
    QCOMPARE(DetailRecurrenceModel::withIntervalStep(node, 1).recurrenceInterval, plus);
}

void TestDetailEditorModels::frequencyKeepsTheRest()
{
    // Every field of the rule differs from a plain weekly one, so a value that gets lost in a copy
    // shows.
    Node node = editorTask();
    node.recurrenceFreq = QStringLiteral("weekly");
    node.recurrenceInterval = 3;
    node.recurrenceAnchor = QStringLiteral("completion");
    node.recurrenceUntil = editorDay(2026, 12, 31);

    const Node monthly = DetailRecurrenceModel::withFrequency(node, QStringLiteral("monthly"));
    QCOMPARE(monthly.recurrenceFreq, std::optional<QString>(QStringLiteral("monthly")));
    QCOMPARE(monthly.recurrenceInterval, 3);
    QCOMPARE(monthly.recurrenceAnchor, QStringLiteral("completion"));
    QCOMPARE(monthly.recurrenceUntil, node.recurrenceUntil);
    QCOMPARE(monthly.updatedAt, DomainClock::now());

    // One-off drops the frequency and the end; interval and anchor stay for a later rule.
    const Node once = DetailRecurrenceModel::withFrequency(node, QString());
    QVERIFY(!once.isRecurring());
    QVERIFY(!once.recurrenceUntil);
    QCOMPARE(once.recurrenceInterval, 3);
    QCOMPARE(once.recurrenceAnchor, QStringLiteral("completion"));
    // Choosing a frequency again brings back the interval of 3 that the one-off copy had kept.
    const Node again = DetailRecurrenceModel::withFrequency(once, QStringLiteral("weekly"));
    QCOMPARE(DetailRecurrenceModel::partsFor(again, false, Translator::english()).interval, 3);

    QCOMPARE(DetailRecurrenceModel::withAnchor(node, QStringLiteral("due_date")).recurrenceAnchor,
             QStringLiteral("due_date"));
    QVERIFY(!DetailRecurrenceModel::withoutEnd(node).recurrenceUntil);
    const Node ended = DetailRecurrenceModel::withEnd(node, QDate(2027, 6, 30));
    // The end is stored as a point in time; it is compared by its day in the local calendar, since
    // the day is what the picker chose.
    QCOMPARE(local_calendar::dateOf(*ended.recurrenceUntil), QDate(2027, 6, 30));
    QCOMPARE(ended.recurrenceFreq, node.recurrenceFreq);
}

void TestDetailEditorModels::recurrenceParts()
{
    // A node without a frequency: the first entry, One-off, has to be the selected one.
    Node node = editorTask();
    DetailRecurrenceModel::Parts parts =
        DetailRecurrenceModel::partsFor(node, false, Translator::english());
    QVERIFY(!parts.recurring);
    QVERIFY(parts.ancestorNote.isEmpty());
    QStringList labels;
    for (const DetailRecurrenceModel::Frequency &frequency : parts.frequencies)
        labels.append(frequency.label);
    QCOMPARE(labels, (QStringList{"One-off", "Daily", "Weekly", "Monthly", "Yearly"}));
    QVERIFY(parts.frequencies[0].selected);
    QCOMPARE(parts.endText, QStringLiteral("No end"));

    node.recurrenceFreq = QStringLiteral("weekly");
    node.recurrenceInterval = 2;
    node.recurrenceAnchor = QStringLiteral("x"); // anything but completion: fixed schedule
    node.recurrenceUntil = editorDay(2026, 9, 30);
    // The second argument alone brings the note about the parent; the node's own rule is still
    // shown in full beside it.
    parts = DetailRecurrenceModel::partsFor(node, true, Translator::english());
    QVERIFY(parts.recurring);
    QVERIFY(!parts.frequencies[0].selected);
    // One-off takes place 0, so weekly is at index 2.
    QVERIFY(parts.frequencies[2].selected);
    QVERIFY(!parts.afterCompletion);
    // The label joins interval and frequency; the 2 calls for the plural.
    QCOMPARE(parts.ruleLabel, QStringLiteral("Every 2 weeks"));
    QVERIFY(parts.hasEnd);
    QCOMPARE(parts.endText, QStringLiteral("30.9.2026"));
    QCOMPARE(parts.ancestorNote, QStringLiteral("Repeats with its parent task, not on its own."));
    node.recurrenceAnchor = QStringLiteral("completion");
    QVERIFY(DetailRecurrenceModel::partsFor(node, false, Translator::english()).afterCompletion);
}

void TestDetailEditorModels::endPicker_data()
{
    QTest::addColumn<QDate>("stored"); // invalid: no end
    QTest::addColumn<QDate>("initial");
    const QDate today = editorNoon.date();
    // 365 days on from 11 March 2026 is 11 March 2027.
    QTest::newRow("no end opens a year ahead") << QDate() << today.addDays(365);
    QTest::newRow("stored end") << QDate(2027, 2, 1) << QDate(2027, 2, 1);
    // An end can't be picked in the past, so a stored one that has gone by opens on the first day
    // offered, which is today.
    QTest::newRow("past end opens today") << QDate(2025, 1, 1) << today;
}

void TestDetailEditorModels::endPicker()
{
    QFETCH(QDate, stored);
    QFETCH(QDate, initial);
    Node node = editorTask();
    node.recurrenceFreq = QStringLiteral("daily");
    if (stored.isValid())
        node.recurrenceUntil = local_calendar::startOfDay(stored);
    const QDate today = editorNoon.date();
    const DatePickRequest request =
        DetailRecurrenceModel::endRequest(node, today, Translator::english());
    // Unlike the work-on picker, this one does not look back: it runs from today over 3650 days,
    // about ten years.
    QCOMPARE(request.first, today);
    QCOMPARE(request.last, today.addDays(3650));
    QCOMPARE(request.initial, initial);
    QVERIFY(!request.texts.isGerman());
}

WEXO_TEST_GUILESS_MAIN(TestDetailEditorModels)
#include "tst_detail_editor_models.moc"
