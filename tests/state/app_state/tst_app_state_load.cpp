// Signing in fills the board in stages; signing out or in as someone else never mixes data.
#include "app_translations.h"
#include "notes/notes_store.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "stepped_sync_timers.h"
#include "sync/pending_writes_store.h"
#include "test_registry.h"
#include "workspaces/workspaces_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// Counts the "preferences" entries among the recorded loadStage signals; the tests take one such
// entry as one load. A spy sees only what is emitted after it was attached, so the count covers
// the time since then, not the whole life of the state.
int loadsStarted(const QSignalSpy &stages)
{
    int count = 0;
    for (const QList<QVariant> &stage : stages)
        count += stage.at(0).toString() == QLatin1String("preferences") ? 1 : 0;
    return count;
}

} // namespace

// One server runs from initTestCase to cleanupTestCase, while each test builds its own
// StateFixture on it. Rows stored by one test can still be there for the next, so the tests sign
// in users of their own, and several put the user id into their record ids to keep them distinct.
class TestAppStateLoad : public QObject
{
    Q_OBJECT

    test_support::SharedServer _server;

private slots:
    void initTestCase() { _server.start(); }
    void cleanupTestCase() { _server.stop(); }

    void restoredSessionLoadsOnceAndRefreshesDoNot()
    {
        StateFixture fx(_server.get());
        const QString userId = fx.signUp("restored");
        // Workspace and node are put on the server through the service before the state exists, so
        // the load has a known result to find: one workspace with one node.
        const QString personal = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask("node-1", personal))));

        AppState &state = fx.makeState();
        QSignalSpy stages(&state, &AppState::loadStage);
        QCOMPARE(state.session().sessionUserId(), userId); // the restored session, read at once
        QVERIFY(state.isLoading());
        QVERIFY(StateFixture::waitLoaded(state));
        QVERIFY(!state.isLoading());
        QCOMPARE(state.workspaces().workspaceId(), personal);
        QCOMPARE(state.board().nodes().size(), 1);
        QCOMPARE(state.board().nodesWorkspaceId(), personal);
        // The test never sets this key itself. After the load it names the workspace on the board,
        // and it is the same key the tests below fill by hand to get a node read ahead of the
        // load.
        QCOMPARE(fx.prefs->getString("active_workspace_id"), std::optional<QString>(personal));
        QCOMPARE(loadsStarted(stages), 1);

        // A renewed session and a changed display name still belong to the same user, so neither
        // may start another load.
        QVERIFY(awaitTask(fx.client().refreshSession()));
        QJsonObject data;
        data.insert("display_name", "Renamed");
        QJsonObject attributes;
        attributes.insert("data", data);
        QVERIFY(awaitTask(fx.client().updateUser(attributes)));
        QVERIFY(!state.isLoadingUserData());
        // Runs what is already queued in the event loop, so that a load posted by one of the two
        // calls would be counted by the next check.
        QCoreApplication::processEvents();
        QCOMPARE(loadsStarted(stages), 1);
    }

    // A restored session asks for the board of the workspace the last run ended in while the
    // state is built, before any window or answer; the load takes that read over only when its
    // workspace stage chose the same workspace.
    void restoredSessionAsksForItsLastBoardAtOnce_data()
    {
        QTest::addColumn<QString>("stored"); // the workspace stored as active, if any
        QTest::addColumn<int>("readsAtOnce");
        QTest::addColumn<int>("reads");
        // Each row gives the node reads made by the time makeState returns and the total once
        // loading has ended. For a stored workspace that is gone, the early read is of no use and
        // the personal one is read as well: 1 + 1 = 2. With nothing stored, the load makes the
        // only read.
        QTest::newRow("its workspace: taken over") << "personal" << 1 << 1;
        QTest::newRow("a workspace gone: read again") << "workspace-gone" << 1 << 2;
        QTest::newRow("none: read at its stage") << "" << 0 << 1;
    }

    void restoredSessionAsksForItsLastBoardAtOnce()
    {
        QFETCH(QString, stored);
        QFETCH(int, readsAtOnce);
        QFETCH(int, reads);
        StateFixture fx(_server.get());
        // The user id makes the node id different in each row; the rows share one server, and a
        // fixed id would meet the record of the row before.
        const QString nodeId = QStringLiteral("node-") + fx.signUp("ahead");
        const QString personal = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask(nodeId, personal))));
        // The data row cannot know an id that is made at run time, so the word "personal" stands
        // for it and is replaced here. Other text, such as "workspace-gone", is stored as it is
        // and matches no workspace of the user.
        if (!stored.isEmpty())
            fx.prefs->setString("active_workspace_id", stored == "personal" ? personal : stored);

        AppState &state = fx.makeState();
        // Checked before the test waits for anything, so this counts the reads asked for while the
        // state was built, not those of the later load stages.
        QCOMPARE(fx.gate->nodeReads, readsAtOnce);
        QVERIFY(StateFixture::waitLoaded(state));
        QCOMPARE(fx.gate->nodeReads, reads);
        // The outcome is the same for all three rows: the early read for a workspace that was not
        // chosen must leave no trace on the board.
        QCOMPARE(state.workspaces().workspaceId(), personal);
        QCOMPARE(state.board().nodesWorkspaceId(), personal);
        QCOMPARE(state.board().nodes().size(), 1);
        QVERIFY(state.board().nodes().contains(nodeId));
    }

    void aBoardOfLoopingParentsShowsEveryNode()
    {
        // An older store holds a > c > b > a, which a write cannot make any more.
        StateFixture fx(_server.get());
        fx.signUp("loops");
        const QString personal = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        const QStringList ids{QStringLiteral("node-a"), QStringLiteral("node-b"),
                              QStringLiteral("node-c")};
        // Builds the chain in order, each node under the one before it: node-b gets parent node-a
        // and node-c gets parent node-b. The parent is written first, so it exists when its child
        // arrives.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            Node node = workspaceTask(ids.at(i), personal);
            if (i > 0)
                node.parentId = ids.at(i - 1);
            ok(awaitTask(fx.nodeStore->upsertNode(node)));
        }
        {
            // Goes to the server's SQLite file directly, because the closing link of the loop
            // cannot be written through the service. The block around it matters: the query and
            // the database handle must be destroyed before removeDatabase, or Qt still finds the
            // connection in use.
            QSqlDatabase store =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older-store"));
            store.setDatabaseName(_server.storePath());
            QVERIFY(store.open());
            QSqlQuery loop(store);
            QVERIFY(loop.exec(
                QStringLiteral("UPDATE nodes SET parent_id = 'node-c' WHERE id = 'node-a'")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older-store"));

        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        QCOMPARE(state.board().nodes().size(), 3);
        // The loop is cut at its smallest id: the board shows a with the others below it, and
        // nothing is written back.
        QStringList roots;
        for (const NodePtr &node : state.board().rankedRootNodes())
            roots.append(node->id);
        QCOMPARE(roots, QStringList{QStringLiteral("node-a")});
        // The two descendants are node-b and node-c, so cutting the loop hides no node and counts
        // none twice.
        QCOMPARE(state.board().tree().descendants(QStringLiteral("node-a")).size(), 2);
        // Only the tree leaves the link out. The record itself still has node-c as its parent,
        // just as it was stored.
        QCOMPARE(state.board().findNodeById(QStringLiteral("node-a"))->parentId,
                 std::optional<QString>(QStringLiteral("node-c")));
    }

    void anotherUserReloadsAndSignOutKeepsTheList()
    {
        StateFixture fx(_server.get());
        const QString first = fx.signUp("first");
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        const QString firstWorkspace = state.workspaces().workspaceId();
        QCOMPARE(state.workspaces().workspaces().size(), 1);

        // The sign-out goes through the service and reaches the state as a change of session, so
        // the test waits for the empty user id before it looks at the workspaces.
        ok(awaitTask(fx.service().signOut()));
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId().isEmpty(); }));
        QVERIFY(state.workspaces().workspaceId().isEmpty());
        QCOMPARE(state.workspaces().workspaces().size(), 1); // kept until the next load

        const QString second = fx.signUp("second");
        // Waiting for the second user's id has to come before waitLoaded. Until the state has
        // taken the new session over, it may still count as loaded from before, and the checks
        // would run against old data.
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId() == second; }));
        QVERIFY(StateFixture::waitLoaded(state));
        QVERIFY(second != first);
        QVERIFY(!state.workspaces().workspaceId().isEmpty());
        QVERIFY(state.workspaces().workspaceId() != firstWorkspace);
        // Still one entry, and the next line ties it to the second user's workspace: the first
        // user's list was replaced, not added to. Two entries here would mean that the lists were
        // mixed.
        QCOMPARE(state.workspaces().workspaces().size(), 1);
        QCOMPARE(state.workspaces().workspaces().first().id, state.workspaces().workspaceId());
    }

    void signOutDuringTheNodeReadLeavesAnEmptyBoard_data()
    {
        // The two rows differ in who asked for the nodes: the workspace stage of the load, or the
        // early read made while the state was built. An answer that comes after the sign-out must
        // be dropped in both cases.
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("read at its stage") << false;
        QTest::newRow("read ahead at the restored session") << true;
    }

    void signOutDuringTheNodeReadLeavesAnEmptyBoard()
    {
        QFETCH(bool, readAhead);
        StateFixture fx(_server.get());
        const QString userId = fx.signUp("leaving");
        const QString personal = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask("node-old-" + userId, personal))));
        if (readAhead)
            fx.prefs->setString("active_workspace_id", personal);
        // Must be set before makeState, since in the second row the read already starts while the
        // state is being built and would otherwise pass the gate.
        fx.gate->holdNodeReads = true;
        AppState &state = fx.makeState();
        // Signing out before a read is held would only test a load that never got to its nodes.
        // Waiting for one held read makes sure the sign-out falls in the middle of it.
        QVERIFY(QTest::qWaitFor([&] { return fx.gate->heldReads == 1; }, 20000));

        ok(awaitTask(fx.service().signOut()));
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId().isEmpty(); }));
        // Released only after the state has no user any more, so the answer with the old node
        // arrives at a signed-out state. Released earlier, it would be an ordinary load.
        fx.gate->release();
        QVERIFY(StateFixture::waitLoaded(state));
        // Gives a late answer one more turn of the event loop to do damage before the board is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(state.board().nodes().isEmpty());
        QVERIFY(!state.isLoading());
        QVERIFY(!state.isLoadingUserData());
        QVERIFY(state.workspaces().workspaceId().isEmpty());
    }

    // A session stored by another backend (or signed with another key) is answered 401 on
    // every call: it ends with a message instead of an empty board, and the write it left in
    // the queue stays for this user.
    void aSessionOfAnotherBackendEndsWithAMessage()
    {
        // A second server with accounts of its own; a session it hands out means nothing to the
        // server the state will talk to.
        test_support::SharedServer other;
        other.start();
        QString sessionKey;
        QString session;
        QString userId;
        {
            // This fixture serves only to obtain a real session in the form the preferences hold
            // it. Key, text and user id are copied out, and the fixture is gone before the one
            // under test is built.
            StateFixture elsewhere(other.get());
            userId = elsewhere.signUp("elsewhere");
            sessionKey = elsewhere.client().sessionKey();
            session = *elsewhere.prefs->getString(sessionKey);
        }
        // The write carries the user id it was made under, which is how the queue can tell later
        // whose write it is.
        const PersistedWrite queued(QStringLiteral("write-1"), QStringLiteral("deleteNode"),
                                    QJsonObject{{"id", "node-gone"}}, userId);
        // The callback fills the preferences before the client reads them, as the restored session
        // checked below shows. Set after the fixture was built, the session would come too late
        // for the client to restore it.
        StateFixture fx(_server.get(), {}, {}, [&](Preferences &prefs) {
            prefs.setString(sessionKey, session);
            PendingWritesStore(prefs).saveAll({queued});
        });
        QCOMPARE(fx.client().currentSession()->user.id, userId); // restored as it was stored

        AppState &state = fx.makeState();
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        QVERIFY(QTest::qWaitFor([&] { return !snacks.isEmpty(); }, 20000));
        QVERIFY(StateFixture::waitLoaded(state));
        QCoreApplication::processEvents();

        const bool german = state.settings().isGerman();
        // One message, although each call of the load is answered 401: the end of the session is
        // told once, not once for each refused call.
        QCOMPARE(snacks.size(), 1);
        // With one write waiting, the text has two parts: the session has ended, and the singular
        // form of the waiting notice with count 1.
        QCOMPARE(snacks.first().at(0).toString(),
                 AppTranslations::t("app_state_session_ended", german) + u' ' +
                     AppTranslations::t("app_state_session_ended_pending_one", german,
                                        {{QStringLiteral("count"), 1}}));
        QCOMPARE(snacks.first().at(1).value<SnackTone>(), SnackTone::Danger);
        // The refused session has to go from the client and from the preferences. If it stayed in
        // the preferences, the next start would restore it and be refused again.
        QVERIFY(!fx.client().currentSession());
        QVERIFY(!fx.prefs->containsKey(sessionKey));
        QVERIFY(state.session().sessionUserId().isEmpty());
        QVERIFY(state.workspaces().workspaceId().isEmpty());
        QVERIFY(!state.isLoading());
        // A new store over the same preferences reads what is really stored there, not what some
        // object in the state still remembers.
        const QList<PersistedWrite> kept = PendingWritesStore(*fx.prefs).loadAll();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().userId(), userId);
    }

    // A guest's captures made while the server was away wait in the queue; meanwhile the
    // server removed the guest. At the next start the refused session is named with the count
    // of waiting captures, and the guest the program starts next gets them on its board.
    void aRemovedGuestsCapturesGoToTheNextGuest()
    {
        QString sessionKey;
        QString session;
        QString guestId;
        QList<PersistedWrite> queued;
        {
            StateFixture before(_server.get());
            ok(awaitTask(before.service().signInAsGuest()));
            guestId = before.client().currentSession()->user.id;
            // Key and session are copied while the guest is still signed in, ahead of the
            // deleteAccount call at the end of this block.
            sessionKey = before.client().sessionKey();
            // Stored long ago: its token has expired, so the client renews it at start.
            QJsonObject stored =
                QJsonDocument::fromJson(before.prefs->getString(sessionKey)->toUtf8()).object();
            stored.insert(QStringLiteral("expires_at"), 1000);
            session = QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact));
            const QString workspace =
                ok(awaitTask(before.service().ensurePersonalWorkspace())).value_or(QString());
            QVERIFY(!workspace.isEmpty());
            for (int i = 1; i <= 3; ++i) {
                // The captures are only built as queue entries and not sent here, so the server
                // knows none of their ids when the next guest takes them over.
                Node capture =
                    workspaceTask(QUuid::createUuid().toString(QUuid::WithoutBraces), workspace);
                capture.title = QStringLiteral("Capture %1").arg(i);
                // Capture 3 becomes a child of Capture 1, whose id is read from the first queued
                // payload. The takeover therefore has to keep a link between records as well, and
                // the queue holds the parent ahead of its child.
                if (i == 3)
                    capture.parentId = queued.first().payload().value("id").toString();
                queued.append(PersistedWrite(QStringLiteral("w%1").arg(i),
                                             QStringLiteral("upsertNode"), capture.toJson(),
                                             guestId));
            }
            // The server removes the guest with everything it owns.
            ok(awaitTask(before.service().deleteAccount()));
        }
        StateFixture fx(_server.get(), {}, {}, [&](Preferences &prefs) {
            prefs.setString(sessionKey, session);
            PendingWritesStore(prefs).saveAll(queued);
        });
        // The renewal is refused before the state listens; it still tells.
        QVERIFY(QTest::qWaitFor([&] { return !fx.client().currentSession(); }, 20000));
        AppState &state = fx.makeState();
        // The spy can only be attached once the state exists, and the session was already lost
        // before that. The message must therefore come after makeState returns, or nobody would
        // see it.
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        QVERIFY(QTest::qWaitFor([&] { return !snacks.isEmpty(); }, 20000));
        QVERIFY(StateFixture::waitLoaded(state));
        const bool german = state.settings().isGerman();
        const QString shown = snacks.first().at(0).toString();
        QCOMPARE(shown, AppTranslations::t("app_state_guest_session_ended", german) + u' ' +
                            AppTranslations::t("app_state_guest_session_ended_pending", german,
                                               {{QStringLiteral("count"), 3}}));
        // Looks at the words themselves. The comparison above uses the same translation call on
        // both sides, so it would also pass if that call returned a bare key or left the count
        // out.
        QVERIFY2(shown.contains(german ? QStringLiteral("Gast") : QStringLiteral("guest")) &&
                     shown.contains(QStringLiteral("3 ")),
                 qPrintable(shown));
        QVERIFY(!fx.client().currentSession());
        // With nobody signed in, the captures are neither sent nor dropped: all 3 are still
        // stored.
        QCOMPARE(PendingWritesStore(*fx.prefs).loadAll().size(), 3);

        // The next guest takes them over: on its board at once, then on the server.
        ok(awaitTask(fx.service().signInAsGuest()));
        const QString nextGuest = fx.client().currentSession()->user.id;
        QVERIFY(nextGuest != guestId);
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId() == nextGuest; }));
        QVERIFY(StateFixture::waitLoaded(state));
        const QString board = state.workspaces().workspaceId();
        // Checked before the timers are ticked, so the board shows the captures without waiting
        // for the queue to be replayed.
        for (const PersistedWrite &write : queued)
            QVERIFY(state.board().findNodeById(write.payload().value("id").toString()));
        // The fixture's sync timers are stepped by hand; this tick lets the queue go out. The
        // queue is empty once the server has taken the writes.
        fx.timers->tick();
        QVERIFY(QTest::qWaitFor([&] { return PendingWritesStore(*fx.prefs).loadAll().isEmpty(); }));
        // Asks the server and not the board, since the board showed the captures before they were
        // written and would prove nothing here.
        const QList<Node> stored = ok(awaitTask(fx.service().loadNodes(board)));
        QStringList titles;
        for (const Node &node : stored) {
            if (node.title.startsWith(QLatin1String("Capture ")))
                titles.append(node.title);
        }
        // The order in which the server returns nodes is not part of this test, so the titles are
        // sorted before they are compared.
        titles.sort();
        QCOMPARE(titles, (QStringList{"Capture 1", "Capture 2", "Capture 3"}));
    }

    // The session ends on the server while an edit waits for its write: the edit goes out as
    // the user, is refused, waits in the queue and is written at the user's next sign-in.
    void aSessionEndedOnTheServerKeepsTheWaitingEdit()
    {
        StateFixture fx(_server.get());
        // The address and the password are kept here because the test signs the same user in again
        // at its end.
        const QString email = StateFixture::uniqueEmail("ended");
        const QString password = QString::fromLatin1(StateFixture::password);
        ok(awaitTask(fx.service().signUp(email, password, "de")));
        // Signing up need not leave a session behind; in that case an ordinary sign-in provides
        // it.
        if (!fx.client().currentSession())
            ok(awaitTask(fx.service().signIn(email, password)));
        const QString userId = fx.client().currentSession()->user.id;
        // These timers are handed to the state for its edits, apart from fx.timers, and this test
        // never steps them. The edit below thus stays waiting until the end of the session makes
        // it go out.
        SteppedSyncTimers edits;
        AppState &state = fx.makeState(&edits);
        QVERIFY(StateFixture::waitLoaded(state));
        const QString workspace = state.workspaces().workspaceId();
        // Waits until the node is saved, so that the changed title is the one thing still missing
        // on the server.
        ok(awaitTask(state.board().addNodeSaved(workspaceTask("node-kept", workspace))));
        Node edited = *state.board().findNodeById("node-kept");
        edited.title = QStringLiteral("Edited while the session ended");
        state.board().updateNode(edited);
        QVERIFY(state.board().hasPendingNodeEdit("node-kept"));

        // The same session signed out on another device ends it on the server.
        Preferences otherPrefs(fx.prefs->filePath() + QStringLiteral(".other"));
        BackendClient otherDevice(fx.client().config(), otherPrefs);
        // The second client has a preferences file of its own with a copy of the session. Signing
        // out there ends the session on the server, while the client under test knows nothing of
        // it and still holds its copy.
        otherPrefs.setString(otherDevice.sessionKey(),
                             *fx.prefs->getString(fx.client().sessionKey()));
        // Has to come after the session was copied into the other preferences, since the sign-out
        // that follows needs it restored.
        awaitTask(otherDevice.start());
        ok(awaitTask(otherDevice.signOut()));

        const bool german = state.settings().isGerman();
        const QString told = AppTranslations::t("app_state_session_ended", german) + u' ' +
                             AppTranslations::t("app_state_session_ended_pending_one", german,
                                                {{QStringLiteral("count"), 1}});
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        QVERIFY(!awaitTask(state.reloadNodesFromServer())); // refused, and nothing installed
        QVERIFY(state.session().sessionUserId().isEmpty());
        QVERIFY(!snacks.isEmpty());
        QCOMPARE(snacks.first().at(0).toString(), told);
        // The edit reaches the stored queue only after its own call was refused, hence the wait.
        // User id and title are checked together: the entry must belong to the user who made the
        // edit and carry the new title, not the saved one.
        QVERIFY(QTest::qWaitFor([&] {
            const QList<PersistedWrite> queue = PendingWritesStore(*fx.prefs).loadAll();
            return queue.size() == 1 && queue.first().userId() == userId &&
                   queue.first().payload().value("title").toString() == edited.title;
        }));

        ok(awaitTask(fx.service().signIn(email, password)));
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId() == userId; }));
        QVERIFY(StateFixture::waitLoaded(state));
        fx.timers->tick();
        QVERIFY(QTest::qWaitFor([&] { return PendingWritesStore(*fx.prefs).loadAll().isEmpty(); }));
        const QList<Node> stored = ok(awaitTask(fx.service().loadNodes(workspace)));
        // One node, not two: the replayed write changed the record that was already there.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().title, edited.title);
    }

    void failedNodeReadIsNoEmptyBoard()
    {
        StateFixture fx(_server.get());
        fx.signUp("refused");
        // Only the node reads are made to fail. The load still comes to its end, so waitLoaded
        // returns and the failure has to show in the error and in the missing board.
        fx.gate->failNodeReads = true;
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_error_workspace_load"));
        // An empty workspace id tells that no nodes were installed. An empty node list alone could
        // not be told apart from a workspace that has no nodes.
        QVERIFY(state.board().nodesWorkspaceId().isEmpty());
        QVERIFY(!state.isLoading());
    }

    void rowAppliesAndSignUpLanguageIsStored()
    {
        StateFixture fx(_server.get());
        fx.signUp("english", "en");
        // The row is filled with values that cannot all be taken as they are: ui_scale 3 comes out
        // as 1.4 and work_end_hour 0 as 1. The colour 4278190335 is 0xFF0000FF, too large for a
        // signed 32-bit integer, so it is given as a double.
        QJsonObject columns;
        columns.insert("language", "de");
        columns.insert("ui_scale", 3);
        columns.insert("work_end_hour", 0);
        columns.insert("glow_c1", 4278190335.0);
        columns.insert("note_folders", QJsonArray{"General Notes", "Ideas"});
        columns.insert("group_titles", QJsonObject{{"group-security", "Safety"}});
        ok(awaitTask(fx.service().saveUserPreferences(columns)));

        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        // The user signed up with "en" while the row says "de": the language of the sign-up wins.
        // The row read further down holds "en" as well, so the choice is also written back.
        QCOMPARE(state.settings().language(), QStringLiteral("en"));
        QCOMPARE(state.settings().values().uiScale, 1.4);
        QCOMPARE(state.settings().values().userWorkEndHour, 1);
        QCOMPARE(state.settings().values().glowColor1, std::optional<QRgb>(0xFF0000FF));
        // The row had no second colour, so the value stays unset and does not become a colour of
        // 0.
        QVERIFY(!state.settings().values().glowColor2);
        QCOMPARE(state.notes().customFolders(), QStringList({"General Notes", "Ideas"}));
        QCOMPARE(state.projects().groupTitles().value("group-security"), QStringLiteral("Safety"));
        QVERIFY(state.settings().mayWritePreferencesRow());
        const QJsonObject row =
            ok(awaitTask(fx.service().loadUserPreferences(state.session().sessionUserId())))
                .value();
        QCOMPARE(row.value("language").toString(), QStringLiteral("en"));
        // The device mirror follows the row, under the loaded workspace's prefix for folders.
        QCOMPARE(fx.prefs->getDouble("theme_ui_scale"), std::optional<double>(1.4));
        QCOMPARE(
            fx.prefs->getStringList("ws_" + state.workspaces().workspaceId() + "_note_folders"),
            std::optional<QStringList>({"General Notes", "Ideas"}));
        QCOMPARE(fx.prefs->getString("group_title_group-security"),
                 std::optional<QString>("Safety"));
    }

    void deviceProjectsAreUploadedWhenTheServerHasNone_data()
    {
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("read at its stage") << false;
        QTest::newRow("read ahead at the restored session") << true;
    }

    void deviceProjectsAreUploadedWhenTheServerHasNone()
    {
        QFETCH(bool, readAhead);
        StateFixture fx(_server.get());
        const QString userId = fx.signUp("projects");
        // A stored active workspace is what makes the restored session read ahead. The other row
        // stores none and leaves the choice of the workspace to the load.
        if (readAhead)
            fx.prefs->setString("active_workspace_id",
                                ok(awaitTask(fx.service().ensurePersonalWorkspace())).value());
        QStringList stored;
        // The user id at the end keeps the project ids apart between the two rows, which run
        // against the same server.
        for (const char *id : {"proj-a", "proj-b"}) {
            const Project project(QString::fromLatin1(id) + userId,
                                  QStringLiteral("Project ") + id);
            stored.append(
                QString::fromUtf8(QJsonDocument(project.toJson()).toJson(QJsonDocument::Compact)));
        }
        fx.prefs->setStringList("user_projects", stored); // the legacy key: personal only

        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        // Read from the server after the load: both projects that existed only on the device have
        // been uploaded.
        const QList<Project> onServer =
            ok(awaitTask(fx.service().loadProjects(state.workspaces().workspaceId())));
        QCOMPARE(onServer.size(), 2);
        QCOMPARE(state.projects().projects().size(), 2);
        // The upload copies the projects. The list under the old key stays exactly as it was.
        QCOMPARE(fx.prefs->getStringList("user_projects"), std::optional<QStringList>(stored));
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppStateLoad)
#include "tst_app_state_load.moc"
