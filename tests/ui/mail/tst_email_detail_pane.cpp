// The mail detail pane as a user meets it: the placeholder, the sender lines and the body, the
// link to a node that is no longer loaded, a mail turned into a task of 30 minutes, the note
// mode's folder, and a linked node opened on the board.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "look/kit_motion.h"
#include "mail/inbox/email_detail_pane.h"
#include "mail/pieces/mail_action_button.h"
#include "selection/ui_segmented_track.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include "await_task.h"
#include "fed_kit_look.h"
#include "mail_test_accounts.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using test_support::MailTestAccounts;
using test_support::mailTestMailbox;
using test_support::mailTestMessage;

// Shows EmailDetailPane in a plain window over an AppState and checks what a user would see and
// click. Before each test init() builds a fresh state with one mailbox; makePane() then puts a
// pane with the given mail into a window, and cleanup() takes everything down from the widgets to
// the state. The pane works on the state's mail, board, notes and messages, so a test acts on the
// pane and reads the effect from the state. The close call handed to the pane only counts, in
// _closed.
class TestEmailDetailPane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void placeholderWithoutMail();
    void senderLinesAndBody();
    void linkToUnloadedNode();
    void createTaskWithDefaultEstimate();
    void noteModeOffersGeneralNotes();
    void openLinkedNode();

private:
    EmailDetailPane &makePane(const std::optional<EmailMessage> &mail);
    // Returns a copy of the mail as the state holds it now, so it must be asked again after a
    // change. An unknown id gives a default-built message, not an error.
    EmailMessage held(const QString &id) const
    {
        for (const EmailMessage &mail : _state->mail().allEmailMessages())
            if (mail.id == id)
                return mail;
        return {};
    }

    // Declared before the look and the window, so it is also destroyed after them if cleanup() has
    // not run.
    std::unique_ptr<AppState> _state;
    // The screens read their texts and colours from the provider, fed from the state.
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    // Not owned: the window is the pane's parent and deletes it, so this pointer is good only as
    // long as _window lives.
    EmailDetailPane *_pane = nullptr;
    int _closed = 0;
};

void TestEmailDetailPane::init()
{
    _state = test_support::mailTestState();
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    // Tests pass the same "work" to mailTestMessage(), which ties their mails to this mailbox.
    _state->accounts().setLoadedAccounts(
        std::nullopt, QList<EmailAccount>{mailTestMailbox("work", "Work", "#6366F1")});
    _closed = 0;
}

// The order matters: the window deletes the pane, which reads from the look and the state, and the
// look is fed from the state. The state must therefore go last.
void TestEmailDetailPane::cleanup()
{
    _window.reset();
    _pane = nullptr;
    _look.reset();
    _state.reset();
}

// Builds a new window and pane, dropping earlier ones; the returned reference ends with the next
// call or with cleanup().
EmailDetailPane &TestEmailDetailPane::makePane(const std::optional<EmailMessage> &mail)
{
    _window = std::make_unique<QWidget>();
    _window->resize(620, 640);
    _pane = new EmailDetailPane(
        {_state->mail(), _state->board(), _state->notes(), _state->messages()},
        [this] { ++_closed; }, _window.get());
    // The window has no layout, so the pane gets its size by hand.
    _pane->resize(_window->size());
    _pane->setMessage(mail);
    // Without this every isVisible() below would be false, since a child of a hidden window never
    // counts as visible.
    _window->show();
    return *_pane;
}

void TestEmailDetailPane::placeholderWithoutMail()
{
    EmailDetailPane &pane = makePane(std::nullopt);
    QVERIFY(pane.placeholder()->isVisible());
    QVERIFY(!pane.starButton()->isVisible());
    QVERIFY(!pane.createButton()->isVisible());
}

void TestEmailDetailPane::senderLinesAndBody()
{
    EmailMessage mail = mailTestMessage("a", "work", "Hello");
    // With neither name nor address the avatar falls back to "?", while the sender line keeps its
    // pattern of name, blank and address in angle brackets, which leaves " <>".
    mail.senderName.clear();
    mail.senderEmail.clear();
    mail.snippet = QStringLiteral("Only the preview");
    EmailDetailPane &pane = makePane(mail);
    QCOMPARE(pane.avatarLabel()->text(), QStringLiteral("?"));
    QCOMPARE(pane.senderLabel()->text(), QStringLiteral(" <>"));
    // Only the start is compared; what follows the bullet is left open.
    QVERIFY(pane.recipientLabel()->text().startsWith(QStringLiteral("To: me@example.org • ")));
    QCOMPARE(pane.bodyView()->toPlainText(), QStringLiteral("Only the preview"));
    QCOMPARE(pane.starButton()->toolTip(), QStringLiteral("Star"));
    // The tooltip names what a click would do, not the present state: an unread mail offers "Mark
    // as read".
    QCOMPARE(pane.readButton()->toolTip(), QStringLiteral("Mark as read"));
}

