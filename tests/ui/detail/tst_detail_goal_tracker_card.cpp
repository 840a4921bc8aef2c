// The goal card offscreen, as a user works it: one editor row open at a time, the mode pills,
// the slider dragged and stepped, the number fields typed into and reloaded, the window's
// dates; and the panel placing the card for goals.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "board_edits.h"
#include "dates/ui_goal_window_fields.h"
#include "detail/detail_goal_tracker_card.h"
#include "detail/detail_sidebar.h"
#include "detail/goal_percent_slider.h"
#include "editing/ui_inline_edit_row.h"
#include "fake_date_picker.h"
#include "fed_kit_look.h"
#include "progress/ui_goal_progress_bar.h"
#include "selection/ui_segment_tab.h"
#include "settings/store/settings_store.h"
#include "time/local_calendar.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Sets nothing but the mode beyond the id, title and kind, so a test that needs a number, a unit
// or a date assigns it to the returned goal before it goes to show().
Node trackerGoal(const QString &id, const QString &mode)
{
    Node goal(id, QStringLiteral("Read more"), QStringLiteral("goal"));
    goal.goalMode = mode;
    return goal;
}

} // namespace

// Works the real widgets against a real board: a test acts on the card with mouse and keys, then
// reads the result from the recorded board edits and from the texts on show. The class sits in a
// .cpp file and has Q_OBJECT, so the .moc include at the end of the file has to stay.
class TestDetailGoalTrackerCard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, so no board content
    // carries over from one test to the next.
    void init();
    void cleanup();

    void oneEditorRowAtATime();
    void modePillsWriteEvenTheSelectedOne();
    void sliderWritesEachStep();
    void typedNumbersAndReloads();
    void windowDateGoesOntoTheGoalAsItIsNow();
    void progressFollowsTheBoard();
    void panelShowsTheCardForGoalsOnly();

private:
    // The returned reference points at the card owned by _card, so it holds only until cleanup()
    // or another call of show().
    DetailGoalTrackerCard &show(const Node &goal, const QList<Node> &others = {});

    // The look and the card are built on this state, so it is declared ahead of them and released
    // after them.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    // Null until show() runs. The panel test leaves it null and builds a DetailSidebar instead.
    std::unique_ptr<DetailGoalTrackerCard> _card;
    // What the card's edits did to the board.
    std::optional<test_support::BoardEdits> _edits;
};

// Fixes the language to English before a widget exists, because the tests compare visible texts
// such as "No tasks linked yet.".
void TestDetailGoalTrackerCard::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _edits.reset();
}

// Takes things down in the reverse order of their making: the card works on the board inside
// _state, so it must be gone before the state is.
void TestDetailGoalTrackerCard::cleanup()
{
    _card.reset();
    _look.reset();
    _state.reset();
}

// The order matters here: the board is filled first, then the edits are recorded, then the card is
// built on the filled board.
DetailGoalTrackerCard &TestDetailGoalTrackerCard::show(const Node &goal, const QList<Node> &others)
{
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(QList<Node>{goal} + others));
    // Recording starts after the seeding, so count() begins at zero and the first click on a pill
    // makes it 1.
    _edits.emplace(_state->board());
    _card = std::make_unique<DetailGoalTrackerCard>(_state->board(), goal);
    // A fixed size and a shown card give the slider a real width, from which the drag test works
    // out its mouse positions.
    _card->resize(400, 500);
    _card->show();
    return *_card;
}

