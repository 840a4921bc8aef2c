// The create window as a user meets it: where the card sits, dragging it, the barrier, the keys
// that create from anywhere in the form, and the rows the form shows.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "capture/create_mode_switch.h"
#include "detail/create_header_block.h"
#include "detail/create_node_form.h"
#include "detail/create_node_modal.h"
#include "editing/ui_inline_edit_row.h"
#include "fake_date_picker.h"
#include "fed_kit_look.h"
#include "framing/ui_dialog_footer.h"
#include "note_text/description/description_editor_field.h"
#include "note_text/description/description_reading_view.h"
#include "note_text/description/rich_description_field.h"
#include "settings/store/settings_store.h"
#include "test_zones.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

// Opens the create window inside a bare host widget and works it with real mouse and key events,
// then reads back the card's rectangle, the form's rows and the nodes it made. Each test goes
// through open(), which builds a fresh host and modal and wires creation and closing to the list
// and the counter the tests check. Some tests skip the mouse and change the draft through the
// form's controller, so that the form has to follow the model. Layout settles in the event loop,
// so sizes that depend on it are polled and not read at once.
class TestCreateNodeModal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cardGeometry_data();
    void cardGeometry();
    void barrierOpacity();
    void dragMovesTheCardAndReopeningCentresIt();
    void barrierClosesAndCreationCloses();
    void commandEnterCreatesFromAnywhere_data();
    void commandEnterCreatesFromAnywhere();
    void rowsFollowTheKind();
    void workOnRowPicksFirst();
    void topBarWithoutSwitchNamesTheParent();
    void goalFormKeepsItsFooterInSight_data();
    void goalFormKeepsItsFooterInSight();
    void noteCardGrowsWhileTheCaretStaysInSight_data();
    void noteCardGrowsWhileTheCaretStaysInSight();
    void rowLabelsFitAtTheLargestScale();

private:
    CreateNodeModal &open(CreateNodeModal::Inputs inputs = {}, bool withSwitch = true,
                          QSize window = {1280, 800});

    // Declared and built in the order of dependence: clock, state, look, host. cleanup() takes
    // them down in reverse.
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _host;
    // Not owned here: the modal is a child of _host and is deleted with it.
    CreateNodeModal *_modal = nullptr;
    // A plain member that init() does not reset, so what one test sets or records in it can still
    // be there in the next.
    FakeDatePicker _picker;
    QList<Node> _created;
    int _closes = 0;
};

void TestCreateNodeModal::init()
{
    // The clock is pinned before the state is built, so that nothing in the state sees the real
    // time. The days the tests pick, 14, 15 and 20 March 2025, all lie after this one.
    _clock =
        std::make_unique<ScopedClock>(QDateTime(QDate(2025, 3, 12), QTime(9, 30), berlin), berlin);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    // QTest runs every test function on the same object, so the list and the counter have to be
    // emptied by hand.
    _created.clear();
    _closes = 0;
}

void TestCreateNodeModal::cleanup()
{
    // The widgets go first, because the modal works on stores that belong to _state. The clock
    // goes last, so time stays pinned while the rest is torn down.
    _host.reset();
    _modal = nullptr;
    _look.reset();
    _state.reset();
    _clock.reset();
}

CreateNodeModal &TestCreateNodeModal::open(CreateNodeModal::Inputs inputs, bool withSwitch,
                                           QSize window)
{
    // Assigning a new host deletes the previous one together with its modal. A test may therefore
    // call open() twice, but references from the first call are dead afterwards.
    _host = std::make_unique<QWidget>();
    _host->resize(window);
    // These two callbacks replace whatever the caller put into the inputs. Closing is merely
    // counted: the modal object stays alive after it has asked to close, and a test can go on
    // reading it.
    inputs.onCreate = [this](const Node &node) { _created.append(node); };
    inputs.onClose = [this] { ++_closes; };
    // The switch is turned on by the callback being set; its body is never needed here, so it is
    // empty.
    if (withSwitch)
        inputs.onSwitchToQuickCapture = [](const Node &) {};
    _modal = new CreateNodeModal(DetailStores::of(*_state), std::move(inputs), _host.get());
    _modal->form()->setDatePicker(&_picker);
    _host->show();
    QApplication::setActiveWindow(_host.get());
    // QVERIFY and QTRY_COMPARE leave the function with a bare return, which does not compile in
    // one that returns a reference. The lambda takes that return; a failure is recorded, but
    // open() itself carries on.
    [&] { QVERIFY(QTest::qWaitForWindowActive(_host.get())); }();
    // Waits until the title field has the focus, so that keys typed by the test do not race with
    // the window's own focusing.
    [&] { QTRY_COMPARE(QApplication::focusWidget(), _modal->form()->header()->titleField()); }();
    return *_modal;
}

