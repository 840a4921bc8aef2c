// The inbox against the project's own server, which reads a real IMAP server (Dovecot) over TLS:
// a synced mail starred and turned into a task keeps its star, its read mark and its link after
// the program starts again, so it offers no second conversion; a sync whose server is gone says
// so and counts only the mails it brought.
#include "app_state/app_state.h"
#include "dovecot_server.h"
#include "framing/floating_window_frame.h"
#include "imap/mail_fixtures.h"
#include "look/kit_motion.h"
#include "mail/inbox/email_detail_pane.h"
#include "mail/inbox/email_inbox_list_pane.h"
#include "mail/inbox/email_inbox_modal.h"
#include "mail/pieces/mail_action_button.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "tls_certificate.h"
#include "widget_test_environment.h"

#include "accounts/accounts_store.h"

#include <QListView>
#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;
using test_support::StateFixture;

namespace {

// Runs the inbox window against a LocalBackend that fetches mails from Dovecot over TLS. The mail
// server and then the backend are started once in initTestCase(); both tests share them and sign
// up a user of their own, so neither sees the other's mailboxes. Each test makes an AppState
// through a StateFixture, adds IMAP mailboxes to it, opens the inbox in _window and acts on its
// widgets. The window has to go before the state it reads is replaced or destroyed.
const QString inboxMailUser = QStringLiteral("alice@example.org");
// Dovecot is started with this pair and each mailbox is added with it, so the two sides must keep
// using the same constants.
const QString inboxMailPassword = QStringLiteral("open-sesame");

// Finds the first mail by the sender's shown name and returns a copy. The copy does not follow
// later changes, so the tests ask again after each step.
std::optional<EmailMessage> inboxMailFrom(const AppState &state, const QString &sender)
{
    for (const EmailMessage &mail : state.mail().emailMessages())
        if (mail.senderName == sender)
            return mail;
    return std::nullopt;
}

} // namespace

class TestEmailInboxEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Stops the backend while the mail server and the data directory still exist.
    void cleanupTestCase() { _server.reset(); }
    void convertedMailOutlivesRestart();
    void failedSyncSaysSoAndCountsWhatItBrought();

private:
    EmailInboxModal &openInbox(AppState &state);

    // The order of these members counts: Dovecot is built from the certificate, and the backend
    // works in the data directory. Destroyed in reverse, each one outlives what depends on it.
    std::unique_ptr<test_support::TlsCertificate> _tls;
    std::unique_ptr<test_support::DovecotServer> _dovecot;
    // Kept for the whole run, so the rows outlive a single AppState; the restart in the first test
    // depends on that.
    QTemporaryDir _data;
    std::unique_ptr<wexo::server::LocalBackend> _server;
    ManualSyncTimers _timers;
    std::unique_ptr<QWidget> _window;
};

