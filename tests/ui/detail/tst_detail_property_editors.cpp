// The work-on date, reminder, effort and repeat editors offscreen: alone over a held node and
// inside the detail panel, with scripted pickers and questions.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "board_edits.h"
#include "detail/detail_chip_button.h"
#include "detail/detail_effort_custom_entry.h"
#include "detail/detail_effort_menu_row.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_recurrence_editor.h"
#include "detail/detail_reminder_editor.h"
#include "detail/detail_sidebar.h"
#include "detail/detail_work_on_date_editor.h"
#include "editing/ui_inline_edit_row.h"
#include "fake_date_picker.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "selection/ui_pill_button.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimeZone>
#include <QWidgetAction>

namespace {

// The zone must be defined before the noon below, which is built from it. Objects in one source
// file are initialised in the order they are written.
const QTimeZone editorsZone("Europe/Berlin");
const QDateTime editorsNoon(QDate(2026, 3, 11), QTime(12, 0), editorsZone);

// Takes a point in the widget's own coordinates, such as the centre of a clear box, and rounds it
// to the nearest pixel.
void clickAtPoint(QWidget *widget, QPointF point)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, point.toPoint());
}

} // namespace

// Two setups share this fixture. A lone editor gets editorInputs(): it reads the node named by
// _shownId from the board, and its updates are recorded in _updates and written back with put().
// The panel gets its node from panel(), is refreshed by a board subscription, and its edits are
// read from _edits instead. The fake picker and prompter serve both, answering at once or holding
// the answer until a test lets it go.
class TestDetailPropertyEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void workOnChipSwitchAndClear();
    void postponeOpensThePostponeWindow();
    void copiesKeepWhatChangedMeanwhile();
    void dayPickedAfterTheEditorIsGoneIsDropped();
    void reminderPillsAndHint();
    void effortParentQuestionComesFirst();
    void repeatPillsStepsAndEnd();
    void panelOpensEditorsOneAtATime();
    void panelEffortMenu();

private:
    void put(const Node &node);
    DetailEditorInputs editorInputs();
    DetailSidebar::Inputs panelInputs(const QString &id);
    DetailSidebar &panel(const Node &node);

    // Held as an optional so that init() can start the fixed time and cleanup() can end it, test
    // by test.
    std::optional<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    // Belongs to panel() and stays null in tests that build a lone editor. It works on the stores
    // of _state, so it has to be destroyed before them.
    std::unique_ptr<DetailSidebar> _sidebar;
    FakeDatePicker _picker;
    FakePrompter _prompter;
    // The editors' own hand-over, as the create form would take it.
    QList<Node> _updates;
    // What the panel's edits did to the board.
    std::optional<test_support::BoardEdits> _edits;
    // An id and not a node, so that an editor asking for its node gets whatever the board holds at
    // that moment. Set it before the editor is used.
    QString _shownId;
};

void TestDetailPropertyEditors::init()
{
    // The clock comes first so that the state is already created under the fixed time. The look is
    // built from the state and therefore follows it.
    _clock.emplace(editorsNoon, editorsZone);
    _state = std::make_unique<AppState>(AppStateOptions{});
    // The expected labels below are English, so the language is set explicitly.
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    // QtTest runs all slots on one fixture object, so requests, scripted answers and recorded
    // updates would otherwise leak into the next test and upset its counts.
    _picker = FakeDatePicker();
    _prompter.asked.clear();
    _prompter.confirmAnswers.clear();
    _prompter.chooseAnswers.clear();
    _updates.clear();
    _edits.reset();
}

void TestDetailPropertyEditors::cleanup()
{
    // Undoes init() in reverse: the panel and the look go before the state they were built on, and
    // the clock goes last.
    _sidebar.reset();
    _look.reset();
    _state.reset();
    _clock.reset();
}