void TestCreateNodeModal::cardGeometry_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("withSwitch");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("maxHeight");
    // With the switch the top is 16 % of the window height: 800 gives 128, and 800 - 128 - 16
    // leaves 656 for the card. Without it, 16 stay free above and below: 800 - 32 = 768.
    QTest::newRow("1280x800 with switch") << QSize(1280, 800) << true << 600 << 128 << 656;
    QTest::newRow("1280x800 without") << QSize(1280, 800) << false << 500 << 16 << 768;
    // A margin of 16 on each side: 480 - 32 = 448, less than the usual 600.
    QTest::newRow("480 wide") << QSize(480, 800) << true << 448 << 128 << 656;
    // Below some width the margin rule no longer holds: the expected width is 500, not 440 - 32 =
    // 408.
    QTest::newRow("440 wide") << QSize(440, 800) << true << 500 << 128 << 656;
    QTest::newRow("440 wide without") << QSize(440, 800) << false << 500 << 16 << 768;
    // The top is still 16 %, 48 of 300, but the height limit is a fixed 720 instead of the 236 the
    // subtraction would give.
    QTest::newRow("300 high") << QSize(1280, 300) << true << 600 << 48 << 720;
    // 16 % of 1200 would be 192; the top stops at 160, which leaves 1200 - 160 - 16 = 1024.
    QTest::newRow("tall window") << QSize(1280, 1200) << true << 600 << 160 << 1024;
}

void TestCreateNodeModal::cardGeometry()
{
    QFETCH(QSize, window);
    QFETCH(bool, withSwitch);
    QFETCH(int, width);
    QFETCH(int, top);
    QFETCH(int, maxHeight);
    const CreateNodeModal::CardGeometry g = CreateNodeModal::cardGeometry(window, withSwitch);
    QCOMPARE(g.width, width);
    QCOMPARE(g.top, top);
    QCOMPARE(g.maxHeight, maxHeight);
    QCOMPARE(g.centred, !withSwitch);
}

void TestCreateNodeModal::barrierOpacity()
{
    // The second flag takes 0.05 off in both pairs, and the first one decides the level.
    QCOMPARE(CreateNodeModal::barrierOpacity(true, true), 0.45);
    QCOMPARE(CreateNodeModal::barrierOpacity(true, false), 0.5);
    QCOMPARE(CreateNodeModal::barrierOpacity(false, true), 0.2);
    QCOMPARE(CreateNodeModal::barrierOpacity(false, false), 0.25);
}