void TestEmailInboxEndToEnd::initTestCase()
{
    // Without motion, checks right after a click need not wait for an animation.
    kit_motion::setEnabled(false);
    // An exception leaving a test slot would end the whole run; caught here, it becomes a failure
    // that shows its text.
    try {
        _tls = std::make_unique<test_support::TlsCertificate>();
        _dovecot = std::make_unique<test_support::DovecotServer>(
            *_tls, inboxMailUser, inboxMailPassword,
            QList<test_support::DovecotServer::Message>{{mail_fixtures::alternative, false},
                                                        {mail_fixtures::attachment, true}});
        wexo::server::ServerOptions options =
            wexo::server::LocalBackend::embeddedOptions(_data.path());
        // The certificate is made for this run, so the backend can verify the mail server only if
        // it is given this file.
        options.outbound.trustedCaFile = _tls->certPath();
        // Well below the 20 seconds the failed sync is waited for, so an unanswered connection
        // would still be reported in time.
        options.outbound.overallTimeoutMs = 5000;
        _server = std::make_unique<wexo::server::LocalBackend>(options);
        QString error;
        QVERIFY2(_server->start(&error), qPrintable(error));
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

// Replaces any earlier window. The modal belongs to the new one, so the returned reference ends
// when _window is reset.
EmailInboxModal &TestEmailInboxEndToEnd::openInbox(AppState &state)
{
    _window = std::make_unique<QWidget>();
    _window->resize(1200, 900);
    _window->show();
    // The frame's content is the modal that open() put into it, and the cast below relies on this.
    FloatingWindowFrame *frame = EmailInboxModal::open(
        _window.get(), {state.accounts(), state.board(), state.notes(), state.messages()});
    Q_ASSERT(frame);
    return *static_cast<EmailInboxModal *>(frame->content());
}

void TestEmailInboxEndToEnd::convertedMailOutlivesRestart()
{
    StateFixture fx(_server.get());
    fx.signUp(QStringLiteral("inbox"), QStringLiteral("en"));
    // A pointer rather than a reference, because the restart below puts another state in its
    // place.
    AppState *state = &fx.makeState(&_timers);
    QVERIFY(StateFixture::waitLoaded(*state));
    state->settings().setLanguage(QStringLiteral("en"));
    QVERIFY(awaitTask(state->mail().addEmailAccount(
                          QStringLiteral("imap"), QStringLiteral("#38BDF8"), inboxMailUser,
                          QStringLiteral("Private"), inboxMailPassword, QStringLiteral("localhost"),
                          _dovecot->tlsPort(), true, inboxMailUser))
                .hasValue());
    // Adding the account already fetched its mails; no separate sync was asked for.
    QCOMPARE(state->mail().emailMessages().size(), 2);
    const std::optional<EmailMessage> carol = inboxMailFrom(*state, QStringLiteral("Carol"));
    // Neither read nor starred at the start, so both marks found later come from this test's own
    // steps.
    QVERIFY(carol && !carol->isRead && !carol->isStarred);

    EmailInboxModal &inbox = openInbox(*state);
    EmailInboxListPane *list = inbox.listPane();
    int row = -1;
    // The row is looked up by the start of its text, so the test does not depend on the order of
    // the mails.
    for (int i = 0; i < list->list()->model()->rowCount(); ++i)
        if (list->list()->model()->index(i, 0).data().toString().startsWith("Carol"))
            row = i;
    QVERIFY(row >= 0);
    // The click goes to the viewport, since that is the widget that receives the mouse in an item
    // view.
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
    state->accounts().flushChanges();
    EmailDetailPane *detail = inbox.detailPane();
    QCOMPARE(detail->message()->id, carol->id);
    QTest::mouseClick(detail->starButton(), Qt::LeftButton);
    // Awaited directly, so the link is in the state before the next lines read it.
    awaitTask(detail->createTaskFromEmail());
    const std::optional<EmailMessage> converted = inboxMailFrom(*state, QStringLiteral("Carol"));
    QVERIFY(converted->relatedNodeId && converted->isRead && converted->isStarred);
    const QString taskId = *converted->relatedNodeId;
    // The star's write runs on its own; the restart waits until the row carries it.
    SupabaseService &service = fx.service();
    const QString accountId = carol->accountId;
    // The macro evaluates the lambda again on every try, so each round loads the rows afresh. It
    // asks the service and not the state, whose own copy may show the star before it is stored. A
    // failed load counts as an empty list and leads to another try.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const Result<QList<EmailMessage>> rows =
                awaitTask(service.loadEmailMessagesForAccounts({accountId}));
            for (const EmailMessage &mail : rows.valueOr({}))
                if (mail.id == carol->id)
                    return mail.isStarred;
            return false;
        }(),
        10000);

    // The program starts again: the state reads its mails from the rows.
    _window.reset();
    state = &fx.makeState(&_timers);
    QVERIFY(StateFixture::waitLoaded(*state));
    state->settings().setLanguage(QStringLiteral("en"));
    // Waits on its own for the mail, as it may not be there yet when waitLoaded() returns.
    QTRY_VERIFY_WITH_TIMEOUT(inboxMailFrom(*state, QStringLiteral("Carol")).has_value(), 10000);
    const EmailMessage restored = *inboxMailFrom(*state, QStringLiteral("Carol"));
    QCOMPARE(restored.relatedNodeId, std::optional<QString>(taskId));
    QVERIFY(restored.isRead);
    QVERIFY(restored.isStarred);
    // A sync keeps what the row says.
    awaitTask(state->mail().syncAllEmails(true));
    // The mail server knows nothing of the link to the task, so a sync that overwrote the row with
    // fetched data would lose it.
    QCOMPARE(inboxMailFrom(*state, QStringLiteral("Carol"))->relatedNodeId,
             std::optional<QString>(taskId));

    EmailInboxModal &again = openInbox(*state);
    for (int i = 0; i < again.listPane()->list()->model()->rowCount(); ++i)
        if (again.listPane()->list()->model()->index(i, 0).data().toString().startsWith("Carol"))
            row = i;
    QTest::mouseClick(again.listPane()->list()->viewport(), Qt::LeftButton, {},
                      again.listPane()->rowRect(row).center());
    state->accounts().flushChanges();
    EmailDetailPane *shown = again.detailPane();
    QCOMPARE(shown->message()->id, carol->id);
    QVERIFY(shown->linkedFooter()->isVisible());
    QVERIFY(!shown->createButton()->isVisible());
    // The button reacts only if the linked task was found, so the board must have come back after
    // the restart too.
    QVERIFY(shown->openButton()->reacts());
    // The windows go before the state they read.
    _window.reset();
}

