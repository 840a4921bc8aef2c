// The detail panel offscreen: its inline editor, delete, the link button, the pickers and drops.
#include "app_state/app_state.h"
#include "attachments/file_addresses.h"
#include "attachments/file_drop_zone.h"
#include "board/store/board_store.h"
#include "board_edits.h"
#include "dates/date_picker.h"
#include "detail/detail_comments_section.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_header_block.h"
#include "detail/detail_parent_crumb.h"
#include "detail/detail_quick_add_button.h"
#include "detail/detail_score_chip.h"
#include "detail/detail_sidebar.h"
#include "detail/score_why_card.h"
#include "editing/ui_inline_edit_row.h"
#include "editing/ui_inline_title.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "note_images/note_image_host.h"
#include "note_text/description/description_editor_field.h"
#include "note_text/description/description_format_button.h"
#include "note_text/description/description_format_toolbar.h"
#include "note_text/description/description_reading_view.h"
#include "note_text/description/rich_description_field.h"
#include "note_text/reading/ui_formatted_text.h"
#include "settings/store/settings_store.h"
#include "test_files.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

// Drives a real DetailSidebar with mouse and key events and checks what reaches the board, the
// host's callbacks and the pixels. init() builds the state and the look; show() seeds one node,
// starts recording board edits, builds the panel on that node and waits until its window is
// exposed; cleanup() takes the panel down before the state it works on. The classes at the top
// replace what lies outside the panel: the opening of addresses, the date question and the note's
// pictures. A test that seeds the board again and then counts edits restarts the recorder first,
// so its own seeding is not counted.
class ScriptedOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool succeeds = true;
    // Takes precedence over succeeds, because the exception leaves open() before the result is
    // returned.
    bool throws = false;

    bool open(const QUrl &url) override
    {
        // Recorded before the outcome is decided, so an attempt that is refused or throws is
        // listed too; linkButton compares this list in all of its rows.
        opened.append(url);
        if (throws)
            throw std::runtime_error("no handler");
        return succeeds;
    }
};

// Keeps the question open until the test answers it, as a user would.
class WaitingPicker : public DatePicker
{
public:
    // Empty while no question is open, which lets a test check that a click really asked for a
    // date.
    Answer pending;
    DatePickRequest asked;

    // Returns without answering, so the test can change the board or close the panel in between. A
    // second question replaces an answer still waiting.
    void pickDate(QWidget *, const DatePickRequest &request, Answer answer) override
    {
        asked = request;
        pending = std::move(answer);
    }
    // The callback is taken out of pending before it runs, so it cannot be used twice, and a new
    // question asked from inside it would not be wiped afterwards. Needs an open question: calling
    // an empty callback fails.
    void answer(std::optional<QDate> day) { std::exchange(pending, {})(day); }
};

// A note's stored pictures as files on this machine: every path answers with one picture.
class LocalPictures : public NoteImageHost, public FileAddresses
{
public:
    explicit LocalPictures(QString file)
        : _address(QUrl::fromLocalFile(std::move(file)).toString())
    {}

    // Reports nothing as cached, which leaves signedUrl as the way to an address.
    std::optional<QString> cachedSignedUrl(const QString &) const override { return {}; }
    QCoro::Task<std::optional<QString>> signedUrl(QString) override
    {
        std::optional<QString> address = _address;
        co_return address;
    }
    QCoro::Task<std::optional<QString>> uploadNoteImage(QString, Uploaded) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> uploadPickedNoteImage(QString, PickedAttachment,
                                                              Uploaded) override
    {
        co_return std::nullopt;
    }
    // One object plays both roles, so the address lookup lives exactly as long as the host does.
    FileAddresses *imageAddresses() override { return this; }
    UrlOpener *imageUrlOpener() override { return nullptr; }
    void previewImage(QWidget *, Node) override {}
    void showImageMessage(const QString &, int) override {}

private:
    QString _address;
};

// The format has no alpha channel and PNG is lossless, so a pixel read back from the screen can be
// compared with the colour for equality.
QByteArray pictureBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is open for writing; the encoded data then lands in bytes
    // through the buffer.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Calls back for every event of a widget and everything in it.
class TreeWatch : public QObject
{
public:
    using Seen = std::function<void(QObject *, QEvent *)>;
    // Filters go only onto the widgets that exist at this moment. A child created later is not
    // watched, so build everything that matters first.
    TreeWatch(QWidget *root, Seen seen)
        : _seen(std::move(seen))
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        _seen(object, event);
        // False lets the event travel on, so watching does not change how the widgets behave.
        return false;
    }

private:
    Seen _seen;
};

// Makes an object apart from the one the board holds, for tests in which the host hands over a
// copy of its own.
NodePtr nodePtr(Node node)
{
    return std::make_shared<const Node>(std::move(node));
}

