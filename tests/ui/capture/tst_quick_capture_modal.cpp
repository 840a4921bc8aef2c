// The quick-capture window as a user meets it: typing, the chips, the keys, the barrier.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "await_task.h"
#include "board/store/board_store.h"
#include "capture/capture_chip_button.h"
#include "capture/create_mode_switch.h"
#include "capture/quick_capture_line.h"
#include "capture/quick_capture_modal.h"
#include "fake_date_picker.h"
#include "fed_kit_look.h"
#include "framing/ui_ghost_icon_button.h"
#include "framing/ui_modal_card.h"
#include "selection/ui_priority_stars_inline.h"
#include "selection/ui_segmented_track.h"
#include "settings/store/settings_store.h"
#include "test_zones.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using test_support::awaitTask;

namespace {

// Sends the click straight to the given widget, so the point is in that widget's own coordinates,
// rounded to whole pixels.
void clickAt(QWidget *widget, QPointF point)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point.toPoint());
}

} // namespace

// Each test opens the window through open(), acts on it with keys and clicks, and then reads
// either the window's own controls or what its callbacks left in _created, _switched and _closes.
// QTest runs init() and cleanup() around every test function and every data row, so no row sees
// the records of another.
class TestQuickCaptureModal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardGeometry_data();
    void cardGeometry();
    void cardSitsWhereTheGeometrySays();
    void typingColoursTheWordsAndFillsTheChips();
    void enterAddsAndWaitsForTheNext();
    void starsControlOverridesTypedStars();
    void dateMenuChoiceShowsOnTheChip();
    void shiftEnterOpensTheDetails();
    void tabPicksASuggestionOnlyWhileOneShows();
    void windowKeys_data();
    void windowKeys();
    void closesFromTheBarrierNotFromTheCard_data();
    void closesFromTheBarrierNotFromTheCard();
    void formSegment();
    void pastedLineBreaksBecomeBlanks();
    void footerIsWholeAtTheLargestScale();

private:
    QuickCaptureModal &open(bool withForm = true, std::optional<Node> draft = std::nullopt);

    // Keeps the fixed time in force from init() to cleanup(), so that "morgen" means the same date
    // on every run.
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<QWidget> _host;
    // Not owned here: the host is its parent and deletes it. The pointer is good until the host is
    // reset or open() is called again.
    QuickCaptureModal *_modal = nullptr;
    // init() does not reset it, so an answer or a recorded question stays for the tests that run
    // later on the same object.
    FakeDatePicker _picker;
    // Filled by the onCreate callback, one node for each entry added.
    QList<Node> _created;
    // Filled by onSwitchToForm, and only when open() was asked for a window with the form.
    QList<Node> _switched;
    int _closes = 0;
};

void TestQuickCaptureModal::init()
{
    // Today is 12 March 2025 in Berlin for every test, which makes tomorrow 13 March. The clock is
    // set before the state is built, so nothing in the state starts out on the real time.
    _clock =
        std::make_unique<ScopedClock>(QDateTime(QDate(2025, 3, 12), QTime(9, 30), berlin), berlin);
    _state = std::make_unique<AppState>(AppStateOptions{});
    // The expected labels, such as "Datum", "Morgen" and "Aufgabe", are the German ones.
    _state->settings().setLanguage(QStringLiteral("de"));
    // One test object serves all the rows, so the records of the row before have to go.
    _created.clear();
    _switched.clear();
    _closes = 0;
}

void TestQuickCaptureModal::cleanup()
{
    // The order matters: deleting the host deletes the window, which was built on the board,
    // filters and settings of the state. The state therefore goes after it, and the clock last.
    _host.reset();
    _modal = nullptr;
    _state.reset();
    _clock.reset();
}

