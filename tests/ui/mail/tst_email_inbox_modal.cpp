// The inbox window as a user meets it: the first mail selected by itself, a tap reading an
// unread mail and leaving a read one alone, the sync button while a sync runs, the mailbox
// choice and search with the unread badge that ignores them, the empty inbox, and mail texts
// shown as written.
#include "app_state/app_state.h"
#include "file_drop/file_drop_hub.h"
#include "framing/floating_window_frame.h"
#include "framing/kit_window_stack.h"
#include "home/home_page.h"
#include "look/kit_motion.h"
#include "mail/inbox/email_detail_pane.h"
#include "mail/inbox/email_inbox_list_pane.h"
#include "mail/inbox/email_inbox_modal.h"
#include "mail/pieces/mail_action_button.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include "fed_kit_look.h"
#include "mail_test_accounts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

using test_support::MailTestAccounts;
using test_support::mailTestMailbox;
using test_support::mailTestMessage;

// Runs the real window over an in-memory state: init fills two mailboxes with three mails, a test
// opens the window through openInbox, clicks in it, and compares the widgets with the mails the
// state holds. Changes made to the accounts are pushed on with settle before the results are read.
class TestEmailInboxModal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tapReadsUnreadMailOnly();
    void syncButtonWhileSyncing();
    void mailboxChoiceSearchAndBadge();
    void emptyInbox();
    void mailTextsShownAsWritten();
    void unreadableMailIsMarked();
    void closeButtonClosesTheWindow();
    void homePageOpensTheInbox();

private:
    // The reference stays usable while _window stands. A second call replaces _window, so an inbox
    // returned earlier must not be used after it.
    EmailInboxModal &openInbox();
    // Hands on the account changes still waiting to be delivered. Without it a check right after a
    // setter or a tap could still read the old values.
    void settle() { _state->accounts().flushChanges(); }
    // The cast is unchecked and relies on mailTestState having built the state with a
    // MailTestAccounts. A state made another way must not be used with this helper.
    MailTestAccounts &accounts() { return static_cast<MailTestAccounts &>(_state->accounts()); }
    // Looks the mail up anew on each call, so a check after settle sees the current read flag and
    // not one from an earlier copy. An unknown id ends the run in qFatal, which never returns, so
    // no value is needed after it.
    const EmailMessage &held(const QString &id)
    {
        for (const EmailMessage &mail : _state->mail().allEmailMessages())
            if (mail.id == id)
                return mail;
        qFatal("no mail %s", qPrintable(id));
    }

    // Members are destroyed in reverse order, so the window goes before the look, and the look
    // before the state it was built from. Keep the declarations in this order.
    std::unique_ptr<AppState> _state;
    // The screens read their texts and colours from the provider, fed from the state.
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    // A plain pointer set by openInbox; cleanup clears it together with the window so that no test
    // starts with a stale one.
    FloatingWindowFrame *_frame = nullptr;
};

void TestEmailInboxModal::init()
{
    _state = test_support::mailTestState();
    // Built from the state, so it has to come after it, and before a window that reads its texts
    // and colours.
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _state->accounts().setLoadedAccounts(
        std::nullopt, QList<EmailAccount>{mailTestMailbox("work", "Work", "#6366F1"),
                                          mailTestMailbox("home", "Home", "#10B981")});
    // Mail b starts out read, a and c unread, which gives the "2 unread" the tests begin with. The
    // order of this list is also the order of the rows the taps aim at.
    _state->accounts().setLoadedMessages({mailTestMessage("a", "work", "Quarterly plan"),
                                          mailTestMessage("b", "home", "Dinner", true),
                                          mailTestMessage("c", "work", "Invoice")});
    settle();
}

// Takes things down from the user side inwards: the window first, while the look and the state it
// reads are still there.
void TestEmailInboxModal::cleanup()
{
    _window.reset();
    _frame = nullptr;
    _look.reset();
    _state.reset();
}

EmailInboxModal &TestEmailInboxModal::openInbox()
{
    _window = std::make_unique<QWidget>();
    _window->resize(1200, 900);
    // A child widget reports isVisible only when its ancestors are shown, so the visibility checks
    // depend on this call.
    _window->show();
    _frame = EmailInboxModal::open(
        _window.get(), {_state->accounts(), _state->board(), _state->notes(), _state->messages()});
    Q_ASSERT(_frame);
    return *static_cast<EmailInboxModal *>(_frame->content());
}