Node linkNode()
{
    Node node(QStringLiteral("link-1"), QStringLiteral("Docs"), QStringLiteral("link"));
    node.body = QStringLiteral("docs.example.org");
    return node;
}

} // namespace

class TestDetailSidebar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowLabelsFitAtTheLargestScale_data();
    void rowLabelsFitAtTheLargestScale();

    void oneInlineEditorAtATime();
    void deleteActsAtOnce();
    void linkButton_data();
    void linkButton();
    void pickedDayGoesOntoTheReloadedNode();
    void pickAnsweredLateChangesNothing();
    void dropsOnlyOnPlainTasks_data();
    void dropsOnlyOnPlainTasks();
    void doneToggleGoesToTheHost();
    void aChangeElsewhereRepaintsNothing_data();
    void aChangeElsewhereRepaintsNothing();
    void headerEditsAndParentCrumb();
    void scoreChipExplains();
    void unrankedScoreShowsNoNumber_data();
    void unrankedScoreShowsNoNumber();
    void bodyHasThePanelsColour_data();
    void bodyHasThePanelsColour();
    void quickAddTakesNoTapWhileBusy();
    void noteBodyReadsAsTheNoteAndEditingKeepsIt();
    void notePictureShowsAndTheDescriptionGrowsWithIt();
    void longDescriptionOpensAndTheWindowAnswers();

private:
    // The reference is good until the next call of show() or the end of the test, since both
    // replace or drop the panel behind it.
    DetailSidebar &show(const Node &node, NoteImageHost *pictures = nullptr);

    // Declared before the look and the panel, which are built on it: members are destroyed in
    // reverse order, so the state goes after both.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<DetailSidebar> _sidebar;
    // What the panel's edits did to the board.
    std::optional<test_support::BoardEdits> _edits;
    // Ids handed to the delete callback. The panel reports the wish here and the board stays as it
    // is.
    QStringList _deleted;
    QList<NodePtr> _toggled;
};

// Runs before every test and every table row, so each one starts with a new state and empty lists.
// English is set because many checks compare the visible texts.
void TestDetailSidebar::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _edits.reset();
    _deleted.clear();
    _toggled.clear();
}

void TestDetailSidebar::cleanup()
{
    // The order matters: the panel uses the look and the state, and the look was built on the
    // state, so they go in reverse order of creation.
    _sidebar.reset();
    _look.reset();
    _state.reset();
}

DetailSidebar &TestDetailSidebar::show(const Node &node, NoteImageHost *pictures)
{
    // Seeding replaces what the board held, so after this it contains just this node.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({node}));
    DetailSidebar::Inputs inputs;
    // The panel receives the board's own object, not the caller's node.
    inputs.node = _state->board().findNodeById(node.id);
    // Begins after the seeding, so that only later changes are counted as edits.
    _edits.emplace(_state->board());
    inputs.onDelete = [this](const QString &id) { _deleted.append(id); };
    // A QCoro task starts running at once and this body does not suspend, so the toggle is already
    // recorded when the click returns.
    inputs.onToggleDone = [this](NodePtr n) -> QCoro::Task<> {
        _toggled.append(n);
        co_return;
    };
    DetailStores stores = DetailStores::of(*_state);
    if (pictures)
        stores.noteImages = pictures;
    _sidebar = std::make_unique<DetailSidebar>(stores, inputs);
    _sidebar->resize(DetailSidebar::panelWidth, 800);
    _sidebar->show();
    // QVERIFY returns from a void function and cannot be used where a reference must be returned,
    // so a panel that does not appear ends the run instead.
    if (!QTest::qWaitForWindowExposed(_sidebar.get()))
        qFatal("the panel was not shown");
    return *_sidebar;
}