// Builds a new host with the window as its child and comes back once the line has the focus, so
// that a test can type at once. A second call in the same test replaces host and window but keeps
// what the callbacks recorded; see formSegment().
QuickCaptureModal &TestQuickCaptureModal::open(bool withForm, std::optional<Node> draft)
{
    _host = std::make_unique<QWidget>();
    _host->resize(1280, 800);
    QuickCaptureModal::Inputs inputs;
    inputs.onCreate = [this](const Node &node) { _created.append(node); };
    inputs.onClose = [this] { ++_closes; };
    // Without the form the callback stays empty, which is the case formSegment() tries in its
    // second round.
    if (withForm)
        inputs.onSwitchToForm = [this](const Node &node) { _switched.append(node); };
    _modal = new QuickCaptureModal(_state->board(), _state->filters(), _state->settings(), inputs,
                                   std::move(draft), _host.get());
    _modal->setDatePicker(_picker);
    _host->show();
    // QApplication::focusWidget() reports a widget only in the active window, so the focus checks
    // depend on this.
    QApplication::setActiveWindow(_host.get());
    // QVERIFY and QTRY_COMPARE leave their function with a bare return, which does not compile in
    // a function that returns a reference. Inside a lambda they do, but a failure then ends only
    // the lambda: it is recorded and open() goes on.
    [&] { QVERIFY(QTest::qWaitForWindowActive(_host.get())); }();
    [&] { QTRY_COMPARE(QApplication::focusWidget(), _modal->line()); }();
    return *_modal;
}

// The rows fit three sums: the width is W - 32 but at most 600, the top is 16 % of the height held
// between 16 and 160, and the greatest height is H - 64. For 1280 x 800 that gives 600, 128 and
// 736.
void TestQuickCaptureModal::cardGeometry_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("maxHeight");
    QTest::newRow("1280 x 800") << QSize(1280, 800) << 600 << 128 << 736;
    QTest::newRow("narrow: W - 32") << QSize(480, 800) << 448 << 128 << 736;
    QTest::newRow("at 352 the lower bound") << QSize(352, 600) << 320 << 96 << 536;
    QTest::newRow("below 352 still W - 32") << QSize(340, 600) << 308 << 96 << 536;
    // 16 % of 80 would be 12.8, so the lower bound of 16 applies; 80 - 64 leaves 16 for the
    // height.
    QTest::newRow("low: top at least 16") << QSize(1280, 80) << 600 << 16 << 16;
    // 16 % of 2000 would be 320, so the upper bound of 160 applies.
    QTest::newRow("tall: top at most 160") << QSize(1280, 2000) << 600 << 160 << 1936;
}

void TestQuickCaptureModal::cardGeometry()
{
    QFETCH(QSize, window);
    QFETCH(int, width);
    QFETCH(int, top);
    QFETCH(int, maxHeight);
    // The geometry depends on the window size alone, so no window is opened here.
    const QuickCaptureModal::CardGeometry g = QuickCaptureModal::cardGeometry(window);
    QCOMPARE(g.width, width);
    QCOMPARE(g.top, top);
    QCOMPARE(g.maxHeight, maxHeight);
}

void TestQuickCaptureModal::cardSitsWhereTheGeometrySays()
{
    QuickCaptureModal &modal = open();
    // The window covers its whole host; the card is only a part of it, and the rest is the
    // barrier.
    QCOMPARE(modal.geometry(), _host->rect());
    // The card is centred: (1280 - 600) / 2 = 340.
    QCOMPARE(modal.cardRect().topLeft(), QPoint(340, 128));
    QCOMPARE(modal.cardRect().width(), 600);
    // The window follows its layer.
    _host->resize(480, 600);
    QTRY_COMPARE(modal.size(), QSize(480, 600));
    // The narrow window leaves 480 - 32 = 448 for the card, so 16 remain on each side, and the top
    // is 16 % of 600.
    QCOMPARE(modal.cardRect().topLeft(), QPoint(16, 96));
    QCOMPARE(modal.cardRect().width(), 448);
}