void TestCreateNodeModal::dragMovesTheCardAndReopeningCentresIt()
{
    CreateNodeModal &modal = open({}, false);
    // Kept by value, because the second open() below deletes this modal.
    const QRect start = modal.cardRect();
    // Without the switch the card is centred both ways.
    QVERIFY(qAbs(start.center().x() - _host->width() / 2) <= 1);
    QVERIFY(qAbs(start.center().y() - _host->height() / 2) <= 1);
    QWidget *bar = modal.form()->topBar();
    const QPoint from = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // A move during a drag: no button caused the event, but the left one is reported as held. The
    // global position is worked out before the card moves, so it is exactly 40 right and 25 up
    // from the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, -25)),
                     QPointF(bar->mapToGlobal(from + QPoint(40, -25))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // By now the bar has moved with the card, so this local point lies a further (40, -25) away on
    // the screen. The comparison below thus also shows that the release itself does not shift the
    // card.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(40, -25));
    QCOMPARE(modal.cardRect().topLeft(), start.topLeft() + QPoint(40, -25));

    CreateNodeModal &again = open({}, false);
    QCOMPARE(again.cardRect(), start);
}

void TestCreateNodeModal::barrierClosesAndCreationCloses()
{
    CreateNodeModal &modal = open();
    // The click is sent to the modal and not to the form lying at that point, so the modal has to
    // tell card from barrier by position. The centre of the card must not close it.
    QTest::mouseClick(&modal, Qt::LeftButton, {}, modal.cardRect().center());
    QCOMPARE(_closes, 0);
    // The card is 600 wide in a window of 1280 and starts at 128 from the top, so (4, 4) is well
    // outside it.
    QTest::mouseClick(&modal, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(_closes, 1);
    QVERIFY(_created.isEmpty());

    CreateNodeModal &second = open();
    QTest::keyClicks(second.form()->header()->titleField(), QStringLiteral("Book flights"));
    QTest::mouseClick(second.form()->footer()->primaryButton(), Qt::LeftButton);
    QCOMPARE(_created.size(), 1);
    QCOMPARE(_created.first().title, QStringLiteral("Book flights"));
    // The counter runs on across both windows: one close from the barrier, one from the creation.
    QCOMPARE(_closes, 2);
}

void TestCreateNodeModal::commandEnterCreatesFromAnywhere_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("created");
    QTest::newRow("title ctrl") << "title" << int(Qt::ControlModifier) << 1;
    QTest::newRow("title meta") << "title" << int(Qt::MetaModifier) << 1;
    QTest::newRow("description ctrl") << "description" << int(Qt::ControlModifier) << 1;
    QTest::newRow("link ctrl") << "link" << int(Qt::ControlModifier) << 1;
    QTest::newRow("link plain enter breaks the line") << "link" << int(Qt::NoModifier) << 0;
    // Ctrl must stand without Shift: the modifiers are not merely searched for Ctrl.
    QTest::newRow("ctrl shift is no submit")
        << "title" << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
}

void TestCreateNodeModal::commandEnterCreatesFromAnywhere()
{
    QFETCH(QString, where);
    QFETCH(int, modifiers);
    QFETCH(int, created);
    CreateNodeModal::Inputs inputs;
    // The facet has to be in the inputs before open(), since the form is built from them.
    if (where == QLatin1String("link"))
        inputs.fixedFacet = QStringLiteral("link");
    CreateNodeModal &modal = open(inputs, false);
    CreateNodeForm *form = modal.form();
    QTest::keyClicks(form->header()->titleField(), QStringLiteral("Anything"));
    QWidget *target = form->header()->titleField();
    if (where == QLatin1String("description")) {
        // The description starts as a reading view and becomes an editor on a click. The editor is
        // fetched after the form reports editing, so that the keys go to the right widget.
        QTest::mouseClick(form->description()->readingView(), Qt::LeftButton);
        QTRY_VERIFY(form->description()->isEditing());
        target = form->description()->editor();
    } else if (where == QLatin1String("link")) {
        target = form->linkField();
        QTest::keyClicks(target, QStringLiteral("example.org"));
    }
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    // Read without waiting: the node has to be handed over while the key press is still being
    // handled.
    QCOMPARE(_created.size(), created);
    if (where == QLatin1String("link") && created == 0)
        QCOMPARE(form->linkField()->toPlainText(), QStringLiteral("example.org\n"));
}

void TestCreateNodeModal::rowsFollowTheKind()
{
    CreateNodeModal &modal = open({}, false);
    CreateNodeForm *form = modal.form();
    // The key doubles as the failure message, so a missing row is named.
    for (const char *key : {"work", "deadline", "effort", "repeat"})
        QVERIFY2(form->row(QString::fromLatin1(key)), key);
    // row() gives null for a row the form does not show. The reminder appears once there is a
    // deadline, as checked a few lines down.
    QVERIFY(!form->row(QStringLiteral("reminder")));
    QVERIFY(!form->row(QStringLiteral("goal_mode")));
    QCOMPARE(form->row(QStringLiteral("effort"))->parts().shownValue, QStringLiteral("30 min"));
    form->controller().deadlinePicked(QDate(2025, 3, 20));
    QVERIFY(form->row(QStringLiteral("reminder")));
    // update() takes a whole draft, so the new kind is put onto a copy of the current one and the
    // other values stay.
    form->controller().update(
        CreateFormController::withKind(form->controller().draft(), QStringLiteral("goal")));
    QVERIFY(form->row(QStringLiteral("goal_window")));
    QVERIFY(form->row(QStringLiteral("goal_mode")));
    form->controller().toggle(CreateFormController::goalModeKey);
    QVERIFY(form->row(QStringLiteral("goal_mode"))->isExpanded());
    QVERIFY(form->description()->isVisible());
}

void TestCreateNodeModal::workOnRowPicksFirst()
{
    CreateNodeModal &modal = open({}, false);
    CreateNodeForm *form = modal.form();
    UiInlineEditRow *work = form->row(QStringLiteral("work"));
    // std::nullopt stands for a picker closed without a choice: it was asked once, but the row
    // stays shut and no day is stored.
    _picker.answer = std::nullopt;
    QTest::mouseClick(work->line(), Qt::LeftButton);
    QCOMPARE(_picker.asked.size(), 1);
    QVERIFY(!work->isExpanded());
    _picker.answer = QDate(2025, 3, 14);
    QTest::mouseClick(work->line(), Qt::LeftButton);
    QVERIFY(work->isExpanded());
    QVERIFY(form->controller().draft().dueDate);

    // A day that comes back after the window closed changes nothing.
    form->controller().clearWorkOn();
    _picker.hold = true;
    QTest::mouseClick(work->line(), Qt::LeftButton);
    modal.dismiss();
    _picker.answerHeld(QDate(2025, 3, 15));
    QCOMPARE(form->controller().draft().dueDate, std::nullopt);
}

void TestCreateNodeModal::topBarWithoutSwitchNamesTheParent()
{
    CreateNodeModal::Inputs inputs;
    inputs.parent = Node(QStringLiteral("p"), QStringLiteral("Move house"));
    inputs.fixedFacet = QStringLiteral("note");
    CreateNodeModal &modal = open(inputs, false);
    CreateNodeForm *form = modal.form();
    QVERIFY(!form->modeSwitch());
    QCOMPARE(form->heading()->text(), QStringLiteral("New note"));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("createParentTitle"))->text(),
             QStringLiteral("Move house"));
    // The kind is fixed to a note, so there is nothing to choose, and a note has no work-on row.
    QVERIFY(!form->header()->kindChip());
    QVERIFY(!form->row(QStringLiteral("work")));
}