// At most one inline editor is open, and its key is kept in the panel's model. The steps below
// open, switch, cancel and change the node, and after each one they compare that key or the row's
// expanded state.
void TestDetailSidebar::oneInlineEditorAtATime()
{
    Node node = linkNode();
    node.dueDate = QDateTime::currentDateTime();
    DetailSidebar &sidebar = show(node);
    UiInlineEditRow *link = sidebar.row(QStringLiteral("link"));
    QVERIFY(link);
    QVERIFY(!sidebar.description()); // a link has its address instead

    QTest::mouseClick(link->line(), Qt::LeftButton);
    QVERIFY(link->isExpanded());
    // Focus may arrive only after the event loop has turned, and keys sent earlier could miss the
    // field.
    QTRY_VERIFY(sidebar.addressField()->hasFocus());
    sidebar.addressField()->selectAll();
    QTest::keyClicks(sidebar.addressField(), QStringLiteral(" wexo.app "));
    // Saved while typing, without a confirming key, and trimmed: the field holds " wexo.app "
    // while the board holds "wexo.app".
    QCOMPARE(_edits->held(node.id).body, std::optional<QString>(QStringLiteral("wexo.app")));

    // The host hands the saved copy back: the editor stays open with the text as typed.
    DetailSidebar::Inputs inputs;
    // Takes the board's new object after the save. Writing its trimmed text back into the field
    // would remove the blanks under the user's cursor.
    inputs.node = _state->board().findNodeById(node.id);
    sidebar.setInputs(inputs);
    QVERIFY(link->isExpanded());
    QCOMPARE(sidebar.addressField()->toPlainText(), QStringLiteral(" wexo.app "));

    // Opening another editor closes this one.
    QTest::mouseClick(sidebar.row(QStringLiteral("work"))->line(), Qt::LeftButton);
    QCOMPARE(sidebar.model().openEditorKey(), std::optional<QString>(QStringLiteral("work")));
    QVERIFY(!link->isExpanded());

    QTest::mouseClick(link->line(), Qt::LeftButton);
    QVERIFY(link->isExpanded());
    QTRY_VERIFY(sidebar.addressField()->hasFocus());
    QTest::keyClick(sidebar.addressField(), Qt::Key_Escape);
    QVERIFY(!link->isExpanded());
    QVERIFY(!sidebar.model().openEditorKey());

    // Another node closes whatever is open.
    QTest::mouseClick(link->line(), Qt::LeftButton);
    Node other = linkNode();
    // Only the id differs from the first link, so it is the change of node, not of content, that
    // has to close the editor.
    other.id = QStringLiteral("link-2");
    inputs.node = nodePtr(other);
    sidebar.setInputs(inputs);
    QVERIFY(!sidebar.model().openEditorKey());
    QVERIFY(!sidebar.row(QStringLiteral("link"))->isExpanded());
}

void TestDetailSidebar::deleteActsAtOnce()
{
    DetailSidebar &sidebar = show(Node(QStringLiteral("t1"), QStringLiteral("Steuer")));
    QCOMPARE(sidebar.deleteButton()->text(), QStringLiteral("Delete"));
    QTest::mouseClick(sidebar.deleteButton(), Qt::LeftButton);
    // The click itself reports the id, with no question asked in between; the next check confirms
    // that no modal window is open.
    QCOMPARE(_deleted, QStringList{QStringLiteral("t1")});
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestDetailSidebar::linkButton_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("message");
    // An empty message means that no snack bar may appear at all.
    QTest::newRow("opened") << true << false << QString();
    QTest::newRow("refused") << false << false << QStringLiteral("Could not open link.");
    // succeeds is true here as well, but the exception comes first, and the panel has to turn it
    // into its own message.
    QTest::newRow("failed") << true << true << QStringLiteral("Error opening link.");
}

void TestDetailSidebar::linkButton()
{
    QFETCH(bool, succeeds);
    QFETCH(bool, throws);
    QFETCH(QString, message);
    ScriptedOpener opener;
    opener.succeeds = succeeds;
    opener.throws = throws;
    DetailSidebar &sidebar = show(linkNode());
    sidebar.setUrlOpener(&opener);
    // Connected before the click, since a spy does not see signals sent earlier.
    QSignalSpy snacks(&_state->messages(), &StateMessages::snackBar);
    DetailGlyphButton *button = sidebar.topButton(QStringLiteral("detail_open_browser"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The body "docs.example.org" gains its scheme on the way out.
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://docs.example.org"))});
    QCOMPARE(snacks.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(snacks.first().first().toString(), message);
}

// The picked day must be put onto the node as the board holds it when the answer comes, not onto
// the copy from when the picker opened.
void TestDetailSidebar::pickedDayGoesOntoTheReloadedNode()
{
    WaitingPicker picker;
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    DetailSidebar &sidebar = show(node);
    sidebar.setDatePicker(&picker);
    QTest::mouseClick(sidebar.row(QStringLiteral("deadline"))->line(), Qt::LeftButton);
    QVERIFY(picker.pending);
    QCOMPARE(picker.asked.texts.isGerman(), false);

    // A reload brings a newer copy while the picker is open.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({node.copyWith({.stars = 3})}));
    // Drops what the reload above did, so the count of 1 below is the pick alone.
    _edits->restart();
    const QDate day = QDate::currentDate().addDays(4);
    picker.answer(day);
    QCOMPARE(_edits->count(), 1);
    // Stars are 3 only in the reloaded copy. Saving the older copy with the new day would have set
    // them back.
    QCOMPARE(_edits->held(node.id).stars, 3);
    QCOMPARE(_edits->held(node.id).deadline->date(), day);
}

// Three ways in which an answer has no effect: the question is cancelled, the node is gone, or the
// panel is gone. The picker keeps the callback throughout, so the callback has to cope with each
// case.
void TestDetailSidebar::pickAnsweredLateChangesNothing()
{
    WaitingPicker picker;
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    show(node).setDatePicker(&picker);
    QTest::mouseClick(_sidebar->row(QStringLiteral("work"))->line(), Qt::LeftButton);
    QVERIFY(picker.pending);
    picker.answer(std::nullopt); // cancelled
    QVERIFY(_edits->none());

    QTest::mouseClick(_sidebar->row(QStringLiteral("work"))->line(), Qt::LeftButton);
    board_fixture::seedNodes(_state->board(), NodeList()); // deleted meanwhile
    _edits->restart();
    picker.answer(QDate::currentDate());
    QVERIFY(_edits->none());
    // The late answer must not bring the deleted node back by saving the panel's copy of it.
    QVERIFY(_state->board().nodes().isEmpty());

    // The node is put back first, so in this last case the closed panel is the only reason for the
    // answer to do nothing.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({node}));
    _edits->restart();
    QTest::mouseClick(_sidebar->row(QStringLiteral("work"))->line(), Qt::LeftButton);
    // The callback now outlives the panel it came from, so it has to notice this before it touches
    // any of the panel's members.
    _sidebar.reset(); // the panel closed
    picker.answer(QDate::currentDate());
    QVERIFY(_edits->none());
}

void TestDetailSidebar::dropsOnlyOnPlainTasks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepts");
    QTest::newRow("task") << "task" << true;
    QTest::newRow("goal") << "goal" << false;
    QTest::newRow("note") << "note" << false;
    QTest::newRow("link") << "link" << false;
    QTest::newRow("file") << "file" << false;
}

void TestDetailSidebar::dropsOnlyOnPlainTasks()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepts);
    DetailSidebar &sidebar = show(Node(QStringLiteral("n1"), QStringLiteral("Item"), kind));
    QCOMPARE(sidebar.dropZone()->dropEnabled(), accepts);
    // Besides being switched off, the drop zone has no target node for kinds other than a task.
    QCOMPARE(sidebar.dropZone()->target() != nullptr, accepts);
    if (accepts)
        QCOMPARE(sidebar.dropZone()->label(), QStringLiteral("Attach to “Item”"));
}