void TestQuickCaptureModal::typingColoursTheWordsAndFillsTheChips()
{
    QuickCaptureModal &modal = open();
    QCOMPARE(modal.dateChip()->label(), QStringLiteral("Datum"));
    QVERIFY(!modal.dateChip()->isActive());
    QTest::keyClicks(modal.line(), QStringLiteral("Steuer machen morgen 30m !!"));

    // The colours are extra formats on the text layout, not part of the document's text. Words
    // without a colour have no entry, so five typed words give three formats.
    const QList<QTextLayout::FormatRange> formats =
        modal.line()->document()->firstBlock().layout()->formats();
    QCOMPARE(formats.size(), 3);
    const QColor accent = QColor::fromRgba(_state->settings().primaryAccentColor());
    // "Steuer machen " takes 14 characters, "morgen" and its blank 7 more, "30m" and its blank
    // another 4: the starts are 14, 21 and 25.
    QCOMPARE(formats[0].start, 14); // morgen
    QCOMPARE(formats[0].format.foreground().color(), accent);
    QCOMPARE(formats[1].start, 21); // 30m
    QCOMPARE(formats[1].format.foreground().color(), accent);
    QCOMPARE(formats[2].start, 25); // !!
    QCOMPARE(formats[2].format.foreground().color(),
             QColor::fromRgba(_state->settings().warningColor()));

    QCOMPARE(modal.dateChip()->label(), QStringLiteral("Morgen"));
    QVERIFY(modal.dateChip()->isActive());
    QCOMPARE(modal.effortChip()->label(), QStringLiteral("30 min"));
    QVERIFY(modal.effortChip()->isActive());
    // Nothing typed names a kind, so the chip shows the task.
    QCOMPARE(modal.kindChip()->label(), QStringLiteral("Aufgabe"));
    // The left side shows the syntax help until an entry is added; after that it shows the count,
    // as the next test checks.
    QCOMPARE(modal.footerLeftText(),
             AppTranslations::t(QStringLiteral("quick_capture_syntax"), true));
    QCOMPARE(modal.footerRightText(),
             QStringLiteral("↵ erfassen · Strg+↵ erfassen und schließen · ⇧↵ Details"));
}

void TestQuickCaptureModal::enterAddsAndWaitsForTheNext()
{
    QuickCaptureModal &modal = open();
    QTest::keyClicks(modal.line(), QStringLiteral("Steuer machen morgen 30m !!"));
    QTest::keyClick(modal.line(), Qt::Key_Return);

    QCOMPARE(_created.size(), 1);
    const Node &node = _created.first();
    // The words that were read as date, effort and stars are gone from the title.
    QCOMPARE(node.title, QStringLiteral("Steuer machen"));
    QCOMPARE(node.status, QStringLiteral("open"));
    // The due date is the start of the day after the fixed today, without the clock's 9:30.
    QCOMPARE(node.dueDate, std::optional(QDateTime(QDate(2025, 3, 13), QTime(0, 0), berlin)));
    QCOMPARE(node.estimateMin, std::optional<qint64>(30));
    QCOMPARE(node.stars, 2);
    // A plain Enter keeps the window open, empties the line, resets the chips and leaves the focus
    // where it was, ready for the next entry.
    QCOMPARE(_closes, 0);
    QVERIFY(modal.isVisible());
    QCOMPARE(modal.line()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), modal.line());
    QCOMPARE(modal.footerLeftText(), QStringLiteral("1 erfasst"));
    QCOMPARE(modal.dateChip()->label(), QStringLiteral("Datum"));

    // An empty Enter after an entry closes.
    QTest::keyClick(modal.line(), Qt::Key_Return);
    // The line is empty now, so the same key closes the window and creates no second node.
    QCOMPARE(_closes, 1);
    QCOMPARE(_created.size(), 1);
}

void TestQuickCaptureModal::starsControlOverridesTypedStars()
{
    QuickCaptureModal &modal = open();
    QTest::keyClicks(modal.line(), QStringLiteral("Miete zahlen !!"));
    UiPriorityStarsInline *stars = modal.starsControl();
    // The second star shows filled: tapping it clears the stars.
    clickAt(stars, stars->starBox(2).center());
    // The tap takes the typed "!!" out of the line, so text and control cannot disagree. The blank
    // before it stays.
    QCOMPARE(modal.line()->text(), QStringLiteral("Miete zahlen "));
    QCOMPARE(modal.controller().effective().stars, 0);
    clickAt(stars, stars->starBox(1).center());
    // This star comes from the control alone, as the line holds no "!" any more.
    QCOMPARE(modal.controller().effective().stars, 1);
    QCOMPARE(QApplication::focusWidget(), modal.line());
    QTest::keyClick(modal.line(), Qt::Key_Return);
    // The star set by tapping reaches the created node.
    QCOMPARE(_created.first().stars, 1);
}

