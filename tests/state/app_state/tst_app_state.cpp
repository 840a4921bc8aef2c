/*
 * Drives an AppState by itself, with a fake backend or with a temporary preferences file, and
 * checks what it signals, logs and stores. Noted aspects collect in a pending set that a queued
 * delivery or flushChanges() sends as one signal, so the tests attach a spy, act, and then turn
 * the event loop before they count. Messages take a shorter path: the snack bar signal goes out
 * inside the call, while the message store's own change signal comes with a later turn. The last
 * test carries functions in its data rows, one that acts and two that pick stores, and reads the
 * pending aspects before events run.
 */
#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "board/store/board_store.h"
#include "fake_links.h"
#include "preferences/preferences.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

struct Snack
{
    QString text;
    SnackTone tone;
};

using Act = std::function<void(AppState &)>;
using Pick = std::function<StateStore &(AppState &)>;

} // namespace

// The data rows store these function types in a QVariant, hence the declarations, which must stand
// at global scope. An Act makes one change on a state; a Pick returns a reference to one of its
// stores, so the state must outlive the result.
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Pick)

class TestAppState : public QObject
{
    Q_OBJECT

private slots:
    // Follows the pending set through three turns: a burst of notes, a single later note, and a
    // note delivered by hand.
    void burstOfNotifiesGivesOneChange()
    {
        AppState state({});
        QSignalSpy changed(&state, &AppState::changed);
        state.notify(StateAspect::Nodes);
        state.notify(StateAspect::Filters);
        // Nodes is noted a second time. The aspects are flags, so the repeat adds nothing and the
        // signal carries Nodes and Filters.
        state.notify(StateAspect::Nodes);
        QVERIFY(state.notifyScheduled());
        QCOMPARE(changed.count(), 0); // never inside the mutator
        QVERIFY(changed.wait(1000));
        QCOMPARE(changed.count(), 1);
        // One signal names every aspect of the turn.
        QCOMPARE(changed.at(0).at(0).value<StateAspects>(),
                 StateAspects(StateAspect::Nodes | StateAspect::Filters));
        // The delivery has cleared the schedule, which is what lets the later Mail note start a
        // new one.
        QVERIFY(!state.notifyScheduled());
        // Another pass of the event loop would bring out a second delivery if the three notes had
        // queued more than one.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        state.notify(StateAspect::Mail); // a later turn notifies again, with its own aspects
        QVERIFY(changed.wait(1000));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).value<StateAspects>(), StateAspects(StateAspect::Mail));
        state.notify(StateAspect::Appearance); // a flush delivers at once, and only once
        state.flushChanges();
        QCOMPARE(changed.count(), 3);
        // notify() had queued a delivery before the flush took its aspects. That queued call must
        // find nothing to send, so the count stays at 3.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 3);
    }

    // Covers both sides of dispose(): a delivery already queued is dropped, and later notes and
    // messages are ignored.
    void nothingAfterDispose()
    {
        AppState state({});
        QSignalSpy changed(&state, &AppState::changed);
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        state.notify(state_aspects::all); // pending when disposed
        state.dispose();
        state.notify(state_aspects::all);
        state.messages().showInfo(QStringLiteral("saved"));
        // Two passes, so that a delivery queued during the first one would still be counted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(snacks.count(), 0);
        QVERIFY(state.isDisposed());
    }

    // The log is bounded at 50 entries and drops from the front. With 51 reports, item 1 goes,
    // item 2 becomes the first entry and item 51 the last.
    void errorLogKeepsTheLastFifty()
    {
        const QTimeZone berlin("Europe/Berlin");
        // The clock stands still, so all entries carry the same stamp and can be compared as whole
        // strings. The stamp is the local time with milliseconds and no zone offset: 09:30:15.250
        // in Berlin is logged as it stands.
        ScopedClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 30, 15, 250), berlin), berlin);
        AppState state({});
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        for (int i = 1; i <= 51; ++i)
            state.reportError(QStringLiteral("saving item %1").arg(i), QStringLiteral("timeout"));
        QCOMPARE(state.messages().errorLog().size(), 50);
        QCOMPARE(state.messages().errorLog().first(),
                 QStringLiteral("2025-03-05T09:30:15.250 saving item 2: timeout"));
        QCOMPARE(state.messages().errorLog().last(),
                 QStringLiteral("2025-03-05T09:30:15.250 saving item 51: timeout"));
        // Without a message key the user is told nothing.
        QCOMPARE(snacks.count(), 0);
        // An error reported without a key goes to the log and leaves lastError() unset.
        QVERIFY(!state.messages().lastError());
    }

    // Passing a message key turns a logged error into one the user sees: the snack bar shows the
    // translated text, while lastError() and the log keep other forms of it.
    void reportWithKeyShowsItOnDanger()
    {
        AppState state({});
        // The language is set before the report, because the text is translated when it is shown
        // and is compared with the English entry.
        state.settings().setLanguage(QStringLiteral("en"));
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        QSignalSpy changed(&state.messages(), &StateStore::changed);
        state.reportError(QStringLiteral("updating node"), std::runtime_error("HTTP 500"),
                          QStringLiteral("app_state_error_update_item"));
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(0).toString(),
                 AppTranslations::get(QStringLiteral("app_state_error_update_item"), "en"));
        QCOMPARE(snacks.first().at(1).value<SnackTone>(), SnackTone::Danger);
        // lastError() holds the key and not the translated text.
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_error_update_item"));
        // The log joins the action and the exception's what() text. The clock is not fixed here,
        // so the comparison leaves out the time stamp at the front.
        QVERIFY(state.messages().errorLog().last().endsWith(
            QStringLiteral(" updating node: HTTP 500")));
        // The snack bar signal has already been counted above without an event loop; the store's
        // change signal still has to be waited for.
        QVERIFY(changed.wait(1000));
    }

    void lastErrorShowsOnlyText()
    {
        AppState state({});
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        // A blank text is stored exactly as given but shows no snack bar, and so does clearing the
        // value.
        state.messages().setLastError(QStringLiteral("   "));
        QCOMPARE(state.messages().lastError(), std::optional<QString>("   "));
        state.messages().setLastError(std::nullopt);
        QVERIFY(!state.messages().lastError());
        QCOMPARE(snacks.count(), 0);
        // A ready text passes unchanged; the same value twice shows twice.
        state.messages().setLastError(QStringLiteral("Disk full"));
        state.messages().setLastError(QStringLiteral("Disk full"));
        QCOMPARE(snacks.count(), 2);
        QCOMPARE(snacks.at(1).at(0).toString(), QStringLiteral("Disk full"));
    }

    void showInfoUsesSuccessTone()
    {
        AppState state({});
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        state.messages().showInfo(QStringLiteral("Gespeichert"));
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(0).toString(), QStringLiteral("Gespeichert"));
        QCOMPARE(snacks.first().at(1).value<SnackTone>(), SnackTone::Success);
    }

    // The rows cover a known user, an empty user id, and a session that cannot be read. The last
    // two must end in the same anonymous prefix.
    void prefixes_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("expected");
        QTest::newRow("signed in") << "user-7" << false << "u_user-7_onboarding_hints_seen";
        QTest::newRow("no user") << "" << false << "u_anon_onboarding_hints_seen";
        QTest::newRow("session unreadable") << "user-7" << true << "u_anon_onboarding_hints_seen";
    }

    // The user key is "u_", the user id, "_" and the name: "user-7" gives
    // "u_user-7_onboarding_hints_seen".
    void prefixes()
    {
        QFETCH(QString, userId);
        QFETCH(bool, throws);
        QFETCH(QString, expected);
        FakeBackend backend;
        backend.userId = userId;
        // A backend that throws must not let the exception out of the scope. Its id "user-7" is
        // ignored and "anon" takes its place.
        backend.throws = throws;
        AppState state({.backend = &backend});
        QCOMPARE(state.scope().userKey(QStringLiteral("onboarding_hints_seen")), expected);
        QCOMPARE(state.scope().workspacePrefix(), QString()); // no active workspace
    }

    void withoutBackendTheUserIsAnonymous()
    {
        AppState state({});
        // The prefix already ends in its separator, so a name can be appended directly.
        QCOMPARE(state.scope().userPrefix(), QStringLiteral("u_anon_"));
    }

    void preferencesStoreOrNone()
    {
        QTemporaryDir dir;
        // Declared before the state that receives its address, so it is destroyed after that
        // state.
        Preferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
        AppState given({.preferences = &prefs});
        // Compares addresses: the state uses the very object it was given.
        QCOMPARE(given.prefsOrNull(), &prefs);
        // Without one of its own the state takes the shared store, which is not set here.
        AppState shared({});
        QCOMPARE(shared.prefsOrNull(), nullptr);
    }
    // A store beside the board, the accounts or the settings notes its change on its owner in
    // the same turn: the owner's screens hear of it with the owner's own changes.
    void companionChangeReachesItsOwnerAtOnce_data()
    {
        // The companion is the store that makes the change and the owner is the store beside which
        // it sits; both must hold the noted aspects.
        QTest::addColumn<Act>("act");
        QTest::addColumn<Pick>("owner");
        QTest::addColumn<Pick>("companion");
        QTest::addColumn<StateAspects>("noted");
        const Pick board = [](AppState &s) -> StateStore & { return s.board(); };
        const Pick accounts = [](AppState &s) -> StateStore & { return s.accounts(); };
        QTest::newRow("group title")
            << Act([](AppState &s) { s.projects().setGroupTitle("group-a", "Garden"); }) << board
            << Pick([](AppState &s) -> StateStore & { return s.projects(); })
            << StateAspects(StateAspect::Groups);
        QTest::newRow("completed tasks reopened")
            << Act([](AppState &s) { s.completion().reopenAllCompletedTasks(); }) << board
            << Pick([](AppState &s) -> StateStore & { return s.completion(); })
            << StateAspects(StateAspect::Nodes);
        QTest::newRow("mail read mark") << Act([](AppState &s) {
            EmailMessage message;
            message.id = QStringLiteral("msg-1");
            s.accounts().setLoadedMessages({message});
            // Loading the message notes Mail on the accounts store itself. It is flushed inside
            // the act, so that the owner's pending Mail can come from the toggle alone.
            s.accounts().flushChanges();
            s.mail().toggleEmailRead(message.id);
        }) << accounts << Pick([](AppState &s) -> StateStore & { return s.mail(); })
                                        << StateAspects(StateAspect::Mail);
        QTest::newRow("sign-in to Microsoft 365 without a user")
            << Act([](AppState &s) { s.connections().startM365Auth(); }) << accounts
            << Pick([](AppState &s) -> StateStore & { return s.connections(); })
            << StateAspects(StateAspect::Accounts);
        // The owner differs here: the features store sits under the settings, not under the board
        // or the accounts.
        QTest::newRow("feature switch")
            << Act([](AppState &s) { s.settings().features().setEnableNotesStudio(true); })
            << Pick([](AppState &s) -> StateStore & { return s.settings(); })
            << Pick([](AppState &s) -> StateStore & { return s.settings().features(); })
            << StateAspects(StateAspect::Features);
    }

    // No event runs between the act and the checks, so the owner must have been noted by the
    // companion's call itself and not by a delivery from it.
    void companionChangeReachesItsOwnerAtOnce()
    {
        QFETCH(Act, act);
        QFETCH(Pick, owner);
        QFETCH(Pick, companion);
        QFETCH(StateAspects, noted);
        AppState state({});
        // Notes left from building the state are cleared from both stores, or the checks below
        // could pass without the act.
        owner(state).flushChanges();
        companion(state).flushChanges();
        act(state);
        // The test is an overlap, not equality: further aspects pending on the store do not fail
        // it.
        QVERIFY(owner(state).pendingAspects() & noted);
        QVERIFY(companion(state).pendingAspects() & noted);
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppState)
#include "tst_app_state.moc"