void TestDetailSidebar::doneToggleGoesToTheHost()
{
    DetailSidebar &sidebar = show(Node(QStringLiteral("t1"), QStringLiteral("Steuer")));
    DetailGlyphButton *toggle = sidebar.headerBlock()->doneToggle();
    QCOMPARE(toggle->toolTip(), QStringLiteral("Mark as done"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(_toggled.size(), 1);
    QCOMPARE(_toggled.first()->id, QStringLiteral("t1"));
    // The panel passes the node to the host and leaves the board alone; a write of its own here
    // would make the change twice.
    QVERIFY(_edits->none());
}

void TestDetailSidebar::aChangeElsewhereRepaintsNothing_data()
{
    // The text selects the branch in the test below; a value it does not name falls into the
    // branch that hands over a copy.
    QTest::addColumn<QString>("change");
    QTest::newRow("another task renamed") << QStringLiteral("rename");
    QTest::newRow("another task done") << QStringLiteral("done");
    QTest::newRow("a copy of the same record") << QStringLiteral("copy");
    // A completion elsewhere moves every open node's place among the scores.
    QTest::newRow("its percentile moved") << QStringLiteral("percentile");
}

void TestDetailSidebar::aChangeElsewhereRepaintsNothing()
{
    // Every change of the board refreshes the panel; what it shows did not change, so none of
    // it paints again (an undo elsewhere on a big board must stay one short frame).
    QFETCH(QString, change);
    Node node(QStringLiteral("plan"), QStringLiteral("Plan the trip"));
    // Body, dates, reminder, recurrence and estimate are all set, so many parts of the panel have
    // something to show and could repaint.
    node.body = QStringLiteral("Book the **train** and the hotel.");
    node.deadline = QDateTime::currentDateTime().addDays(3);
    node.dueDate = QDateTime::currentDateTime();
    node.reminderDays = 1;
    node.recurrenceFreq = QStringLiteral("weekly");
    node.estimateMin = 45;
    DetailSidebar &sidebar = show(node);
    const Node other(QStringLiteral("tax"), QStringLiteral("Tax return"));
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({node, other}));
    // An opaque corner repainted on purpose: its paint tells the window's repaint has run.
    QWidget corner(&sidebar);
    // An opaque widget does not make Qt paint what lies beneath it. Without this, updating the
    // corner would repaint the panel too and spoil the count.
    corner.setAttribute(Qt::WA_OpaquePaintEvent);
    corner.setGeometry(0, 0, 1, 1);
    corner.show();
    QTRY_VERIFY(sidebar.description() && sidebar.description()->isVisible());
    int panelPaints = 0;
    int cornerPaints = 0;
    QStringList painted;
    // The corner's paints are kept apart from the rest: they are the timing signal, while a paint
    // of anything else is what the test looks for.
    const auto seen = [&](QObject *object, QEvent *event) {
        if (event->type() != QEvent::Paint)
            return;
        if (object == &corner)
            ++cornerPaints;
        else {
            ++panelPaints;
            painted.append(QString::fromLatin1(object->metaObject()->className()));
        }
    };
    // Asks for a corner paint and waits for it. Other widgets marked for repaint are drawn in the
    // same pass, so their paints have been counted by then.
    const auto settle = [&] {
        const int before = cornerPaints;
        corner.update();
        QTRY_VERIFY(cornerPaints > before);
    };
    // Created after the corner and once the description is visible, because only widgets already
    // present are watched.
    const TreeWatch watch(&sidebar, seen);
    // Lets the paints still owed from showing and seeding happen, before the counters are set to
    // zero.
    settle();
    panelPaints = 0;
    painted.clear();

    if (change == QLatin1String("rename")) {
        _state->board().updateNode(other.copyWith({.title = QStringLiteral("Tax return 2026")}));
    } else if (change == QLatin1String("done")) {
        Node done = other;
        done.status = QStringLiteral("done");
        _state->board().updateNode(done);
    } else {
        // Equal in content but a different object, so comparing pointers would wrongly take it for
        // a change.
        Node copy = *_state->board().findNodeById(node.id);
        if (change == QLatin1String("percentile")) {
            copy.scorePercentile = 0.42;
            board_fixture::seedNodes(_state->board(), NodeList::fromNodes({copy, other}));
            // Announces the change to the board's listeners, so the panel gets a refresh from the
            // board and then the new inputs below.
            _state->board().notify(state_aspects::board);
        }
        DetailSidebar::Inputs inputs;
        inputs.node = nodePtr(copy);
        sidebar.setInputs(inputs);
    }
    settle();
    // On failure the message lists the classes that painted, which points to the widget that
    // refreshed without need.
    QVERIFY2(panelPaints == 0, qPrintable(painted.join(QStringLiteral(", "))));
}

// Builds its own panel, because show() seeds a single node and gives no selection callback, and
// both a parent and that callback are needed here.
void TestDetailSidebar::headerEditsAndParentCrumb()
{
    Node parent(QStringLiteral("p1"), QStringLiteral("Finanzen"));
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    node.parentId = parent.id;
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({parent, node}));
    QList<NodePtr> selected;
    DetailSidebar::Inputs inputs;
    inputs.node = _state->board().findNodeById(node.id);
    const test_support::BoardEdits edits(_state->board());
    inputs.onSelectNode = [&selected](const NodePtr &n) { selected.append(n); };
    DetailSidebar sidebar(DetailStores::of(*_state), inputs);
    sidebar.resize(DetailSidebar::panelWidth, 700);
    sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sidebar));

    DetailParentCrumb *crumb = sidebar.crumb();
    QCOMPARE(crumb->parts().ownLabel, QStringLiteral("Subtask"));
    // The crumb is one widget with several parts inside, so the click has to land in the parent's
    // box; the position decides what it does.
    QTest::mouseClick(crumb, Qt::LeftButton, {}, crumb->parentBox().center().toPoint());
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->id, parent.id);

    UiInlineTitle *title = sidebar.headerBlock()->title();
    title->start();
    title->field()->setText(QStringLiteral("Steuer 2026"));
    QTest::keyClick(title->field(), Qt::Key_Return);
    // The new title arrives as one edit on Return.
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.held(node.id).title, QStringLiteral("Steuer 2026"));
}