void TestQuickCaptureModal::dateMenuChoiceShowsOnTheChip()
{
    QuickCaptureModal &modal = open();
    QTest::keyClicks(modal.line(), QStringLiteral("Zahnarzt"));
    // Opens the chip's menu with a real click and triggers the entry whose data is the given
    // value. A failed check in here leaves only the lambda, not the test.
    const auto choose = [&](const QString &value) {
        clickAt(modal.dateChip(), QRectF(modal.dateChip()->rect()).center());
        // The menu is read right after the click, so opening it must not block until a choice is
        // made.
        QMenu *menu = modal.dateChip()->openMenu();
        QVERIFY(menu);
        QStringList values;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                values.append(action->data().toString());
        // Without this check an unknown value would trigger nothing and pass unseen; on failure
        // the message lists the values on offer.
        QVERIFY2(values.contains(value), qPrintable(values.join(u',')));
        for (QAction *action : menu->actions())
            if (action->data().toString() == value)
                action->trigger();
        menu->close();
    };
    choose(QStringLiteral("tomorrow"));
    QCOMPARE(modal.dateChip()->label(), QStringLiteral("Morgen"));
    // The answer has to be in place before "pick" is chosen, since that choice asks the picker.
    _picker.answer = QDate(2025, 3, 20);
    choose(QStringLiteral("pick"));
    QCOMPARE(_picker.asked.size(), 1);
    // The picker starts at the date chosen before, tomorrow, and not at today.
    QCOMPARE(_picker.asked[0].initial, QDate(2025, 3, 13));
    QCOMPARE(modal.dateChip()->label(), QStringLiteral("20. Mär"));
    // "none" takes the picked date away again, and the chip goes back to its plain label.
    choose(QStringLiteral("none"));
    QCOMPARE(modal.dateChip()->label(), QStringLiteral("Datum"));
    QCOMPARE(QApplication::focusWidget(), modal.line());
}