// Opens the rows by clicking their lines instead of calling toggleEditor(), so the path from the
// click to the card is covered too.
void TestDetailGoalTrackerCard::oneEditorRowAtATime()
{
    DetailGoalTrackerCard &card = show(trackerGoal(QStringLiteral("g1"), QStringLiteral("manual")));
    UiInlineEditRow *window = card.row(DetailGoalTrackerModel::windowKey);
    UiInlineEditRow *mode = card.row(DetailGoalTrackerModel::modeKey);
    QVERIFY(window && mode && card.row(DetailGoalTrackerModel::valueKey));
    // The goal has neither a start nor an end, so the window row falls back to its placeholder.
    QCOMPARE(window->parts().showPlaceholder, true);

    QTest::mouseClick(window->line(), Qt::LeftButton);
    QVERIFY(window->isExpanded());
    QVERIFY(card.windowFields()->isVisibleTo(&card));
    // The second click lands while the window row is still open. Opening one row and closing the
    // other are checked apart, since either could fail alone.
    QTest::mouseClick(mode->line(), Qt::LeftButton);
    QVERIFY(mode->isExpanded());
    QVERIFY(!window->isExpanded());
    // Escape inside the open row closes it.
    card.modePills().first()->setFocus();
    // The key goes to a pill inside the row, not to the row itself, so it has to travel from the
    // child up to the row that closes.
    QTest::keyClick(card.modePills().first(), Qt::Key_Escape);
    QVERIFY(!mode->isExpanded());
    // Opening, switching and closing rows is a matter of view and must not write to the board.
    QVERIFY(_edits->none());
}

void TestDetailGoalTrackerCard::modePillsWriteEvenTheSelectedOne()
{
    DetailGoalTrackerCard &card = show(trackerGoal(QStringLiteral("g1"), QStringLiteral("manual")));
    card.toggleEditor(DetailGoalTrackerModel::modeKey);
    const QList<UiSegmentTab *> pills = card.modePills();
    QCOMPARE(pills.size(), 3);
    // The object name is the mode as it is stored on the goal, so the pills can be told apart
    // without relying on the translated label.
    QCOMPARE(pills.at(0)->objectName(), QStringLiteral("subtasks"));
    QCOMPARE(pills.at(1)->objectName(), QStringLiteral("manual"));
    QCOMPARE(pills.at(2)->objectName(), QStringLiteral("metric"));

    // The goal is manual already, yet the click counts as one write that holds the same mode.
    QTest::mouseClick(pills.at(1), Qt::LeftButton);
    QCOMPARE(_edits->count(), 1);
    QCOMPARE(_edits->held(QStringLiteral("g1")).goalMode,
             std::optional<QString>(QStringLiteral("manual")));

    // Subtasks: the value row goes, and with no task linked the card says so.
    QTest::mouseClick(pills.at(0), Qt::LeftButton);
    QCOMPARE(_edits->held(QStringLiteral("g1")).goalMode,
             std::optional<QString>(QStringLiteral("subtasks")));
    // row() gives null for a row that the current mode does not have, so callers must check it
    // when the mode can be "subtasks".
    QVERIFY(!card.row(DetailGoalTrackerModel::valueKey));
    QCOMPARE(card.subtasksLabel()->text(), QStringLiteral("No tasks linked yet."));
    QCOMPARE(card.row(DetailGoalTrackerModel::modeKey)->parts().shownValue,
             QStringLiteral("Subtasks"));
}