void TestCreateNodeModal::goalFormKeepsItsFooterInSight_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("withSwitch");
    QTest::newRow("1440x900") << QSize(1440, 900) << true;
    QTest::newRow("1100x720") << QSize(1100, 720) << true;
    QTest::newRow("1100x720 under a parent") << QSize(1100, 720) << false;
}

void TestCreateNodeModal::goalFormKeepsItsFooterInSight()
{
    QFETCH(QSize, window);
    QFETCH(bool, withSwitch);
    CreateNodeModal &modal = open({}, withSwitch, window);
    CreateNodeForm *form = modal.form();
    // What a user sees of the footer: inside the card and not cut away by the card's corners.
    const auto footerInSight = [&] {
        QWidget *create = form->footer()->primaryButton();
        const QRect inForm(create->mapTo(form, QPoint(0, 0)), create->size());
        const QRect inModal(create->mapTo(&modal, QPoint(0, 0)), create->size());
        const QRegion shown = form->mask().isEmpty() ? QRegion(form->rect()) : form->mask();
        return create->isVisible() && modal.cardRect().contains(inModal) &&
               QRegion(inForm).subtracted(shown).isEmpty() &&
               modal.cardRect().bottom() < window.height();
    };
    QVERIFY(footerInSight());
    // Measured before anything is opened; the card has to return to exactly this height at the
    // end.
    const int taskHeight = modal.cardRect().height();

    // The goal's rows and its open measurement grow the card; the footer stays in sight.
    form->controller().update(
        CreateFormController::withKind(form->controller().draft(), QStringLiteral("goal")));
    form->controller().toggle(CreateFormController::goalModeKey);
    form->controller().setGoalMode(QStringLiteral("metric"));
    // The card grows with the form up to what the window allows; beyond it the body scrolls.
    const CreateNodeModal::CardGeometry g = CreateNodeModal::cardGeometry(window, withSwitch);
    // The height follows once the layout has run, so it is polled. With a limit of 656, for
    // example, a form that wants 700 gets 656, and the rest has to scroll.
    QTRY_COMPARE(modal.cardRect().height(), std::min(form->wantedHeight(), g.maxHeight));
    QVERIFY(modal.cardRect().height() >= taskHeight);
    QTRY_VERIFY(footerInSight());
    if (form->wantedHeight() > g.maxHeight)
        QTRY_VERIFY(form->findChild<QScrollArea *>()->verticalScrollBar()->maximum() > 0);

    // And back: closing the row and returning to a task.
    form->controller().toggle(CreateFormController::goalModeKey);
    form->controller().update(
        CreateFormController::withKind(form->controller().draft(), QStringLiteral("task")));
    QTRY_COMPARE(modal.cardRect().height(), taskHeight);
    QVERIFY(footerInSight());
}