void TestQuickCaptureModal::shiftEnterOpensTheDetails()
{
    QuickCaptureModal &modal = open();
    QTest::keyClicks(modal.line(), QStringLiteral("Umzug"));
    QVERIFY(!modal.details()->isVisible());
    QTest::keyClick(modal.line(), Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(modal.details()->isVisible());
    // The focus may move a little after the details are shown, so this waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), modal.details());
    // Enter in the details breaks the line there; Ctrl+Enter adds and closes.
    QTest::keyClicks(modal.details(), QStringLiteral("Kartons"));
    QTest::keyClick(modal.details(), Qt::Key_Return);
    QTest::keyClicks(modal.details(), QStringLiteral("Strom"));
    // The plain Enter in the details added nothing.
    QVERIFY(_created.isEmpty());
    QTest::keyClick(modal.details(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(_created.size(), 1);
    // The line break typed in the details is kept in the body.
    QCOMPARE(_created[0].body, std::optional<QString>("Kartons\nStrom"));
    QCOMPARE(_closes, 1);
}

void TestQuickCaptureModal::tabPicksASuggestionOnlyWhileOneShows()
{
    // The projects are stored before the window opens, and each one is waited for, so their order
    // is fixed.
    for (const Project &project : {Project("p1", "Shopping"), Project("p2", "Shed"),
                                   Project("p3", "Home Office"), Project("p4", "Homework")})
        awaitTask(_state->projects().addProject(project));
    QuickCaptureModal &modal = open();
    QTest::keyClicks(modal.line(), QStringLiteral("Milch #sh"));
    // "#sh" fits Shopping and Shed but neither Home Office nor Homework.
    QCOMPARE(modal.suggestionChips().size(), 2);
    QCOMPARE(modal.suggestionChips()[0]->label(), QStringLiteral("Shopping"));
    QVERIFY(modal.suggestionChips()[0]->isVisible());
    QTest::keyClick(modal.line(), Qt::Key_Tab);
    // Tab replaces the unfinished "#sh" with the first suggestion and adds a blank, so typing can
    // go on at once.
    QCOMPARE(modal.line()->text(), QStringLiteral("Milch #Shopping "));
    // "Milch " is 6 characters, "#Shopping" 9 and the blank 1: the cursor stands at the end.
    QCOMPARE(modal.line()->cursorPosition(), 16);
    QCOMPARE(QApplication::focusWidget(), modal.line());
    QTRY_VERIFY(modal.suggestionChips().isEmpty());

    // A tap on a suggestion writes it in the same way.
    QTest::keyClicks(modal.line(), QStringLiteral("#ho"));
    QCOMPARE(modal.suggestionChips().size(), 2);
    CaptureChipButton *chip = modal.suggestionChips()[0];
    clickAt(chip, QRectF(chip->rect()).center());
    // The blank in "Home Office" is dropped, so that the project stays one word in the line.
    QCOMPARE(modal.line()->text(), QStringLiteral("Milch #Shopping #HomeOffice "));

    // Without suggestions Tab only moves the focus on.
    QTest::keyClick(modal.line(), Qt::Key_Tab);
    QCOMPARE(modal.line()->text(), QStringLiteral("Milch #Shopping #HomeOffice "));
    QVERIFY(QApplication::focusWidget() != modal.line());
}

// The last three columns are how often each callback must run. Keys the window does not handle
// have zeros in all three.
void TestQuickCaptureModal::windowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("created");
    QTest::addColumn<int>("closes");
    QTest::addColumn<int>("switched");
    const int enter = Qt::Key_Return;
    QTest::newRow("Ctrl+Enter adds and closes") << enter << int(Qt::ControlModifier) << 1 << 1 << 0;
    QTest::newRow("Meta+Enter adds and closes") << enter << int(Qt::MetaModifier) << 1 << 1 << 0;
    // Behaves like the plain Enter: it adds and leaves the window open.
    QTest::newRow("keypad Enter adds")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0 << 0;
    QTest::newRow("Ctrl+Shift+Enter switches")
        << enter << int(Qt::ControlModifier | Qt::ShiftModifier) << 0 << 0 << 1;
    QTest::newRow("Alt+Enter does nothing") << enter << int(Qt::AltModifier) << 0 << 0 << 0;
    QTest::newRow("Ctrl+Alt+Enter does nothing")
        << enter << int(Qt::ControlModifier | Qt::AltModifier) << 0 << 0 << 0;
    QTest::newRow("Escape closes") << int(Qt::Key_Escape) << 0 << 0 << 1 << 0;
}

void TestQuickCaptureModal::windowKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, created);
    QFETCH(int, closes);
    QFETCH(int, switched);
    QuickCaptureModal &modal = open();
    // A page shortcut on the same keys: the window's own keys win over it.
    int pageShortcut = 0;
    // The host is the shortcut's parent, so the shortcut is live in the same window as the line.
    auto *shortcut = new QShortcut(
        QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))), _host.get());
    connect(shortcut, &QShortcut::activated, this, [&] { ++pageShortcut; });
    QTest::keyClicks(modal.line(), QStringLiteral("Bericht 1h"));
    QTest::keyClick(modal.line(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // If a callback is expected, the window takes the key and the page shortcut must stay at 0.
    // For Alt+Enter nothing is expected, so the key has to reach the page shortcut once.
    const bool handled = created || closes || switched;
    // The keypad row is left out of this check; the counts below hold for it too.
    if (!(modifiers & Qt::KeypadModifier))
        QCOMPARE(pageShortcut, handled ? 0 : 1);
    QCOMPARE(_created.size(), created);
    QCOMPARE(_closes, closes);
    QCOMPARE(_switched.size(), switched);
    if (switched)
        QCOMPARE(_switched[0].title, QStringLiteral("Bericht"));
    // A key that neither adds nor switches leaves the typed text as it was, Escape included.
    if (!created && !switched)
        QCOMPARE(modal.line()->text(), QStringLiteral("Bericht 1h"));
}

void TestQuickCaptureModal::closesFromTheBarrierNotFromTheCard_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("closes");
    QTest::newRow("barrier above") << "above" << 1;
    QTest::newRow("barrier beside") << "beside" << 1;
    QTest::newRow("card body") << "card" << 0;
    QTest::newRow("the close button") << "close" << 1;
}