void TestDetailGoalTrackerCard::sliderWritesEachStep()
{
    Node goal = trackerGoal(QStringLiteral("g1"), QStringLiteral("manual"));
    goal.goalCurrent = 37;
    DetailGoalTrackerCard &card = show(goal);
    // A stored value between two steps is shown as it is: 37 is not rounded to 35 or 40, neither
    // in the row nor on the slider.
    QCOMPARE(card.row(DetailGoalTrackerModel::valueKey)->parts().shownValue, QStringLiteral("37%"));
    card.toggleEditor(DetailGoalTrackerModel::valueKey);
    GoalPercentSlider *slider = card.slider();
    QVERIFY(slider && slider->isVisible());
    QCOMPARE(slider->value(), 37);
    QCOMPARE(card.sliderLabel()->text(), QStringLiteral("37%"));

    // A key moves onto the next step, a multiple of 5.
    slider->setFocus();
    // From 37 the key goes to 40, not to 42: it moves up to the next multiple of 5 instead of
    // adding 5.
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(_edits->count(), 1);
    QCOMPARE(_edits->held(QStringLiteral("g1")).goalCurrent, std::optional<double>(40));

    // A drag writes at each step it crosses, nothing between.
    const auto xOf = [slider](int percent) {
        // Turns a percent into a position on the track, using the ends the slider reports. With a
        // track from 10 to 210, 45 percent gives 10 + 200 * 0.45 = 100.
        return int(slider->trackLeft() +
                   (slider->trackRight() - slider->trackLeft()) * percent / 100.0);
    };
    const int y = slider->height() / 2;
    // The press lands on 40, the value the slider has by now, so the count stays at 1.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(xOf(40), y));
    QCOMPARE(_edits->count(), 1);
    QTest::mouseMove(slider, QPoint(xOf(45), y));
    QCOMPARE(_edits->count(), 2);
    QCOMPARE(_edits->held(QStringLiteral("g1")).goalCurrent, std::optional<double>(45));
    // 46 still belongs to the step at 45 and writes nothing; 50 is the next step and brings the
    // count to 3. The release at the same place adds no fourth write.
    for (int percent : {46, 50})
        QTest::mouseMove(slider, QPoint(xOf(percent), y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(xOf(50), y));
    QCOMPARE(_edits->count(), 3);
    QCOMPARE(_edits->held(QStringLiteral("g1")).goalCurrent, std::optional<double>(50));
    // Label and bar have followed the drag although the test never handed the card a new goal.
    QCOMPARE(card.sliderLabel()->text(), QStringLiteral("50%"));
    QCOMPARE(card.progressBar()->parts().percent, 50);
}

void TestDetailGoalTrackerCard::typedNumbersAndReloads()
{
    Node goal = trackerGoal(QStringLiteral("g1"), QStringLiteral("metric"));
    goal.goalTarget = 10;
    // The second goal has numbers but no unit, so loading it later must both fill fields and leave
    // one empty.
    Node other = trackerGoal(QStringLiteral("g2"), QStringLiteral("metric"));
    other.goalCurrent = 2;
    other.goalTarget = 8;
    DetailGoalTrackerCard &card = show(goal, {other});
    card.toggleEditor(DetailGoalTrackerModel::valueKey);
    QLineEdit *target = card.targetField()->controller();
    QCOMPARE(target->text(), QStringLiteral("10"));

    // Clearing first makes the keys replace the loaded "10" instead of adding to it.
    target->clear();
    QTest::keyClicks(target, QStringLiteral("abc"));
    // Letters are no number, so the goal on the board loses its target instead of keeping the old
    // 10.
    QCOMPARE(_edits->held(QStringLiteral("g1")).goalTarget, std::optional<double>());
    target->clear();
    QTest::keyClicks(target, QStringLiteral("7,25"));
    QCOMPARE(_edits->held(QStringLiteral("g1")).goalTarget, std::optional<double>(7.25));
    // The row shows the parsed number in English form, with a point, though a comma was typed.
    // With no current value, nothing stands before the slash.
    QCOMPARE(card.row(DetailGoalTrackerModel::valueKey)->parts().shownValue,
             QStringLiteral("/ 7.25"));

    // The same goal back from a reload, its target rounded elsewhere: the typed text stays.
    Node reloaded = *_state->board().findNodeById(QStringLiteral("g1"));
    reloaded.goalTarget = 7;
    card.setNode(reloaded);
    QCOMPARE(card.targetField()->controller()->text(), QStringLiteral("7,25"));
    // The row follows the reloaded goal while the field keeps its text, so the two may differ for
    // a while: "/ 7" beside "7,25".
    QCOMPARE(card.row(DetailGoalTrackerModel::valueKey)->parts().shownValue, QStringLiteral("/ 7"));

    // Another goal loads all three fields.
    card.setNode(other);
    // The id changed from g1 to g2, and that is what lets the typed "7,25" be replaced.
    QCOMPARE(card.currentField()->controller()->text(), QStringLiteral("2"));
    QCOMPARE(card.targetField()->controller()->text(), QStringLiteral("8"));
    QCOMPARE(card.unitField()->controller()->text(), QString());
    QCOMPARE(card.unitField()->controller()->placeholderText(), QStringLiteral("e.g. km"));
}

void TestDetailGoalTrackerCard::windowDateGoesOntoTheGoalAsItIsNow()
{
    DetailGoalTrackerCard &card = show(trackerGoal(QStringLiteral("g1"), QStringLiteral("manual")));
    FakeDatePicker picker;
    picker.answer = QDate(2026, 9, 30);
    // The picker must be in place before the date field is clicked, since that click is what asks
    // it for a date.
    card.setDatePicker(&picker);
    // Meanwhile the goal changed elsewhere; the card still holds the older copy.
    Node elsewhere = *_state->board().findNodeById(QStringLiteral("g1"));
    elsewhere.goalCurrent = 60;
    // The change goes straight to the board and not through setNode(), which is what leaves the
    // card's copy behind.
    _state->board().updateNode(elsewhere);
    // Drops the test's own update from the record, so the single edit counted below is the card's.
    _edits->restart();

    card.toggleEditor(DetailGoalTrackerModel::windowKey);
    QTest::mouseClick(card.windowFields()->endField(), Qt::LeftButton);
    QCOMPARE(picker.asked.size(), 1);
    QCOMPARE(_edits->count(), 1);
    // Compares calendar days, because the goal stores a point in time rather than a date.
    QCOMPARE(local_calendar::dateOf(*_edits->held(QStringLiteral("g1")).goalEnd),
             QDate(2026, 9, 30));
    // The 60 survives only if the date is put onto the board's present goal. Writing back the
    // card's own copy would have wiped it out.
    QCOMPARE(_edits->held(QStringLiteral("g1")).goalCurrent, std::optional<double>(60));
    // The goal has no start, so an ellipsis takes its place. The end date was checked on the
    // stored goal above, so its wording is left out here.
    QVERIFY(card.row(DetailGoalTrackerModel::windowKey)
                ->parts()
                .shownValue.startsWith(QStringLiteral("… – ")));
}

void TestDetailGoalTrackerCard::progressFollowsTheBoard()
{
    const Node goal = trackerGoal(QStringLiteral("g1"), QStringLiteral("subtasks"));
    Node task(QStringLiteral("t1"), QStringLiteral("Chapter one"));
    // The link is kept on the task, not on the goal: the goal finds its tasks by their goalId.
    task.goalId = goal.id;
    DetailGoalTrackerCard &card = show(goal, {task});
    QCOMPARE(card.subtasksLabel()->text(),
             QStringLiteral("Measured from the linked tasks: 0 of 1 done."));
    task.status = QStringLiteral("done");
    _state->board().updateNode(task);
    // The goal handed in is unchanged. The new count comes from the board, where 1 of 1 linked
    // tasks is done now, hence 100 percent.
    card.setNode(goal);
    QCOMPARE(card.subtasksLabel()->text(),
             QStringLiteral("Measured from the linked tasks: 1 of 1 done."));
    QCOMPARE(card.progressBar()->parts().percent, 100);
    // Without dates the days label is hidden, but the pace label stays and says that there is no
    // window.
    QVERIFY(!card.daysLabel()->isVisibleTo(&card));
    QCOMPARE(card.paceLabel()->text(), QStringLiteral("no time window"));
}

void TestDetailGoalTrackerCard::panelShowsTheCardForGoalsOnly()
{
    Node goal = trackerGoal(QStringLiteral("g1"), QStringLiteral("metric"));
    goal.goalCurrent = 3;
    Node task(QStringLiteral("t1"), QStringLiteral("Plain task"));
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({goal, task}));
    DetailSidebar::Inputs inputs;
    inputs.node = _state->board().findNodeById(goal.id);
    // Made after the seeding, as in show(), so that only edits made through the panel are counted.
    const test_support::BoardEdits edits(_state->board());
    DetailSidebar panel(DetailStores::of(*_state), inputs);
    panel.resize(DetailSidebar::panelWidth, 900);
    panel.show();
    QVERIFY(panel.goalCard() && panel.goalCard()->isVisible());
    QVERIFY(panel.description());
    panel.goalCard()->toggleEditor(DetailGoalTrackerModel::valueKey);
    // One key in an empty target field makes exactly one write, so the panel must not pass the
    // same edit on twice.
    QTest::keyClicks(panel.goalCard()->targetField()->controller(), QStringLiteral("9"));
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.held(goal.id).goalTarget, std::optional<double>(9));

    inputs.node = _state->board().findNodeById(task.id);
    // The same panel is given a task in place of the goal. The card goes and goalCard() turns
    // null, so earlier pointers to it must not be used after this.
    panel.setInputs(inputs);
    QVERIFY(!panel.goalCard());
}

WEXO_WIDGET_TEST_MAIN(TestDetailGoalTrackerCard)
#include "tst_detail_goal_tracker_card.moc"