void TestEmailInboxModal::tapReadsUnreadMailOnly()
{
    EmailInboxModal &inbox = openInbox();
    // A 1200 by 900 window leaves enough room for the card's full size.
    QCOMPARE(_frame->cardRect().size(), QSize(980, 720));
    // The first mail shows by itself and stays unread until it is tapped.
    QCOMPARE(inbox.selectedId(), std::optional<QString>("a"));
    QCOMPARE(inbox.detailPane()->subjectLabel()->text(), QStringLiteral("Quarterly plan"));
    QVERIFY(!held("a").isRead);
    QCOMPARE(inbox.unreadBadge()->text(), QStringLiteral("2 unread"));

    EmailInboxListPane *list = inbox.listPane();
    // The click goes to the viewport because that is the widget in which a Qt item view receives
    // its mouse events; the row's rectangle is used in the same coordinates.
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->rowRect(1).center());
    settle();
    QCOMPARE(inbox.selectedId(), std::optional<QString>("b"));
    QVERIFY(held("b").isRead);
    QCOMPARE(inbox.detailPane()->subjectLabel()->text(), QStringLiteral("Dinner"));

    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->rowRect(2).center());
    settle();
    QVERIFY(held("c").isRead);
    QVERIFY(!held("a").isRead);
    // Only the tap on c changed the count: 2 unread less c leaves 1. Mail b was read already, and
    // a was shown without being tapped.
    QCOMPARE(inbox.unreadBadge()->text(), QStringLiteral("1 unread"));
    // Tapping the now read mail again leaves it read.
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->rowRect(2).center());
    settle();
    QVERIFY(held("c").isRead);
}

void TestEmailInboxModal::syncButtonWhileSyncing()
{
    EmailInboxModal &inbox = openInbox();
    MailActionButton *sync = inbox.syncButton();
    QCOMPARE(sync->parts().label, QStringLiteral("Sync"));
    QVERIFY(sync->reacts());
    QTest::mouseClick(sync, Qt::LeftButton);
    settle();
    // mailReads counts the reads the sync has started. It stands at 1 here and must still be 1
    // after the second click on the busy button.
    QCOMPARE(accounts().mailReads, 1);
    QCOMPARE(sync->parts().label, QStringLiteral("Syncing…"));
    QVERIFY(sync->parts().busy);
    QVERIFY(!sync->reacts());
    QTest::mouseClick(sync, Qt::LeftButton);
    QCOMPARE(accounts().mailReads, 1);

    // The read stays open until release fires, which keeps the syncing state in place for the
    // checks above. It fires from the event loop, so the next line has to keep that loop running
    // while it waits.
    accounts().release.start(0);
    QTRY_VERIFY(!_state->mail().isSyncingEmails());
    settle();
    QCOMPARE(sync->parts().label, QStringLiteral("Sync"));
    QVERIFY(sync->reacts());
}

void TestEmailInboxModal::mailboxChoiceSearchAndBadge()
{
    EmailInboxModal &inbox = openInbox();
    EmailInboxListPane *list = inbox.listPane();
    // The test picks entries by emitting activated, the signal Qt sends for a user's own pick;
    // changing the index from code would not send it.
    QComboBox *choice = list->mailboxChoice();
    QVERIFY(choice->isVisible());
    // Two mailboxes plus the entry for all of them: index 0 is all, 1 is Work and 2 is Home.
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->itemText(0), QStringLiteral("All inboxes"));
    QCOMPARE(choice->itemText(2), QStringLiteral("Home"));

    // The mailbox hides the selected mail: the detail keeps it, the list shows the others.
    emit choice->activated(2);
    // Mail b is the one mail in Home, while the selected mail a belongs to Work.
    QCOMPARE(list->list()->model()->rowCount(), 1);
    QCOMPARE(inbox.detailPane()->subjectLabel()->text(), QStringLiteral("Quarterly plan"));
    QCOMPARE(inbox.unreadBadge()->text(), QStringLiteral("2 unread"));

    emit choice->activated(0);
    QCOMPARE(list->list()->model()->rowCount(), 3);
    // The choice is back on all mailboxes, so the single row left comes from the search alone. The
    // subject is "Invoice", which shows that case is ignored.
    list->searchField()->setText(QStringLiteral("INVOICE"));
    QCOMPARE(list->list()->model()->rowCount(), 1);
    list->searchField()->setText(QStringLiteral("nothing like this"));
    QVERIFY(list->emptyState()->isVisible());
    QVERIFY(!list->list()->isVisible());
    QCOMPARE(inbox.unreadBadge()->text(), QStringLiteral("2 unread"));
    QVERIFY(inbox.unreadBadge()->isVisible());

    // One mailbox left: no choice.
    _state->accounts().setLoadedAccounts(
        std::nullopt, QList<EmailAccount>{mailTestMailbox("work", "Work", "#6366F1")});
    settle();
    QVERIFY(!choice->isVisible());
}