// The host's update as the board applies it: the held node is replaced.
void TestDetailPropertyEditors::put(const Node &node)
{
    QList<Node> nodes = _state->board().nodes().toNodes();
    bool replaced = false;
    for (Node &held : nodes)
        if (held.id == node.id) {
            held = node;
            replaced = true;
        }
    // An id that is not on the board yet is appended, so the same call both seeds a node and
    // updates it.
    if (!replaced)
        nodes.append(node);
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(nodes));
}

DetailEditorInputs TestDetailPropertyEditors::editorInputs()
{
    DetailEditorInputs editorInputs;
    editorInputs.board = &_state->board();
    editorInputs.settings = &_state->settings();
    // Looks the node up on each call, which lets an editor see changes made after it was built.
    editorInputs.node = [this] { return _state->board().findNodeById(_shownId); };
    editorInputs.onUpdate = [this](const Node &node) {
        // The copy is recorded first and then placed on the board, so the editor's next read
        // already contains this edit.
        _updates.append(node);
        put(node);
    };
    // The written reference type matters: without it the lambda would return a copy of the fake,
    // and requests would be recorded in an object no test looks at.
    editorInputs.picker = [this]() -> DatePicker & { return _picker; };
    editorInputs.prompter = [this]() -> Prompter & { return _prompter; };
    return editorInputs;
}

DetailSidebar::Inputs TestDetailPropertyEditors::panelInputs(const QString &id)
{
    DetailSidebar::Inputs inputs;
    inputs.node = _state->board().findNodeById(id);
    return inputs;
}

DetailSidebar &TestDetailPropertyEditors::panel(const Node &node)
{
    // The node has to be on the board before panelInputs() can find it by id.
    put(node);
    const DetailSidebar::Inputs inputs = panelInputs(node.id);
    // Recording starts after the node was seeded, so the counts cover the panel's edits and not
    // the setup.
    _edits.emplace(_state->board());
    // The subscription below keeps its own copy of the id, because the node parameter is just a
    // reference to the caller's object.
    _sidebar = std::make_unique<DetailSidebar>(DetailStores::of(*_state), inputs);
    // As the home page does: on a change of the board the panel gets the newer node.
    StateStore::subscribe(_state->board(), _sidebar.get(), StateAspect::Nodes,
                          [this, id = node.id] { _sidebar->setInputs(panelInputs(id)); });
    _sidebar->setDatePicker(&_picker);
    _sidebar->setPrompter(&_prompter);
    _sidebar->resize(DetailSidebar::panelWidth, 900);
    _sidebar->show();
    // QVERIFY leaves a function with a plain return, which does not compile in one that returns a
    // reference, so a failure here ends the run.
    if (!QTest::qWaitForWindowExposed(_sidebar.get()))
        qFatal("the panel was not shown");
    return *_sidebar;
}