void TestQuickCaptureModal::closesFromTheBarrierNotFromTheCard()
{
    QFETCH(QString, where);
    QFETCH(int, closes);
    QuickCaptureModal &modal = open();
    const QRect card = modal.cardRect();
    // The card's top is at 128 in this window, so a height of 20 is well above it.
    if (where == QLatin1String("above"))
        clickAt(&modal, QPointF(card.center().x(), 20));
    else if (where == QLatin1String("beside"))
        clickAt(&modal, QPointF(card.right() + 40, card.center().y()));
    else if (where == QLatin1String("card"))
        clickAt(&modal, QPointF(card.left() + 4, card.bottom() - 4));
    else {
        auto *close = modal.findChild<CreateModeSwitch *>()->closeButton();
        clickAt(close, QRectF(close->rect()).center());
    }
    QCOMPARE(_closes, closes);
}

void TestQuickCaptureModal::formSegment()
{
    // Both rounds run in one test function, without init() between them, so _switched is cleared
    // by hand.
    for (const bool withForm : {true, false}) {
        _switched.clear();
        QuickCaptureModal &modal = open(withForm);
        QTest::keyClicks(modal.line(), QStringLiteral("Angebot !"));
        UiSegmentedTrack *track = modal.findChild<CreateModeSwitch *>()->track();
        clickAt(track, track->segmentBoxes()[0].center()); // quick: already selected
        QVERIFY(_switched.isEmpty());
        clickAt(track, track->segmentBoxes()[1].center());
        // Without the callback the second segment has nothing to call, and the click must pass
        // without effect.
        QCOMPARE(_switched.size(), withForm ? 1 : 0);
        if (withForm) {
            // What is handed to the form is an unsaved node with the fixed id "draft"; its one
            // star comes from the typed "!".
            QCOMPARE(_switched[0].id, QStringLiteral("draft"));
            QCOMPARE(_switched[0].stars, 1);
        }
    }
}

void TestQuickCaptureModal::pastedLineBreaksBecomeBlanks()
{
    QuickCaptureModal &modal = open();
    QApplication::clipboard()->setText(QStringLiteral("Eins\nZwei\r\nDrei"));
    modal.line()->paste();
    // "\r\n" counts as one break and gives one blank, not two.
    QCOMPARE(modal.line()->text(), QStringLiteral("Eins Zwei Drei"));
    QCOMPARE(modal.line()->document()->blockCount(), 1);
    // A long line stays one line and scrolls to the cursor.
    const int height = modal.line()->height();
    QTest::keyClicks(modal.line(), QString(120, u'x'));
    QCOMPARE(modal.line()->height(), height);
    QVERIFY(modal.line()->horizontalScrollBar()->value() > 0);
}

// At 135 % in German the help wraps onto more lines than the card's size hint counts: the card
// grows for them, with no scroll bar and no line cut.
void TestQuickCaptureModal::footerIsWholeAtTheLargestScale()
{
    // The scale is set and flushed before the look and the window are made, so both start out with
    // it.
    _state->settings().setUiScale(1.35);
    _state->settings().flushChanges();
    test_support::FedKitLook look(*_state);
    QuickCaptureModal &modal = open();
    QLabel *help = nullptr;
    // The label is found by its text, as the footer's own accessor gives only the string.
    for (QLabel *label : modal.findChildren<QLabel *>())
        if (label->text() == modal.footerLeftText())
            help = label;
    QVERIFY(help);
    QVERIFY(help->text().startsWith(QStringLiteral("ziel: Ziel")));
    const int line = QFontMetrics(help->font()).lineSpacing();
    // heightForWidth() is the height the wrapped text needs at the label's present width. A
    // smaller label would cut lines; the wait gives the layout time to settle.
    QTRY_VERIFY(help->height() >= help->heightForWidth(help->width()));
    // Makes sure the text really wraps, as a single line would prove nothing.
    QVERIFY(help->height() >= 2 * line);
    auto *scroll = modal.findChild<QScrollArea *>();
    QVERIFY(scroll);
    // A maximum of 0 means that the content fits and there is nothing to scroll.
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
}

WEXO_WIDGET_TEST_MAIN(TestQuickCaptureModal)
#include "tst_quick_capture_modal.moc"