void TestDetailSidebar::scoreChipExplains()
{
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    node.stars = 3;
    DetailSidebar &sidebar = show(node);
    DetailScoreChip *chip = sidebar.scoreChip();
    // The chip shows the board's score rounded to a whole number, so the expected text is worked
    // out from the same source.
    QCOMPARE(chip->text(), QString::number(qRound64(
                               _state->board().getContainerScoreInfo(*sidebar.node()).score)));
    // Counted before the click, so that a dialog opened as a window of its own would show up as
    // one more.
    const int windows = QApplication::topLevelWidgets().size();
    QTest::mouseClick(chip, Qt::LeftButton);
    // A QPointer becomes null when the dialog is deleted, which is how the waits below notice that
    // it has gone.
    QPointer<ScoreWhyDialog> dialog = chip->dialog();
    QVERIFY(dialog);
    // Inside the panel's window, over a barrier, not a window of its own.
    QCOMPARE(dialog->window(), sidebar.window());
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QVERIFY(KitWindowStack::of(&sidebar)->isOpen());
    auto *dismiss = dialog->findChild<QPushButton *>(QStringLiteral("dismiss"));
    QCOMPARE(dismiss->text(), QStringLiteral("Got it"));
    QTest::mouseClick(dismiss, Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(!KitWindowStack::of(&sidebar)->isOpen());

    // Escape closes it as well.
    chip->openDialog();
    dialog = chip->dialog();
    // Sent to whatever has the focus, as a real key press would be, so this also depends on the
    // dialog having taken the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog);
}

void TestDetailSidebar::unrankedScoreShowsNoNumber_data()
{
    QTest::addColumn<Node>("node");
    Node done(QStringLiteral("d1"), QStringLiteral("Filed"));
    done.status = QStringLiteral("done");
    // Stars would otherwise add to a score, so this row shows that a done status takes the number
    // away regardless of them.
    done.stars = 3;
    QTest::newRow("done task") << done;
    QTest::newRow("link") << linkNode();
}

void TestDetailSidebar::unrankedScoreShowsNoNumber()
{
    QFETCH(Node, node);
    DetailSidebar &sidebar = show(node);
    QCOMPARE(sidebar.scoreChip()->text(), QStringLiteral("–"));
    const ContainerScoreInfo info = _state->board().getContainerScoreInfo(*sidebar.node());
    // One line with an empty second part replaces the usual list of reasons.
    const QList<ScoreWhyLine> why{{QStringLiteral("Not ranked — completed, note or link"), {}}};
    QCOMPARE(ScoreWhyCard::lines(info, Translator::english()), why);
    QCOMPARE(ScoreWhyCard::totalText(info, Translator::english()), QStringLiteral("Score –"));
}

void TestDetailSidebar::bodyHasThePanelsColour_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestDetailSidebar::bodyHasThePanelsColour()
{
    QFETCH(bool, dark);
    // Set before the panel is built, so its first paint already uses the theme.
    _state->settings().setDarkMode(dark);
    Node node(QStringLiteral("t1"), QStringLiteral("Steuer"));
    DetailSidebar &sidebar = show(node);
    const QImage picture = sidebar.grab().toImage();
    // Right edge, clear of every control and the scroll bar: under the top bar and deep in the
    // body's margin.
    const QWidget *viewport = sidebar.body()->viewport();
    // Four pixels in from the viewport's right edge at half its height, converted to the panel's
    // coordinates, since the picture is of the whole panel.
    const QPoint body =
        viewport->mapTo(&sidebar, QPoint(viewport->width() - 4, viewport->height() / 2));
    // The same column two pixels from the top, so the two samples differ only in height.
    const QPoint header(body.x(), 2);
    QCOMPARE(picture.pixelColor(body), picture.pixelColor(header));
}

// The button is created busy (the last argument). The tap during that time is dropped, not saved
// for later: after setBusy(false) a second tap brings the count to 1, not 2.
void TestDetailSidebar::quickAddTakesNoTapWhileBusy()
{
    int taps = 0;
    DetailQuickAddButton button(
        Icon::Add, Qt::blue, QStringLiteral("Add"), [&taps] { ++taps; }, true);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(taps, 0);
    button.setBusy(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(taps, 1);
}

void TestDetailSidebar::noteBodyReadsAsTheNoteAndEditingKeepsIt()
{
    const QString body = QStringLiteral(
        "Unterlagen _prüfen_:\n\n- [ ] Lohnsteuer\n- [X] ELSTER\n\n"
        "![beleg.png](wexo-file://ws/note-1/beleg.png)\n\n```\nraw **text**\n```\n\n**Ende**");
    Node note(QStringLiteral("note-1"), QStringLiteral("Steuer"), QStringLiteral("note"));
    note.facets = {QStringLiteral("note")};
    note.body = body;
    DetailSidebar &sidebar = show(note);
    RichDescriptionField *field = sidebar.description();
    UiFormattedText *text = field->readingView()->formattedText();
    QVERIFY(text->noteBody());
    QStringList shown;
    QList<bool> boxes;
    QStringList pictures;
    // An entry carries a picture, a check state, a paragraph or some of these together, so each is
    // tested on its own; a checklist line adds to both boxes and shown.
    for (qsizetype i = 0; i < text->entryCount(); ++i) {
        const UiFormattedText::Entry entry = text->entry(i);
        if (entry.image)
            pictures.append(entry.image->source);
        if (entry.checked)
            boxes.append(*entry.checked);
        if (entry.paragraph)
            shown.append(entry.paragraph->text());
    }
    // No marker shows; code stays as written; the picture keeps its place.
    QCOMPARE(shown,
             (QStringList{"Unterlagen prüfen:", "Lohnsteuer", "ELSTER", "raw **text**", "Ende"}));
    // "[ ]" is unchecked and "[X]" is checked, so a capital X counts as well.
    QCOMPARE(boxes, (QList<bool>{false, true}));
    QCOMPARE(pictures, QStringList{"wexo-file://ws/note-1/beleg.png"});

    // Edited here, the note keeps every line as the note editor wrote it.
    QTest::mouseClick(field->readingView(), Qt::LeftButton, {}, QPoint(40, 10));
    // The click swaps the reading view for the editor, and typing has to wait until the editor has
    // the focus.
    QTRY_VERIFY(field->editor()->textEdit()->hasFocus());
    QTextEdit *edit = field->editor()->textEdit();
    // The note's own dialect has no underline to offer.
    QVERIFY(!field->toolbar()->button(2)->isVisible());
    // The click put the cursor somewhere in the text, while the typed word must go at the very end
    // for the comparison below.
    QTextCursor end = edit->textCursor();
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    QTest::keyClicks(edit, QStringLiteral(" heute"));
    // The saved body is the original plus the typed word. Any rewriting of the markers, such as
    // "[X]" into "[x]", would fail here.
    QCOMPARE(_edits->held(note.id).body, std::optional<QString>(body + QStringLiteral(" heute")));
    // The underline key must not get round the hidden button: neither the saved body nor the text
    // in the editor may change.
    QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(_edits->held(note.id).body, std::optional<QString>(body + QStringLiteral(" heute")));
    QCOMPARE(edit->toPlainText(), body + QStringLiteral(" heute"));
}

void TestDetailSidebar::notePictureShowsAndTheDescriptionGrowsWithIt()
{
    QTemporaryDir dir;
    const QColor blue(0x25, 0x63, 0xEB);
    LocalPictures pictures(test_support::writeTestFile(dir, QStringLiteral("plan.png"),
                                                       pictureBytes({120, 80}, blue)));
    Node note(QStringLiteral("note-1"), QStringLiteral("Plan"), QStringLiteral("note"));
    note.facets = {QStringLiteral("note")};
    // Thirty lines after the picture make the text long enough to show whether the description
    // grows or cuts it off.
    note.body = QStringLiteral("Intro\n\n![plan.png](wexo-file://ws/note-1/plan.png)\n\n") +
                QStringLiteral("A line after the picture.\n").repeated(30);
    DetailSidebar &sidebar = show(note, &pictures);
    DescriptionReadingView *reading = sidebar.description()->readingView();
    UiFormattedText *text = reading->formattedText();
    // Looks the box up afresh on each call, because loading the picture changes the layout. An
    // empty rectangle means that there is no picture entry yet.
    const auto pictureBox = [text]() -> QRectF {
        for (qsizetype i = 0; i < text->entryCount(); ++i)
            if (text->entry(i).image)
                return text->entry(i).imageBox;
        return {};
    };
    // The picture arrives at its own size, no longer the stand-in's box, and is never blown up
    // past it; the description grows with the text instead of cutting it.
    QTRY_COMPARE(pictureBox().size(), QSizeF(120, 80));
    // 120 by 80 is a ratio of 1.5, so the picture is not stretched in either direction.
    QVERIFY(qAbs(pictureBox().width() / pictureBox().height() - 1.5) < 0.02);
    QTRY_VERIFY(text->height() >= text->heightForWidth(text->width()));
    QTRY_VERIFY2(reading->height() >= text->height(),
                 qPrintable(QStringLiteral("%1 < %2").arg(reading->height()).arg(text->height())));

    // It shows: the picture's colour where its box lies, not an empty frame.
    QScrollArea *panel = sidebar.body();
    // Converted to the coordinates of the scrolled content, which is what ensureVisible expects.
    const QPoint inSections = text->mapTo(panel->widget(), pictureBox().center().toPoint());
    panel->ensureVisible(inSections.x(), inSections.y(), 0, 60);
    QTRY_VERIFY(panel->viewport()->rect().contains(
        text->mapTo(panel->viewport(), pictureBox().center().toPoint())));
    const QImage shot = sidebar.grab().toImage();
    // Worked out again after scrolling, as the picture now lies elsewhere in the panel.
    const QPoint centre = text->mapTo(&sidebar, pictureBox().center().toPoint());
    QCOMPARE(shot.pixelColor(centre), blue);

    // A wheel turn over the description is left to the panel around it (the application hands
    // an unaccepted turn on to the parents); the description never scrolls inside the panel.
    auto *inner = reading->findChild<QScrollArea *>();
    QVERIFY(inner);
    // 120 units are one notch of a wheel, so -240 is two notches downwards.
    QWheelEvent wheel(QPointF(20, 20), inner->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(inner->viewport(), &wheel);
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(inner->verticalScrollBar()->value(), 0);
}

// 200,000 opening brackets, as a peer may write them: the panel opens, shows the first lines of
// the text, and then answers every key within a frame's budget (three frames, for a loaded
// machine); the editor's raw text is neither laid out nor styled until it is asked for.
void TestDetailSidebar::longDescriptionOpensAndTheWindowAnswers()
{
    // Three frames of about 16 ms each, so 48 ms for one key or one scroll step.
    constexpr qint64 kFrameBudgetMs = 3 * 16;
    Node node(QStringLiteral("t1"), QStringLiteral("Brackets"));
    node.body = QStringLiteral("[").repeated(200'000);
    QElapsedTimer opening;
    opening.start();
    DetailSidebar &sidebar = show(node);
    // Loose here; the benchmark holds the budget of a quarter second.
    QVERIFY2(opening.elapsed() < 5000, qPrintable(QString::number(opening.elapsed())));

    RichDescriptionField *field = sidebar.description();
    QVERIFY(field->readingView()->isVisible());
    // The brackets form a single paragraph, so the length of the text does not multiply the
    // entries.
    QCOMPARE(field->readingView()->formattedText()->entryCount(), 1);
    // The editor's document does not yet begin with the note's first bracket, so opening the panel
    // has not paid for loading the raw text.
    QVERIFY(!field->editor()->textEdit()->document()->toRawText().startsWith(u'['));

    QPlainTextEdit *comment = sidebar.commentsSection()->inputField();
    comment->setFocus();
    // The slowest key decides, not the average, since a single long pause is what a user would
    // notice.
    qint64 longest = 0;
    for (int i = 0; i < 8; ++i) {
        QElapsedTimer answer;
        answer.start();
        QTest::keyClick(comment, Qt::Key_A);
        // Inside the measured time, so work that the key only queued, such as a repaint, counts
        // too.
        QApplication::processEvents();
        longest = std::max(longest, answer.elapsed());
    }
    QCOMPARE(comment->toPlainText(), QStringLiteral("aaaaaaaa"));
    QVERIFY2(longest < kFrameBudgetMs, qPrintable(QString::number(longest)));
    // Scrolling the panel down a screen shows more of the text at once too.
    QScrollArea *scroll = sidebar.body();
    QElapsedTimer scrolled;
    scrolled.start();
    // 800 is the height show() gives the panel; the scroll bar itself stops at its end if less is
    // left.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + 800);
    QApplication::processEvents();
    QVERIFY2(scrolled.elapsed() < kFrameBudgetMs, qPrintable(QString::number(scrolled.elapsed())));
}

void TestDetailSidebar::rowLabelsFitAtTheLargestScale_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("scale");
    QTest::newRow("German 135 %") << "de" << 1.35;
    QTest::newRow("German 140 %") << "de" << 1.4;
    QTest::newRow("English 140 %") << "en" << 1.4;
}

// "Bearbeiten am" and its neighbours are written whole beside their values, whatever the scale.
void TestDetailSidebar::rowLabelsFitAtTheLargestScale()
{
    QFETCH(QString, language);
    QFETCH(double, scale);
    _state->settings().setLanguage(language);
    _state->settings().setUiScale(scale);
    // Applies the language and scale before the panel is built, so its rows are laid out with them
    // from the start.
    _state->settings().flushChanges();
    Node task(QStringLiteral("t1"), QStringLiteral("Steuererklärung"));
    task.dueDate = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
    DetailSidebar &sidebar = show(task);
    QCoreApplication::processEvents();
    const QList<UiInlineEditRow *> rows = sidebar.findChildren<UiInlineEditRow *>();
    // Without this, a search that found no rows would let the loop below pass without checking
    // anything.
    QVERIFY(rows.size() >= 4);
    for (UiInlineEditRow *row : rows) {
        if (!row->isVisible())
            continue;
        // Measured with the row's own font, which follows the scale, so the needed width grows
        // together with the label.
        const qreal text = QFontMetricsF(row->labelFont()).horizontalAdvance(row->label());
        QVERIFY2(row->labelBox().width() >= text, qPrintable(row->label()));
        // Room is left for the value beside it.
        QVERIFY2(row->labelBox().right() + 60 <= row->line()->width(), qPrintable(row->label()));
    }
    // The title's edit box ends where the body's content does, not in the panel's margin.
    UiInlineTitle *title = sidebar.headerBlock()->title();
    // The edit box exists only while the title is being edited, so editing has to begin before its
    // edge is measured.
    title->start();
    QCoreApplication::processEvents();
    QWidget *content = sidebar.body()->widget();
    const int titleRight = title->mapTo(&sidebar, QPoint(title->width(), 0)).x();
    // The body's content ends 16 pixels before its widget does. Both edges are converted to the
    // panel's coordinates, as the two widgets have different parents.
    const int bodyRight = content->mapTo(&sidebar, QPoint(content->width() - 16, 0)).x();
    QVERIFY2(titleRight <= bodyRight,
             qPrintable(QStringLiteral("%1 > %2").arg(titleRight).arg(bodyRight)));
}

// These tests need a GUI application, unlike the ones that only call the models. The include after
// it supplies the meta-object code for the Q_OBJECT class above.
WEXO_WIDGET_TEST_MAIN(TestDetailSidebar)
#include "tst_detail_sidebar.moc"