void TestDetailPropertyEditors::workOnChipSwitchAndClear()
{
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    node.dueDate = local_calendar::startOfDay(QDate(2026, 3, 5));
    node.deferCount = 2;
    put(node);
    _shownId = node.id;
    // The second argument asks for the postpone button; the create form passes false.
    DetailWorkOnDateEditor editor(editorInputs(), true);
    editor.resize(400, 120);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.chip()->text(), QStringLiteral("5.3.2026"));
    QVERIFY(editor.chip()->hasClear());
    QVERIFY(editor.fixedStartSwitch()->isVisible());
    QVERIFY(editor.postponeButton()->isVisible());
    QCOMPARE(editor.deferredLabel()->text(), QStringLiteral("Postponed 2x"));

    // The switch hands on fixed start; its label follows.
    QTest::mouseClick(editor.fixedStartSwitch(), Qt::LeftButton);
    QCOMPARE(_updates.size(), 1);
    QVERIFY(_updates.last().hardStart);
    // The lone editor has no panel around it to pass on board changes, so the test refreshes it by
    // hand after an edit.
    editor.refresh();
    // Compares just the first twelve characters, the length of "Cannot start", and leaves the rest
    // of the tooltip open.
    QCOMPARE(editor.fixedStartSwitch()->toolTip().left(12), QStringLiteral("Cannot start"));

    // A tap on the chip picks a day, opening on the stored one.
    _picker.answer = QDate(2026, 3, 20);
    // The chip has two targets. This point has to lie outside clearBox(), or the click would clear
    // the day instead of opening the picker.
    QTest::mouseClick(editor.chip(), Qt::LeftButton, {}, QPoint(12, 10));
    QCOMPARE(_picker.asked.size(), 1);
    QCOMPARE(_picker.asked.first().initial, QDate(2026, 3, 5));
    QCOMPARE(local_calendar::dateOf(*_updates.last().dueDate), QDate(2026, 3, 20));
    // Picking another day builds on the node with the switch already on, so fixed start survives.
    QVERIFY(_updates.last().hardStart);

    // The cross clears the day and fixed start at once; switch and button go with them.
    editor.refresh();
    clickAtPoint(editor.chip(), editor.chip()->clearBox().center());
    // Three updates in all: switch, day and cross. The cross therefore clears both fields in a
    // single copy, and no state with fixed start but no day is handed on.
    QCOMPARE(_updates.size(), 3);
    QVERIFY(!_updates.last().dueDate);
    QVERIFY(!_updates.last().hardStart);
    editor.refresh();
    QCOMPARE(editor.chip()->text(), QStringLiteral("Not set"));
    QVERIFY(!editor.chip()->hasClear());
    QCOMPARE(editor.chip()->colours(), DetailChipButton::neutral(QColor(0x64, 0x74, 0x8B), false));
    QVERIFY(!editor.fixedStartSwitch()->isVisible());
    QVERIFY(!editor.postponeButton()->isVisible());
}

void TestDetailPropertyEditors::postponeOpensThePostponeWindow()
{
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    // With a day already set, a click on the row opens the editor straight away instead of asking
    // for a day first.
    node.dueDate = local_calendar::startOfDay(QDate(2026, 3, 11));
    DetailSidebar &sidebar = panel(node);
    QTest::mouseClick(sidebar.row(QStringLiteral("work"))->line(), Qt::LeftButton);
    DetailWorkOnDateEditor *editor = sidebar.workOnEditor();
    QVERIFY(editor->isVisible());
    QTest::mouseClick(editor->postponeButton(), Qt::LeftButton);
    QCOMPARE(_prompter.asked.size(), 1);
    QCOMPARE(_prompter.asked.first().kind, QStringLiteral("choose"));
    QCOMPARE(_prompter.asked.first().choose.title, QStringLiteral("Postpone task"));

    // Without the flag (the create form) there is no button.
    _shownId = node.id;
    DetailWorkOnDateEditor form(editorInputs(), false);
    // The form is never shown, so isVisible() would be false for any of its children. isHidden()
    // tells that the button itself was hidden.
    QVERIFY(form.postponeButton()->isHidden());
}