void TestEmailDetailPane::linkToUnloadedNode()
{
    EmailMessage mail = mailTestMessage("a", "work", "Hello", true);
    // No node with this id is on the board. The footer hangs on the mail's link alone, so it still
    // shows and hides the create button, but without the node its title stays the general one for
    // a task.
    mail.relatedNodeId = QStringLiteral("task-gone");
    EmailDetailPane &pane = makePane(mail);
    QVERIFY(pane.linkedFooter()->isVisible());
    QVERIFY(!pane.createButton()->isVisible());
    QCOMPARE(pane.linkedTitle()->text(), QStringLiteral("On your board as a task"));
    QCOMPARE(pane.openButton()->parts().label, QStringLiteral("Open on board"));
    QVERIFY(!pane.openButton()->reacts());
    // Clicked although the button does not react, to prove that the inbox stays open and nothing
    // gets selected.
    QTest::mouseClick(pane.openButton(), Qt::LeftButton);
    QCOMPARE(_closed, 0);
    QVERIFY(!_state->board().selectedNode());
}

void TestEmailDetailPane::createTaskWithDefaultEstimate()
{
    const EmailMessage mail = mailTestMessage("a", "work", "Quarterly plan");
    // The state must hold the mail too, because held() looks there for the link and the read mark
    // after the conversion.
    _state->accounts().setLoadedMessages({mail});
    EmailDetailPane &pane = makePane(mail);
    QCOMPARE(pane.estimateChoice()->currentText(), QStringLiteral("30 min"));
    QCOMPARE(pane.createButton()->parts().label, QStringLiteral("Create task"));
    QSignalSpy snacks(&_state->messages(), &StateMessages::snackBar);

    // Called directly instead of through a click, so the test can wait for the task to end before
    // it reads the state.
    test_support::awaitTask(pane.createTaskFromEmail());
    const EmailMessage linked = held("a");
    QVERIFY(linked.relatedNodeId);
    QVERIFY(linked.isRead);
    // The link has to lead to a real node on the board, not merely be set.
    const NodePtr task = _state->board().findNodeById(linked.relatedNodeId);
    QVERIFY(task);
    QCOMPARE(task->estimateMin, std::optional<qint64>(30));
    QCOMPARE(task->title, QStringLiteral("Quarterly plan"));
    // Busy is kept by mail id; had it stayed set for "a", the mail would still look as if a
    // conversion were running.
    QVERIFY(!pane.choices().busyFor(QStringLiteral("a")));
    // Looks through all the messages, so others shown during the conversion do no harm.
    bool confirmed = false;
    for (const QList<QVariant> &snack : snacks)
        confirmed = confirmed ||
                    snack.at(0).toString() == QStringLiteral("\"Quarterly plan\" is on your board");
    QVERIFY(confirmed);

    // The inbox hands the changed mail on: the footer offers no second conversion.
    pane.setMessage(linked);
    QVERIFY(pane.linkedFooter()->isVisible());
    QVERIFY(!pane.createButton()->isVisible());
    QVERIFY(pane.openButton()->reacts());
}

void TestEmailDetailPane::noteModeOffersGeneralNotes()
{
    EmailDetailPane &pane = makePane(mailTestMessage("a", "work", "Hello"));
    QVERIFY(!pane.folderChoice()->isVisible());
    UiSegmentedTrack *mode = pane.modeSwitch();
    // Index 1 is the second segment, the note mode. Its box has fractional coordinates, hence
    // toPoint() for the click.
    QTest::mouseClick(mode, Qt::LeftButton, {}, mode->segmentBoxes().at(1).center().toPoint());
    QCOMPARE(pane.choices().mode, QStringLiteral("note"));
    QVERIFY(pane.folderChoice()->isVisible());
    // Folder and estimate take turns: the folder choice was hidden in task mode, and now the
    // estimate is.
    QVERIFY(!pane.estimateChoice()->isVisible());
    QCOMPARE(pane.folderChoice()->currentText(), QStringLiteral("General Notes"));
    QCOMPARE(pane.createButton()->parts().label, QStringLiteral("Create note"));
    // The choice stays when another mail is shown.
    pane.setMessage(mailTestMessage("b", "work", "Other"));
    QCOMPARE(pane.createButton()->parts().label, QStringLiteral("Create note"));
}

void TestEmailDetailPane::openLinkedNode()
{
    Node note(QStringLiteral("note-1"), QStringLiteral("Saved"), QStringLiteral("note"));
    note.facets = QStringList{QStringLiteral("note")};
    // Not selected on adding, so the selected node at the end can only come from the click.
    _state->board().addNode(note, {.selectAfterAdd = false});
    EmailMessage mail = mailTestMessage("a", "work", "Hello", true);
    mail.relatedNodeId = QStringLiteral("note-1");
    EmailDetailPane &pane = makePane(mail);
    // Unlike the link to an unloaded node, the node is found here, so title and button speak of a
    // note.
    QCOMPARE(pane.linkedTitle()->text(), QStringLiteral("Saved as a note"));
    QCOMPARE(pane.openButton()->parts().label, QStringLiteral("Open note"));
    QTest::mouseClick(pane.openButton(), Qt::LeftButton);
    // One click does both: it calls the close callback exactly once and selects the linked node on
    // the board.
    QCOMPARE(_closed, 1);
    QVERIFY(_state->board().selectedNode());
    QCOMPARE(_state->board().selectedNode()->id, QStringLiteral("note-1"));
}

WEXO_WIDGET_TEST_MAIN(TestEmailDetailPane)
#include "tst_email_detail_pane.moc"
