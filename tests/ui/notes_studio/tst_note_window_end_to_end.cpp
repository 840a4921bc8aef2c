// A note written in the note window against the project's own server: typed into and closed at
// once by the veil, it reads back after a reload with its title, body, folder and parent.
#include "board/store/board_store.h"
#include "framing/kit_window_stack.h"
#include "look/kit_motion.h"
#include "notes/notes_store.h"
#include "notes_studio/formatted_note_editor.h"
#include "notes_studio/formatted_note_modal.h"
#include "notes_studio/note_rich_text_view.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

// Plays one scenario against a freshly signed-up account. A task and a note are written to the
// server and loaded into an AppState, and the note is then edited through a FormattedNoteModal.
// The result is looked at twice: first in the server's own copy, asked through the fixture's
// service, then on the board after a reload. That order counts, since a reload before the server
// has the edit would bring back the old note.
class TestNoteWindowEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void typedAndClosedAtOnceReadsBack();
};

void TestNoteWindowEndToEnd::typedAndClosedAtOnceReadsBack()
{
    // The depth check after the click does not wait for anything, so the test runs with motion
    // off.
    kit_motion::setEnabled(false);
    StateFixture fx;
    fx.signUp(QStringLiteral("note-window"), QStringLiteral("en"));
    const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask(QStringLiteral("node-offer"), workspace))));
    Node minutes = workspaceTask(QStringLiteral("note-minutes"), workspace);
    minutes.kind = QStringLiteral("note");
    minutes.title = QStringLiteral("Minutes");
    ok(awaitTask(fx.nodeStore->upsertNode(minutes)));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    awaitTask(state.notes().addNoteFolder(QStringLiteral("Meetings")));

    QWidget window;
    window.resize(1200, 900);
    window.show();
    const NodePtr note = state.board().findNodeById(QStringLiteral("note-minutes"));
    QVERIFY(note);
    // The save callback holds the state by reference, so the state has to outlive the modal.
    auto *modal = new FormattedNoteModal(
        state.board(), state.notes(), *note,
        [&state](const Node &saved) { state.board().updateNode(saved); }, {});
    QVERIFY(FormattedNoteModal::open(&window, modal));
    modal->titleField()->setFocus();
    // The keys carry on from the stored title: "Minutes" and " of Monday" give the "Minutes of
    // Monday" compared at the end.
    QTest::keyClicks(modal->titleField(), QStringLiteral(" of Monday"));
    modal->editor()->view()->setFocus();
    QTest::keyClicks(modal->editor()->view(), QStringLiteral("Budget approved"));
    modal->controller().pickFolder(QStringLiteral("Meetings"));
    modal->controller().setParentId(QStringLiteral("node-offer"));
    // One more key after the folder and parent are set, so the body is complete only if the very
    // last edit is saved too.
    QTest::keyClicks(modal->editor()->view(), QStringLiteral("."));
    // The point (4, 4) is in the modal's top left corner, on the veil and clear of the note's
    // panel.
    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(KitWindowStack::of(&window)->depth(), 0);

    const auto stored = [&fx, &workspace]() -> std::optional<Node> {
        for (const Node &node : ok(awaitTask(fx.service().loadNodes(workspace))))
            if (node.id == QLatin1String("note-minutes"))
                return node;
        return std::nullopt;
    };
    // The save goes on after the window has closed. Each try asks the server anew, for at most 15
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(stored() && stored()->body == QStringLiteral("Budget approved."),
                             15000);
    ok(awaitTask(state.reloadNodesFromServer()));
    const NodePtr reloaded = state.board().findNodeById(QStringLiteral("note-minutes"));
    QVERIFY(reloaded);
    QCOMPARE(reloaded->title, QStringLiteral("Minutes of Monday"));
    QCOMPARE(reloaded->body, std::optional<QString>(QStringLiteral("Budget approved.")));
    QCOMPARE(reloaded->area, std::optional<QString>(QStringLiteral("Meetings")));
    QCOMPARE(reloaded->parentId, std::optional<QString>(QStringLiteral("node-offer")));
    QCOMPARE(state.messages().lastError(), std::optional<QString>());
}

WEXO_WIDGET_TEST_MAIN(TestNoteWindowEndToEnd)
#include "tst_note_window_end_to_end.moc"