void TestDetailPropertyEditors::copiesKeepWhatChangedMeanwhile()
{
    // The parent is there for the last part, where its estimate leads to a question before the
    // effort of the subtask is handed on.
    Node parent(QStringLiteral("p1"), QStringLiteral("Finanzen"));
    parent.estimateMin = 120;
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    node.parentId = parent.id;
    node.recurrenceFreq = QStringLiteral("weekly");
    put(parent);
    put(node);
    _shownId = node.id;
    const auto retitle = [this](const QString &title) {
        // Stands in for a reload: it changes the title on the board directly, bypassing onUpdate,
        // so _updates does not grow.
        put(_state->board().findNodeById(_shownId)->copyWith({.title = title}));
    };

    // The work-on picker, held open while a reload renames the node.
    DetailWorkOnDateEditor workOn(editorInputs(), true);
    // Holding keeps the request open after the click until answerHeld() delivers a day, which
    // leaves room for the rename in between.
    _picker.hold = true;
    QTest::mouseClick(workOn.chip(), Qt::LeftButton);
    retitle(QStringLiteral("Steuer 2026"));
    _picker.answerHeld(QDate(2026, 3, 13));
    QCOMPARE(_updates.size(), 1);
    // The new title proves that the copy was made from the node as it was when the answer came. A
    // copy taken on opening the picker would bring back "Steuer".
    QCOMPARE(_updates.last().title, QStringLiteral("Steuer 2026"));
    QCOMPARE(local_calendar::dateOf(*_updates.last().dueDate), QDate(2026, 3, 13));

    // The end picker of the repeat rule.
    DetailRecurrenceEditor repeat(editorInputs());
    _picker.hold = true;
    QTest::mouseClick(repeat.endChip(), Qt::LeftButton);
    retitle(QStringLiteral("Steuer 2027"));
    _picker.answerHeld(QDate(2026, 12, 31));
    QCOMPARE(_updates.size(), 2);
    QCOMPARE(_updates.last().title, QStringLiteral("Steuer 2027"));
    QCOMPARE(local_calendar::dateOf(*_updates.last().recurrenceUntil), QDate(2026, 12, 31));
    // The day picked in the first part is still there, so the repeat editor's copy did not undo
    // the other editor's work.
    QCOMPARE(_updates.last().dueDate, _updates.first().dueDate);

    // The parent question, held open.
    DetailEffortMenuRow effort(editorInputs());
    _prompter.hold = true;
    // Declining answers the question about the parent and does not cancel the edit: the 60 minutes
    // are still handed on.
    _prompter.confirmAnswers = {ConfirmAnswer::Declined};
    effort.apply(60);
    QCOMPARE(_prompter.waiting(), 1);
    // Still two, because nothing may be handed on while the question is open.
    QCOMPARE(_updates.size(), 2);
    retitle(QStringLiteral("Steuer 2028"));
    _prompter.release();
    // Polled, since the update may need a turn of the event loop after the question is released.
    QTRY_COMPARE(_updates.size(), 3);
    QCOMPARE(_updates.last().title, QStringLiteral("Steuer 2028"));
    QCOMPARE(_updates.last().estimateMin, std::optional<qint64>(60));
}

void TestDetailPropertyEditors::dayPickedAfterTheEditorIsGoneIsDropped()
{
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    // The node repeats, so that the end chip of the repeat editor applies to it.
    node.recurrenceFreq = QStringLiteral("daily");
    put(node);
    _shownId = node.id;
    _picker.hold = true;
    auto workOn = std::make_unique<DetailWorkOnDateEditor>(editorInputs(), true);
    QTest::mouseClick(workOn->chip(), Qt::LeftButton);
    // The editor is destroyed while its request is still open. The answer that follows must
    // neither reach the dead object nor produce an update.
    workOn.reset();
    _picker.answerHeld(QDate(2026, 3, 13));
    _picker.hold = true;
    auto repeat = std::make_unique<DetailRecurrenceEditor>(editorInputs());
    QTest::mouseClick(repeat->endChip(), Qt::LeftButton);
    repeat.reset();
    _picker.answerHeld(QDate(2026, 3, 13));
    QVERIFY(_updates.isEmpty());
}

void TestDetailPropertyEditors::reminderPillsAndHint()
{
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    node.deadline = local_calendar::startOfDay(QDate(2026, 3, 20));
    node.reminderDays = 3;
    put(node);
    _shownId = node.id;
    // Starts with reminder mails off, the state in which the hint has to show.
    _state->settings().features().setEmailTaskReminders(false);
    DetailReminderEditor editor(editorInputs());
    editor.resize(400, 120);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.hint()->isVisible());
    QCOMPARE(editor.pills().size(), 5);

    // With reminder mails off the pills still work: "on the day" stores 0, "none" clears.
    QTest::mouseClick(editor.pills()[1], Qt::LeftButton);
    // Zero is a real value here, a reminder on the day itself, and differs from an empty optional,
    // which means no reminder.
    QCOMPARE(_updates.last().reminderDays, std::optional<qint64>(0));
    editor.refresh();
    QTest::mouseClick(editor.pills()[1], Qt::LeftButton); // already chosen: still a copy
    QCOMPARE(_updates.size(), 2);
    // The first pill is pressed with the space key, so the keyboard way is covered as well as the
    // mouse.
    editor.pills()[0]->setFocus();
    QTest::keyClick(editor.pills()[0], Qt::Key_Space);
    QVERIFY(!_updates.last().reminderDays);

    _state->settings().features().setEmailTaskReminders(true);
    // No refresh() here: the editor has to follow the setting by itself.
    QTRY_VERIFY(!editor.hint()->isVisible());
}