void TestEmailInboxModal::emptyInbox()
{
    // The state is emptied before the window opens, so this covers a window that starts with
    // nothing, not one that loses its mails while open.
    _state->accounts().setLoadedAccounts(std::nullopt, QList<EmailAccount>{});
    _state->accounts().setLoadedMessages({});
    settle();
    EmailInboxModal &inbox = openInbox();
    QVERIFY(!inbox.listPane()->mailboxChoice()->isVisible());
    QVERIFY(inbox.listPane()->emptyState()->isVisible());
    QVERIFY(inbox.detailPane()->placeholder()->isVisible());
    QVERIFY(!inbox.unreadBadge()->isVisible());
    QVERIFY(!inbox.selectedId());
}

void TestEmailInboxModal::mailTextsShownAsWritten()
{
    const QString markup = QStringLiteral("<b>x</b><img src=x>");
    EmailMessage mail = mailTestMessage("m", "work", markup);
    mail.senderName = QStringLiteral("<i>Eve</i>");
    mail.bodyText = QStringLiteral("<h1>Big</h1>");
    _state->accounts().setLoadedMessages({mail});
    settle();
    EmailInboxModal &inbox = openInbox();
    EmailDetailPane *detail = inbox.detailPane();
    // The format is checked as well as the text, because text() returns the raw string even when a
    // label would render it as rich text.
    for (QLabel *label : {detail->subjectLabel(), detail->senderLabel()})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(detail->subjectLabel()->text(), markup);
    QCOMPARE(detail->senderLabel()->text(), QStringLiteral("<i>Eve</i> <carol@example.org>"));
    QCOMPARE(detail->bodyView()->toPlainText(), QStringLiteral("<h1>Big</h1>"));
    QVERIFY(detail->bodyView()->isReadOnly());
}

// A mail the server could not read carries a mark in its row, said in the user's language; the
// others carry none.
void TestEmailInboxModal::unreadableMailIsMarked()
{
    EmailMessage broken = mailTestMessage("x", "work", "Garbled");
    broken.decodeFailed = true;
    // The damaged mail comes first, so row 0 is the marked one and row 1 the plain one to compare
    // with.
    _state->accounts().setLoadedMessages({broken, mailTestMessage("a", "work", "Quarterly plan")});
    settle();
    EmailInboxModal &inbox = openInbox();
    const QAbstractItemModel *rows = inbox.listPane()->list()->model();
    QCOMPARE(rows->rowCount(), 2);
    const auto said = [&](int row, int role) { return rows->data(rows->index(row, 0), role); };
    const QString mark = QStringLiteral("Could not be fully read");
    QCOMPARE(said(0, Qt::ToolTipRole).toString(), mark);
    QVERIFY(said(0, Qt::AccessibleTextRole).toString().endsWith(QStringLiteral("(") + mark + u')'));
    // An unmarked row has no tooltip value at all, not an empty string.
    QVERIFY(!said(1, Qt::ToolTipRole).isValid());
    QVERIFY(!said(1, Qt::AccessibleTextRole).toString().contains(mark));
    // The row paints its chip without changing its height.
    QCOMPARE(inbox.listPane()->rowRect(0).height(), inbox.listPane()->rowRect(1).height());

    _state->settings().setLanguage(QStringLiteral("de"));
    // The new language has to be delivered before the next window is built and asks for its texts.
    // Opening that window drops the first one, so inbox and rows must not be used from here on.
    _state->settings().flushChanges();
    const QAbstractItemModel *german = openInbox().listPane()->list()->model();
    QCOMPARE(german->data(german->index(0, 0), Qt::ToolTipRole).toString(),
             QStringLiteral("Nicht vollständig lesbar"));
}

void TestEmailInboxModal::closeButtonClosesTheWindow()
{
    EmailInboxModal &inbox = openInbox();
    KitWindowStack *windows = KitWindowStack::of(_window.get());
    // The depth is 1 while the inbox is open and has to be 0 directly after the click, with no
    // wait in between.
    QCOMPARE(windows->depth(), 1);
    // Without a way to the settings the button does nothing.
    QVERIFY(!inbox.manageButton()->reacts());
    QTest::mouseClick(inbox.closeButton(), Qt::LeftButton);
    QCOMPARE(windows->depth(), 0);
}

void TestEmailInboxModal::homePageOpensTheInbox()
{
    // Declared before the page so that it outlives the page, which keeps a pointer to it in its
    // inputs.
    FileDropHub hub;
    HomePage page(*_state, HomePage::Inputs{.dropHub = &hub});
    page.resize(1200, 800);
    page.show();
    // Here the page itself is the host, so openInbox and _frame play no part and the window is
    // fetched from the page's own stack.
    page.openEmailInboxModal();
    auto *frame = qobject_cast<FloatingWindowFrame *>(KitWindowStack::of(&page)->window());
    QVERIFY(frame);
    QVERIFY(qobject_cast<EmailInboxModal *>(frame->content()));
    QCOMPARE(frame->cardRect().size(), QSize(980, 720));
}

WEXO_WIDGET_TEST_MAIN(TestEmailInboxModal)
#include "tst_email_inbox_modal.moc"