void TestCreateNodeModal::noteCardGrowsWhileTheCaretStaysInSight_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("1440x900") << QSize(1440, 900) << false;
    QTest::newRow("1100x720") << QSize(1100, 720) << false;
    // Typed faster than the window lays itself out, as a quick typist does.
    QTest::newRow("1440x900 typed at once") << QSize(1440, 900) << true;
    QTest::newRow("1100x720 typed at once") << QSize(1100, 720) << true;
}

void TestCreateNodeModal::noteCardGrowsWhileTheCaretStaysInSight()
{
    QFETCH(QSize, window);
    QFETCH(bool, atOnce);
    CreateNodeModal::Inputs inputs;
    inputs.parent = Node(QStringLiteral("p"), QStringLiteral("Move house"));
    inputs.fixedFacet = QStringLiteral("note");
    CreateNodeModal &modal = open(inputs, false, window);
    CreateNodeForm *form = modal.form();
    // A click into the reading view opens the editor; the focus is awaited, since the typing below
    // goes straight to the text edit.
    QTest::mouseClick(form->description()->readingView(), Qt::LeftButton, {}, QPoint(30, 10));
    QTextEdit *edit = form->description()->editor()->textEdit();
    QTRY_VERIFY(edit->hasFocus());
    const int before = modal.cardRect().height();
    const CreateNodeModal::CardGeometry g = CreateNodeModal::cardGeometry(window, false);
    // Where the caret is, seen from the window: inside the editor's visible part, inside the
    // card and above the footer; and the form fills the card it grew.
    const auto caretInSight = [&] {
        const QRect caret = edit->cursorRect();
        const QRect inModal(edit->viewport()->mapTo(&modal, caret.topLeft()), caret.size());
        const int footerTop = form->footer()->mapTo(&modal, QPoint(0, 0)).y();
        const QRect formInModal(form->mapTo(&modal, QPoint(0, 0)), form->size());
        return edit->viewport()->rect().contains(caret) && modal.cardRect().contains(inModal) &&
               inModal.bottom() <= footerTop && formInModal == modal.cardRect();
    };
    for (int line = 1; line <= 40; ++line) {
        QTest::keyClicks(edit, QStringLiteral("Packing list, line %1").arg(line));
        QTest::keyClick(edit, Qt::Key_Return);
        // Waiting here runs the event loop and lets the layout catch up after each line. The rows
        // typed at once skip it, so all 40 lines are in before the caret is first looked at.
        if (!atOnce)
            QTRY_VERIFY2(caretInSight(), qPrintable(QStringLiteral("line %1").arg(line)));
    }
    QTRY_VERIFY(caretInSight());
    // And it stays there once every pending layout and scroll has run.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(caretInSight());
    // The card grew as far as the window lets it, and no further.
    QTRY_COMPARE(modal.cardRect().height(), g.maxHeight);
    QVERIFY(modal.cardRect().height() > before);
    QVERIFY(modal.cardRect().bottom() < window.height());
}

// At 135 % in German on the smallest window, every row's label is written whole.
void TestCreateNodeModal::rowLabelsFitAtTheLargestScale()
{
    // The settings are changed before open(), so the rows are built and measured in German at 135
    // %. init() makes a new state for each test, so the change does not carry over.
    _state->settings().setLanguage(QStringLiteral("de"));
    _state->settings().setUiScale(1.35);
    _state->settings().flushChanges();
    CreateNodeModal &modal = open({}, true, QSize(1100, 720));
    QCoreApplication::processEvents();
    int checked = 0;
    for (UiInlineEditRow *row : modal.findChildren<UiInlineEditRow *>()) {
        if (!row->isVisible())
            continue;
        ++checked;
        // The width is measured with the row's own label font, so it already contains the scale.
        const qreal text = QFontMetricsF(row->labelFont()).horizontalAdvance(row->label());
        QVERIFY2(row->labelBox().width() >= text, qPrintable(row->label()));
        // Leaves at least 60 to the right of the label: one that ends at 200 needs a line of 260.
        QVERIFY2(row->labelBox().right() + 60 <= row->line()->width(), qPrintable(row->label()));
    }
    // Keeps the test from passing with no visible rows, where the loop would check nothing.
    QVERIFY(checked >= 3);
}

WEXO_WIDGET_TEST_MAIN(TestCreateNodeModal)
#include "tst_create_node_modal.moc"