void TestDetailPropertyEditors::effortParentQuestionComesFirst()
{
    // The question depends on the parent: the subtask t1 gets one, while t2, which has no parent,
    // does not.
    Node parent(QStringLiteral("p1"), QStringLiteral("Finanzen"));
    parent.estimateMin = 120;
    Node child(QStringLiteral("t1"), QStringLiteral("Steuer"));
    child.parentId = parent.id;
    child.estimateMin = 30;
    Node alone(QStringLiteral("t2"), QStringLiteral("Alone"));
    put(parent);
    put(child);
    put(alone);

    // Without a parent the copy goes at once.
    _shownId = alone.id;
    DetailEffortMenuRow plain(editorInputs());
    plain.apply(45);
    // Checked without waiting, so with no question to ask the update must arrive within apply()
    // itself.
    QCOMPARE(_updates.size(), 1);
    QVERIFY(_prompter.asked.isEmpty());

    // With one, the question is awaited first.
    _shownId = child.id;
    DetailEffortMenuRow row(editorInputs());
    _prompter.hold = true;
    row.apply(90);
    QCOMPARE(_prompter.asked.size(), 1);
    // The count is still the one update from the first row; the 90 minutes wait for the answer.
    QCOMPARE(_updates.size(), 1);
    _prompter.release();
    QTRY_COMPARE(_updates.size(), 2);
    QCOMPARE(_updates.last().estimateMin, std::optional<qint64>(90));

    // The cross never asks.
    row.setValue(QStringLiteral("1 h 30"));
    row.resize(400, 40);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    clickAtPoint(row.row()->line(), row.row()->clearButtonBox().center());
    // Still the one question from before, while the update count has gone up: clearing bypasses
    // the prompter even though the node has a parent.
    QCOMPARE(_prompter.asked.size(), 1);
    QCOMPARE(_updates.size(), 3);
    QVERIFY(!_updates.last().estimateMin);
}

