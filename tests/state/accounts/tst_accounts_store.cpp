// How the accounts store's changes reach its subscribers and the state's capacity, without a
// backend: changes of one turn arrive once, and only those that touch meetings re-note Capacity.
#include "accounts/accounts_store.h"
#include "accounts/connections_store.h"
#include "accounts/mail_store.h"
#include "app_state/app_state.h"
#include "await_task.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "preferences/preferences.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using test_support::awaitTask;

// Both the data columns and the recorded signal argument read with value<StateAspects>() travel in
// a QVariant, which needs this type declared to the meta-type system.
Q_DECLARE_METATYPE(StateAspects)

class TestAccountsStore : public QObject
{
    Q_OBJECT

private slots:
    // A row names the change to make, the exact aspects the accounts store must deliver for it,
    // and whether the capacity store must then hold a Capacity note of its own.
    void changesOfATurnArriveOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<StateAspects>("noted");
        QTest::addColumn<bool>("capacity");
        QTest::newRow("calendar availability counts against the day")
            << "availability" << StateAspects(state_aspects::accounts) << true;
        QTest::newRow("a read mark is mail only")
            << "read" << StateAspects(StateAspect::Mail) << false;
    }

    // The setup is delivered and drained first, then a switch is changed twice without a turn of
    // the event loop in between. Subscriber and signal must both see one delivery, although the
    // two changes may leave the value where it began.
    void changesOfATurnArriveOnce()
    {
        QFETCH(QString, change);
        QFETCH(StateAspects, noted);
        QFETCH(bool, capacity);
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
        AppStateOptions stateOptions;
        stateOptions.preferences = &prefs;
        AppState state(stateOptions);
        AccountsStore &accounts = state.accounts();
        CalendarAccount calendar;
        calendar.id = QStringLiteral("cal-1");
        EmailMessage message;
        message.id = QStringLiteral("msg-1");
        // One calendar is loaded and the mailbox argument is left absent, so there is a "cal-1"
        // for setCalendarAvailability() to act on.
        accounts.setLoadedAccounts(QList<CalendarAccount>{calendar}, std::nullopt);
        accounts.setLoadedMessages({message});
        // Loading has left notes in the stores. Delivering them now keeps them out of the aspects
        // compared below, where the read row must show Mail alone.
        accounts.flushChanges();
        state.board().flushChanges();
        state.flushChanges();
        // The deliveries the flushes took over are still queued; they must not count below.
        QCoreApplication::processEvents();

        int shown = 0;
        StateStore::subscribe(accounts, this, state_aspects::all, [&shown] { ++shown; });
        // The spy starts after the setup has been drained, so its count and its first entry belong
        // to the loop below.
        QSignalSpy delivered(&accounts, &StateStore::changed);
        // Twice in one turn, with the switch going back: still one delivery.
        for (bool use : {false, true}) {
            // The availability row writes false and then true; the read row toggles the mark
            // twice. In both rows the second pass undoes or reverses the first, and the delivery
            // must still come.
            if (change == QLatin1String("availability"))
                awaitTask(accounts.setCalendarAvailability(QStringLiteral("cal-1"), use));
            else
                accounts.mail().toggleEmailRead(QStringLiteral("msg-1"));
        }
        // Delivery waits for the event loop, so the subscriber must not have run inside the
        // setters.
        QCOMPARE(shown, 0);
        // wait() reports signals that arrive while it runs. It has to be called while the delivery
        // is still queued, or it would time out.
        QVERIFY(delivered.wait());
        QCOMPARE(delivered.count(), 1);
        QCOMPARE(delivered.first().at(0).value<StateAspects>(), noted);
        QCOMPARE(shown, 1);
        // The day's capacity follows the meetings from the store that holds it.
        QCOMPARE(bool(state.capacity().pendingAspects() & StateAspect::Capacity), capacity);
        // In both rows the state itself has no Mail note left over once the accounts store has
        // delivered.
        QCOMPARE(bool(state.pendingAspects() & StateAspect::Mail), false);
    }

    // The mail the accounts store itself loads, clears or unlinks is heard by the mail store's
    // subscribers too, once, and still by the accounts store's.
    void accountsMailChangesReachMailSubscribers_data()
    {
        // The rows reach the mail through four different calls on the accounts store; the last row
        // is the fallback branch of the test, so a new row needs a branch before it.
        QTest::addColumn<QString>("change");
        QTest::newRow("loaded messages") << "messages";
        QTest::newRow("loaded mailboxes") << "mailboxes";
        QTest::newRow("a removed node leaves its mail") << "forget";
        QTest::newRow("a switch takes the mail") << "clear";
    }

    // Two subscribers listen for Mail, one on the mail store and one on the accounts store that
    // owns it. A change made through the owner must reach both, once.
    void accountsMailChangesReachMailSubscribers()
    {
        QFETCH(QString, change);
        AppState state({});
        AccountsStore &accounts = state.accounts();
        EmailMessage message;
        message.id = QStringLiteral("msg-1");
        // The link to "node-1" gives forgetNodeLinks() something to take away in the "forget" row.
        message.relatedNodeId = QStringLiteral("node-1");
        accounts.setLoadedMessages({message});
        // Both stores are flushed, because loading the message notes Mail on the two of them and
        // either note would raise a counter below.
        accounts.mail().flushChanges();
        accounts.flushChanges();
        QCoreApplication::processEvents();

        int mailShown = 0;
        int accountsShown = 0;
        StateStore::subscribe(accounts.mail(), this, StateAspect::Mail,
                              [&mailShown] { ++mailShown; });
        StateStore::subscribe(accounts, this, StateAspect::Mail,
                              [&accountsShown] { ++accountsShown; });
        QSignalSpy delivered(&accounts.mail(), &StateStore::changed);
        if (change == QLatin1String("messages"))
            accounts.setLoadedMessages({});
        else if (change == QLatin1String("mailboxes"))
            accounts.setLoadedAccounts(std::nullopt, QList<EmailAccount>{});
        else if (change == QLatin1String("forget"))
            accounts.forgetNodeLinks({QStringLiteral("node-1")});
        else
            accounts.clearWorkspaceData();
        QVERIFY(delivered.wait());
        // A further pass lets the accounts store's delivery arrive if it is queued behind the mail
        // store's, and would expose a second delivery of either.
        QCoreApplication::processEvents();
        QCOMPARE(mailShown, 1);
        QCOMPARE(accountsShown, 1);
    }

    void accountsConnectionChangesReachConnectionSubscribers_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("loaded connections") << false;
        QTest::newRow("a sign-out takes them") << true;
    }

    // The same check as for mail, with the connections store as the companion. No connection is
    // loaded beforehand, so both rows must notify even though there is nothing to replace or take
    // away.
    void accountsConnectionChangesReachConnectionSubscribers()
    {
        QFETCH(bool, signOut);
        AppState state({});
        AccountsStore &accounts = state.accounts();
        accounts.connections().flushChanges();
        accounts.flushChanges();
        QCoreApplication::processEvents();

        int connectionsShown = 0;
        int accountsShown = 0;
        StateStore::subscribe(accounts.connections(), this, StateAspect::Accounts,
                              [&connectionsShown] { ++connectionsShown; });
        StateStore::subscribe(accounts, this, StateAspect::Accounts,
                              [&accountsShown] { ++accountsShown; });
        // The spy watches the connections store, the side that did not receive the call; the
        // accounts store is checked through its subscriber.
        QSignalSpy delivered(&accounts.connections(), &StateStore::changed);
        if (signOut)
            accounts.clearSignedOut();
        else
            accounts.setLoadedConnections(std::nullopt, {});
        QVERIFY(delivered.wait());
        QCoreApplication::processEvents();
        QCOMPARE(connectionsShown, 1);
        QCOMPARE(accountsShown, 1);
    }
};

WEXO_TEST_GUILESS_MAIN(TestAccountsStore)
#include "tst_accounts_store.moc"
