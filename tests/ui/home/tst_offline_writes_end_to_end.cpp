// Writes made while the project's own server is stopped: each waits in the offline queue, the
// top bar's badge says so, no message calls it lost, and once the server is back the queue
// sends it and says how many went out.
#include "app_translations.h"
#include "board/store/board_store.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_page.h"
#include "home/top_bar/home_top_bar.h"
#include "home/top_bar/sync_status_badge.h"
#include "messages/snack_tone.h"
#include "messages/state_messages.h"
#include "records/node_comment.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// Texts are looked up with the flag that selects German, as both tests set the language to "de".
// The badge check further down pins "sync_pending_count_one" to "1 Änderung ausstehend" although
// the count passed there is the default 0, so that text does not take its number from the
// argument.
QString de(const char *key, int count = 0)
{
    return AppTranslations::t(QString::fromLatin1(key), true, {{QStringLiteral("count"), count}});
}

// Each recorded signal holds its text as argument 0 and its tone as argument 1. Texts come back in
// the order they were emitted. The spy keeps adding up, so an empty result for Danger late in a
// test covers the time since the spy was attached.
QStringList snackTexts(const QSignalSpy &snacks, SnackTone tone)
{
    QStringList texts;
    for (const QList<QVariant> &snack : snacks)
        if (snack.at(1).value<SnackTone>() == tone)
            texts.append(snack.at(0).toString());
    return texts;
}

} // namespace

// Both tests follow the same order: sign up and load, save a task, settle the onboarding flag,
// show the page, stop the server, write, start the server, tick the timers. What has to reach the
// server beforehand must be finished before the stop, otherwise the exact counts of pending and
// sent changes no longer hold.
class TestOfflineWritesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void writeWhileStoppedWaitsAndGoesOut_data();
    void writeWhileStoppedWaitsAndGoesOut();
    void badgeCountsInTheRightNumber();
};

void TestOfflineWritesEndToEnd::writeWhileStoppedWaitsAndGoesOut_data()
{
    // The tag is matched by string in three if/else chains of the test: the write, the check of
    // the board and the check of the server. A value without its own branch runs as the comment
    // deletion, so a further kind of write needs a branch in all three.
    QTest::addColumn<QString>("write");
    QTest::newRow("new task") << "create";
    QTest::newRow("edited task") << "edit";
    QTest::newRow("deleted task") << "delete";
    QTest::newRow("deleted comment") << "comment";
}