void TestEmailInboxEndToEnd::failedSyncSaysSoAndCountsWhatItBrought()
{
    // A second server of this test's own, with the same login and messages but its own port;
    // stopping it leaves the shared one running.
    auto stopped = std::make_unique<test_support::DovecotServer>(
        *_tls, inboxMailUser, inboxMailPassword,
        QList<test_support::DovecotServer::Message>{{mail_fixtures::alternative, false},
                                                    {mail_fixtures::attachment, true}});
    StateFixture fx(_server.get());
    fx.signUp(QStringLiteral("inbox-down"), QStringLiteral("en"));
    AppState &state = fx.makeState(&_timers);
    QVERIFY(StateFixture::waitLoaded(state));
    // The message is compared word for word below, so the language must be fixed.
    state.settings().setLanguage(QStringLiteral("en"));
    // Both mailboxes share host and login and differ only in name and port; the name is what the
    // failure message must show.
    const auto add = [&state](const QString &name, quint16 port) {
        return awaitTask(state.mail().addEmailAccount(
                             QStringLiteral("imap"), QStringLiteral("#38BDF8"), inboxMailUser, name,
                             inboxMailPassword, QStringLiteral("localhost"), port, true,
                             inboxMailUser))
            .hasValue();
    };
    QVERIFY(add(QStringLiteral("Private"), _dovecot->tlsPort()));
    QVERIFY(add(QStringLiteral("Club"), stopped->tlsPort()));
    // Two mails for each mailbox. The same messages on both servers are held twice, not merged.
    QCOMPARE(state.mail().emailMessages().size(), 4);
    // Stopped only after its mails were fetched, so "Club" keeps two mails while its next sync
    // finds no server.
    stopped.reset();

    // Connected after the accounts were added, so only messages from the sync are counted.
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    EmailInboxModal &inbox = openInbox(state);
    QTest::mouseClick(inbox.syncButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!snacks.isEmpty(), 20000);
    QVERIFY(!state.mail().isSyncingEmails());
    // One message covers the whole sync, with the failure and the count together, instead of one
    // per mailbox.
    QCOMPARE(snacks.size(), 1);
    QCOMPARE(snacks.constFirst().at(1).value<SnackTone>(), SnackTone::Danger);
    // The failed mailbox in the words of its account row; the count is this sync's, not the
    // four mails held.
    QCOMPARE(snacks.constFirst().at(0).toString(),
             QStringLiteral("Sync of \"Club\" failed: Connection failed. The server refused the "
                            "connection. Is the port right?\n2 emails loaded."));
    QCOMPARE(state.mail().emailMessages().size(), 4);
    // The window is a member and would outlive the local fixture and its state, so it must be
    // closed before the function ends.
    _window.reset();
}

WEXO_WIDGET_TEST_MAIN(TestEmailInboxEndToEnd)
#include "tst_email_inbox_end_to_end.moc"