void TestDetailPropertyEditors::repeatPillsStepsAndEnd()
{
    Node parent(QStringLiteral("p1"), QStringLiteral("Wochenplan"));
    // The parent repeats and the subtask has no rule of its own, so the box about the ancestor
    // shows while the subtask's own settings stay hidden.
    parent.recurrenceFreq = QStringLiteral("weekly");
    Node node(QStringLiteral("t1"), QStringLiteral("Einkaufen"));
    node.parentId = parent.id;
    put(parent);
    put(node);
    _shownId = node.id;
    DetailRecurrenceEditor editor(editorInputs());
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // A subtask of a repeating task learns that it repeats with it.
    QVERIFY(editor.ancestorBox()->isVisible());
    QVERIFY(!editor.recurringPart()->isVisible());

    QTest::mouseClick(editor.frequencyPills()[2], Qt::LeftButton); // weekly
    QCOMPARE(_updates.last().recurrenceFreq, std::optional<QString>(QStringLiteral("weekly")));
    editor.refresh();
    QVERIFY(editor.recurringPart()->isVisible());
    QCOMPARE(editor.intervalLabel()->text(), QStringLiteral("1"));
    // One is the lowest interval, so minus leaves it there; plus then leads to 2.
    QTest::mouseClick(editor.minusButton(), Qt::LeftButton);
    QCOMPARE(_updates.last().recurrenceInterval, 1);
    QTest::mouseClick(editor.plusButton(), Qt::LeftButton);
    QCOMPARE(_updates.last().recurrenceInterval, 2);
    editor.refresh();
    QCOMPARE(editor.intervalLabel()->text(), QStringLiteral("2"));
    QTest::mouseClick(editor.anchorPills()[1], Qt::LeftButton);
    QCOMPARE(_updates.last().recurrenceAnchor, QStringLiteral("completion"));

    _picker.answer = QDate(2026, 6, 30);
    QTest::mouseClick(editor.endChip(), Qt::LeftButton);
    const DatePickRequest asked = _picker.asked.last();
    // The end day may not lie before today. From 11 March 2026 the picker opens 365 days on, at 11
    // March 2027, and reaches 3650 days ahead, to 8 March 2036.
    QCOMPARE(asked.first, editorsNoon.date());
    QCOMPARE(asked.initial, editorsNoon.date().addDays(365));
    QCOMPARE(asked.last, editorsNoon.date().addDays(3650));
    // The refresh brings the stored end day into the chip, and with it the cross that the next
    // click aims at.
    editor.refresh();
    QCOMPARE(editor.endChip()->text(), QStringLiteral("30.6.2026"));
    clickAtPoint(editor.endChip(), editor.endChip()->clearBox().center());
    QVERIFY(!_updates.last().recurrenceUntil);

    QTest::mouseClick(editor.frequencyPills()[0], Qt::LeftButton); // one-off
    QVERIFY(!_updates.last().isRecurring());
    // Choosing one-off ends the repetition but keeps the interval of 2 in the node, so the
    // interval alone does not say whether a task repeats.
    QCOMPARE(_updates.last().recurrenceInterval, 2);
    editor.refresh();
    QVERIFY(!editor.recurringPart()->isVisible());
}

void TestDetailPropertyEditors::panelOpensEditorsOneAtATime()
{
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    // The deadline is for the reminder part further down; the due date is left out on purpose so
    // that the work-on row has to ask.
    node.deadline = local_calendar::startOfDay(QDate(2026, 3, 20));
    DetailSidebar &sidebar = panel(node);
    UiInlineEditRow *work = sidebar.row(QStringLiteral("work"));

    // Without a date the row asks for one first, then shows the editor.
    _picker.answer = QDate(2026, 3, 12);
    QTest::mouseClick(work->line(), Qt::LeftButton);
    QCOMPARE(_picker.asked.size(), 1);
    // With no stored day to open on, the picker starts at today in the fixed clock.
    QCOMPARE(_picker.asked.first().initial, editorsNoon.date());
    QVERIFY(work->isExpanded());
    QCOMPARE(work->editor(), sidebar.workOnEditor());
    QCOMPARE(sidebar.workOnEditor()->chip()->text(), QStringLiteral("12.3.2026"));

    // Opening the repeat editor closes the work-on one; Escape closes it again.
    UiInlineEditRow *repeat = sidebar.row(QStringLiteral("repeat"));
    QTest::mouseClick(repeat->line(), Qt::LeftButton);
    QVERIFY(repeat->isExpanded());
    // Nothing closed this row explicitly: opening another one is enough, as the model keeps a
    // single open editor key.
    QVERIFY(!work->isExpanded());
    QCOMPARE(repeat->editor(), sidebar.recurrenceEditor());
    UiPillButton *weekly = sidebar.recurrenceEditor()->frequencyPills()[2];
    // Escape goes to a pill inside the editor, so the key has to travel from the focused child up
    // to whatever closes the row.
    weekly->setFocus();
    QTest::keyClick(weekly, Qt::Key_Escape);
    QVERIFY(!repeat->isExpanded());
    QVERIFY(!sidebar.model().openEditorKey());

    UiInlineEditRow *reminder = sidebar.row(QStringLiteral("reminder"));
    QTest::mouseClick(reminder->line(), Qt::LeftButton);
    QVERIFY(reminder->isExpanded());
    QTest::mouseClick(sidebar.reminderEditor()->pills()[2], Qt::LeftButton);
    // The board has the edit at once, while the text in the row comes back through the panel's
    // refresh and is therefore polled.
    QCOMPARE(_edits->held(node.id).reminderDays, std::optional<qint64>(1));
    QTRY_COMPARE(reminder->parts().shownValue, QStringLiteral("1 day before"));
    // The refresh after an edit must not collapse the editor the user is working in.
    QVERIFY(reminder->isExpanded());
}