void TestOfflineWritesEndToEnd::writeWhileStoppedWaitsAndGoesOut()
{
    QFETCH(QString, write);
    StateFixture fx;
    fx.signUp(QStringLiteral("offline"));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    state.settings().setLanguage(QStringLiteral("de"));
    const QString workspace = state.workspaces().workspaceId();
    BoardStore &board = state.board();
    // Awaited and unwrapped while the server still runs, because the edit and delete rows act on
    // this task and the comment hangs on it.
    ok(awaitTask(board.addNodeSaved(workspaceTask(QStringLiteral("node-kept"), workspace))));
    awaitTask(
        board.relations().addNodeComment(QStringLiteral("Bald weg"), QStringLiteral("node-kept")));
    QCOMPARE(board.relations().comments().size(), 1);
    // Deleting needs the id, which is read back from the store.
    const QString commentId = board.relations().comments().first().id;
    // The board has a task, so the page seeds no example board, and says so to the server now.
    awaitTask(state.session().maybeSeedDemoBoard());
    QVERIFY(state.session().onboardingDemoSeeded());

    FileDropHub hub;
    HomePage page(state, HomePage::Inputs{.dropHub = &hub});
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const SyncStatusBadge *badge = page.topBar()->syncBadge();
    // The baseline: with nothing pending the badge is hidden, so its appearance later comes from
    // the offline write.
    QVERIFY(!badge->model().visible);

    fx.server->stop();
    // Attached only now, so messages from signing up and seeding do not count.
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    if (write == QLatin1String("create")) {
        awaitTask(board.addNode(workspaceTask(QStringLiteral("node-offline"), workspace)));
    } else if (write == QLatin1String("edit")) {
        // A copy is changed and handed back through updateNode. That call is not awaited, unlike
        // the other three, so the polling below also has to cover the time this write takes to
        // reach the queue.
        Node edited = *board.findNodeById(QStringLiteral("node-kept"));
        edited.title = QStringLiteral("Offline bearbeitet");
        board.updateNode(edited);
    } else if (write == QLatin1String("delete")) {
        awaitTask(board.deleteNode(QStringLiteral("node-kept")));
    } else {
        awaitTask(board.relations().deleteNodeComment(commentId));
    }
    QTRY_VERIFY_WITH_TIMEOUT(badge->model().visible, 10000);
    QCOMPARE(badge->model().countText, QStringLiteral("1"));
    // Compared with the key and then with the literal wording, so neither a different key nor a
    // changed translation goes unnoticed.
    QCOMPARE(badge->model().tooltip, de("sync_pending_count_one"));
    QCOMPARE(badge->model().tooltip, QStringLiteral("1 Änderung ausstehend"));
    // Whatever is still to come from the failed write (a reload, a message) comes now.
    QTest::qWait(200);
    QCOMPARE(snackTexts(snacks, SnackTone::Danger), QStringList());
    // The board keeps what the user did.
    if (write == QLatin1String("create"))
        QVERIFY(board.findNodeById(QStringLiteral("node-offline")));
    else if (write == QLatin1String("edit"))
        QCOMPARE(board.findNodeById(QStringLiteral("node-kept"))->title,
                 QStringLiteral("Offline bearbeitet"));
    else if (write == QLatin1String("delete"))
        QVERIFY(!board.findNodeById(QStringLiteral("node-kept")));
    else
        QVERIFY(board.relations().comments().isEmpty());

    QString error;
    QVERIFY2(fx.server->start(&error), qPrintable(error));
    // The fixture's timers are moved on by hand once the server answers again, and the badge is
    // then polled until nothing is pending.
    fx.timers->tick();
    QTRY_VERIFY_WITH_TIMEOUT(!badge->model().visible, 10000);
    QCOMPARE(snackTexts(snacks, SnackTone::Danger), QStringList());
    // The whole list is compared: one write gives exactly one success message, in the singular.
    QCOMPARE(snackTexts(snacks, SnackTone::Success),
             QStringList{QStringLiteral("1 Änderung synchronisiert")});

    // Asked of the service and not of the board, which already showed the change while the server
    // was stopped. Only the stored rows prove that the write arrived.
    const QList<Node> stored = ok(awaitTask(fx.service().loadNodes(workspace)));
    // Gives a pointer into stored, valid as long as that list lives, or null for an unknown id,
    // which is what the delete row expects.
    const auto storedNode = [&stored](const QString &id) -> const Node * {
        for (const Node &node : stored)
            if (node.id == id)
                return &node;
        return nullptr;
    };
    if (write == QLatin1String("create"))
        QVERIFY(storedNode(QStringLiteral("node-offline")));
    else if (write == QLatin1String("edit"))
        QCOMPARE(storedNode(QStringLiteral("node-kept"))->title,
                 QStringLiteral("Offline bearbeitet"));
    else if (write == QLatin1String("delete"))
        QVERIFY(!storedNode(QStringLiteral("node-kept")));
    else
        QVERIFY(ok(awaitTask(fx.service().loadNodeComments(workspace))).isEmpty());
}

void TestOfflineWritesEndToEnd::badgeCountsInTheRightNumber()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("offline-many"));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    state.settings().setLanguage(QStringLiteral("de"));
    const QString workspace = state.workspaces().workspaceId();
    ok(awaitTask(
        state.board().addNodeSaved(workspaceTask(QStringLiteral("node-kept"), workspace))));
    awaitTask(state.session().maybeSeedDemoBoard());
    QVERIFY(state.session().onboardingDemoSeeded());
    FileDropHub hub;
    HomePage page(state, HomePage::Inputs{.dropHub = &hub});
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    fx.server->stop();
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    awaitTask(state.board().addNode(workspaceTask(QStringLiteral("node-a"), workspace)));
    awaitTask(state.board().addNode(workspaceTask(QStringLiteral("node-b"), workspace)));
    const SyncStatusBadge *badge = page.topBar()->syncBadge();
    // Polled for the text itself, as the badge may pass through "1" before the second write is
    // counted.
    QTRY_COMPARE_WITH_TIMEOUT(badge->model().countText, QStringLiteral("2"), 10000);
    QCOMPARE(badge->model().tooltip, QStringLiteral("2 Änderungen ausstehend"));

    QString error;
    QVERIFY2(fx.server->start(&error), qPrintable(error));
    fx.timers->tick();
    QTRY_VERIFY_WITH_TIMEOUT(!badge->model().visible, 10000);
    QCOMPARE(snackTexts(snacks, SnackTone::Danger), QStringList());
    // Two queued writes are reported in one message with the sum, not in one message each.
    QCOMPARE(snackTexts(snacks, SnackTone::Success),
             QStringList{QStringLiteral("2 Änderungen synchronisiert")});
}

WEXO_WIDGET_TEST_MAIN(TestOfflineWritesEndToEnd)
#include "tst_offline_writes_end_to_end.moc"