void TestDetailPropertyEditors::panelEffortMenu()
{
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    node.estimateMin = 45;
    DetailSidebar &sidebar = panel(node);
    DetailEffortMenuRow *effort = sidebar.effortRow();
    QCOMPARE(sidebar.row(QStringLiteral("effort")), effort->row());
    QTest::mouseClick(effort->row()->line(), Qt::LeftButton);
    QMenu *menu = effort->menu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->width() >= 200 && menu->width() <= 240);
    // The menu lines up with the point 120 pixels into the row, compared in screen coordinates
    // because a menu is a window of its own.
    QCOMPARE(menu->pos().x(), effort->row()->mapToGlobal(QPoint(120, 0)).x());
    // Every entry shows across the menu, the preset in effect among them.
    for (QAction *action : menu->actions()) {
        // The unchecked cast relies on each entry being a QWidgetAction. A plain action or
        // separator added to this menu would make it undefined behaviour.
        QWidget *entry = static_cast<QWidgetAction *>(action)->defaultWidget();
        QVERIFY2(entry->isVisible() && entry->width() > 150, qPrintable(action->text()));
    }
    QLineEdit *field = effort->customEntry()->field();
    // The 45 minutes in effect are not filled into the custom field, so typing starts from
    // nothing.
    QVERIFY(field->text().isEmpty());

    // A refused text keeps the menu open with the text as typed.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(menu->isVisible());
    QCOMPARE(field->text(), QStringLiteral("abc"));
    // The refused text must not reach the board, not even as an unchanged copy.
    QVERIFY(_edits->none());

    field->clear();
    QTest::keyClicks(field, QStringLiteral("90"));
    QTest::keyClick(field, Qt::Key_Return);
    // The row's menu() turns null once the menu has closed. The old pointer may be dangling from
    // here on, so it is fetched again after reopening.
    QTRY_VERIFY(!effort->menu());
    QCOMPARE(_edits->count(), 1);
    // The typed 90 is read as minutes and comes back in the row as "1 h 30".
    QCOMPARE(_edits->held(node.id).estimateMin, std::optional<qint64>(90));
    QTRY_COMPARE(sidebar.row(QStringLiteral("effort"))->parts().shownValue,
                 QStringLiteral("1 h 30"));

    // A preset from the reopened menu; "no effort" is offered now that there is one.
    QTest::mouseClick(sidebar.effortRow()->row()->line(), Qt::LeftButton);
    menu = sidebar.effortRow()->menu();
    QVERIFY(menu);
    QStringList entries;
    for (QAction *action : menu->actions())
        entries.append(action->text());
    QCOMPARE(entries.last(), QStringLiteral("No effort"));
    // After the custom 90 was stored, the reopened field is empty again.
    QCOMPARE(sidebar.effortRow()->customEntry()->field()->text(), QString());
    // The loop walks a list taken before the first trigger, so changes to the menu's own actions
    // do not disturb it. The "2 h" preset must store 120 minutes.
    for (QAction *action : menu->actions())
        if (action->text() == QLatin1String("2 h"))
            action->trigger();
    QCOMPARE(_edits->held(node.id).estimateMin, std::optional<qint64>(120));
    menu->close();
}

WEXO_WIDGET_TEST_MAIN(TestDetailPropertyEditors)
#include "tst_detail_property_editors.moc"
