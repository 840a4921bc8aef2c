// Note folders, attachments and note images, against the backend.
#include "fake_file_dialogs.h"
#include "files/node_file_service.h"
#include "files/storage_bucket.h"
#include "notes/notes_store.h"
#include "state_fixture.h"
#include "test_files.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QSignalSpy>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// The id serves as the title too, and the folder is stored in the node's area. Without a folder
// the area stays unset.
Node noteIn(const QString &id, const std::optional<QString> &folder)
{
    Node node(id, id, "note");
    node.area = folder;
    return node;
}

// The content is filler of exactly the given size, really allocated, so size limits are tested
// with true data. The MIME type is empty unless a test gives one.
PickedAttachment fileOf(const QString &name, qint64 size, const QString &mime = {})
{
    return PickedAttachment{name, mime, QByteArray(size, 'x')};
}

// Sorted, so that the tests do not depend on the order in which the backend returns the areas.
QStringList serverAreas(StateFixture &fx, const QString &workspaceId)
{
    QStringList areas = ok(awaitTask(fx.service().loadAreas(workspaceId)));
    areas.sort();
    return areas;
}

// A signed-in user with a loaded board holding one task, `parent` (ids are unique on a server).
struct NotesBoard
{
    // The order of the steps matters: the workspace must exist before the task is written into it,
    // and the task must be stored before the state is made, so that loading brings it onto the
    // board.
    explicit NotesBoard(StateFixture &fx, const char *tag)
    {
        fx.signUp(tag);
        workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        parent = "node-parent-" + QUuid::createUuid().toString(QUuid::Id128);
        ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask(parent, workspace))));
        AppState &made = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(made));
        state = &made;
    }

    // Points to the state that makeState() returned by reference. The board does not own it, so
    // the fixture has to outlive the board's use.
    AppState *state = nullptr;
    QString workspace;
    QString parent;
};

} // namespace

// One server runs for the whole class, and each test that needs it signs up its own user there
// through NotesBoard. The two tests with a bare AppState work with nothing but a preferences file
// in a temporary directory.
class TestNotesStore : public QObject
{
    Q_OBJECT

    test_support::SharedServer _server;

private slots:
    void initTestCase() { _server.start(); }
    void cleanupTestCase() { _server.stop(); }

    void folderList_data();
    void folderList();
    void folderWithoutWorkspaceStaysOnTheDevice();
    void foldersAddRenameDelete();
    void attachmentChecks_data();
    void attachmentChecks();
    void attachmentAndNoteImageUploadAndSign();
    void twoAttachmentsInOneMillisecondMakeTwoNodes();
    void failedFileNodeIsTakenOutWithItsFile();
    void filesComeThroughTheOpenDialog();
};

// Each entry of nodeFolders becomes one note. The expected folders leave out the one that
// folderList() adds through a task.
void TestNotesStore::folderList_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("nodeFolders");
    QTest::addColumn<QStringList>("folders");

    // "  Drafts " is trimmed and appended, "Ideas" is known already, and the empty name adds
    // nothing.
    QTest::newRow("stored, then named on nodes")
        << QStringList{"General Notes", "Ideas"} << QStringList{"  Drafts ", "Ideas", ""}
        << QStringList{"General Notes", "Ideas", "Drafts"};
    // General Notes moves to the front although it was stored second, and the note that names it
    // adds no second entry.
    QTest::newRow("General Notes always first")
        << QStringList{"Ideas", "General Notes"} << QStringList{"General Notes"}
        << QStringList{"General Notes", "Ideas"};
    // General Notes appears without being stored. The names from nodes follow in the order they
    // are first met, not sorted, and the second "Work" is dropped.
    QTest::newRow("nothing stored") << QStringList{} << QStringList{"Work", "Home", "Work"}
                                    << QStringList{"General Notes", "Work", "Home"};
}

void TestNotesStore::folderList()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, nodeFolders);
    QFETCH(QStringList, folders);
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("prefs.ini"));
    // For an empty row the key stays unset, which is the state of a first start, rather than
    // holding an empty list.
    if (!stored.isEmpty())
        prefs.setStringList("note_folders", stored);
    AppState state({.preferences = &prefs});
    QList<Node> nodes;
    // The growing list size gives each note its own id: note-0, note-1 and so on.
    for (const QString &folder : nodeFolders)
        nodes.append(noteIn("note-" + QString::number(nodes.size()), folder));
    // A node that is no note also contributes its area to the folder list. It comes after the
    // notes, so its folder is expected last, and allNotes() must not count it.
    Node task("task-1");
    task.area = "Tasks only";
    nodes.append(task);
    board_fixture::seedNodes(state.board(), NodeList::fromNodes(nodes));
    folders.append("Tasks only");
    QCOMPARE(state.notes().noteFolders(), folders);
    QCOMPARE(state.notes().allNotes().size(), nodeFolders.size());
}

void TestNotesStore::folderWithoutWorkspaceStaysOnTheDevice()
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("prefs.ini"));
    AppState state({.preferences = &prefs});
    awaitTask(state.notes().addNoteFolder("  Ideas "));
    // The name is trimmed before it is stored, and General Notes is written along with it.
    QCOMPARE(state.notes().customFolders(), (QStringList{"General Notes", "Ideas"}));
    QCOMPARE(prefs.getStringList("note_folders"), (QStringList{"General Notes", "Ideas"}));
    // The folder is kept on the device, but the user is still told that it did not reach a
    // workspace.
    QCOMPARE(state.messages().lastError(),
             std::optional<QString>("app_state_no_workspace_not_saved"));
    // The same name again, or a blank one, changes nothing.
    awaitTask(state.notes().addNoteFolder("Ideas "));
    awaitTask(state.notes().addNoteFolder("  "));
    // "Ideas " equals the stored name once trimmed, and the blank name is empty once trimmed.
    QCOMPARE(state.notes().customFolders(), (QStringList{"General Notes", "Ideas"}));
}

void TestNotesStore::foldersAddRenameDelete()
{
    StateFixture fx(_server.get());
    NotesBoard board(fx, "folders");
    AppState &state = *board.state;
    awaitTask(state.notes().addNoteFolder("Ideas"));
    awaitTask(state.notes().addNoteFolder("Later"));
    // General Notes is in the local list but is not written to the backend as an area.
    QCOMPARE(serverAreas(fx, board.workspace), (QStringList{"Ideas", "Later"}));

    // A folder known only from nodes: renaming appends the new name and moves the nodes.
    awaitTask(state.board().addNode(noteIn("note-draft", "Drafts"), {.selectAfterAdd = false}));
    awaitTask(state.board().addNode(noteIn("note-idea", "Ideas"), {.selectAfterAdd = false}));
    awaitTask(state.notes().renameNoteFolder("Drafts", " Final "));
    QCOMPARE(state.notes().customFolders(),
             (QStringList{"General Notes", "Ideas", "Later", "Final"}));
    // The note was in "Drafts"; its area follows the rename, with the new name trimmed as well.
    QCOMPARE(state.board().findNodeById(QString("note-draft"))->area,
             std::optional<QString>("Final"));

    // To a stored name: nothing at all, not even on the backend.
    awaitTask(state.notes().renameNoteFolder("Ideas", "Later"));
    QCOMPARE(state.notes().customFolders(),
             (QStringList{"General Notes", "Ideas", "Later", "Final"}));
    // "Final" is missing here too: renaming a folder known only from nodes adds it to the local
    // list but creates no area on the backend.
    QCOMPARE(serverAreas(fx, board.workspace), (QStringList{"Ideas", "Later"}));

    // General Notes cannot be deleted. It is also where the notes of a deleted folder go, as the
    // next step shows.
    awaitTask(state.notes().deleteNoteFolder("General Notes"));
    QCOMPARE(state.notes().customFolders().first(), QString("General Notes"));
    awaitTask(state.notes().deleteNoteFolder("Ideas"));
    QCOMPARE(state.notes().customFolders(), (QStringList{"General Notes", "Later", "Final"}));
    // Deleting a folder keeps its notes and moves them to General Notes.
    QCOMPARE(state.board().findNodeById(QString("note-idea"))->area,
             std::optional<QString>("General Notes"));
    QCOMPARE(serverAreas(fx, board.workspace), QStringList{"Later"});
    // With a workspace the list is stored under a key that contains the workspace id, unlike the
    // plain note_folders key used without one.
    QCOMPARE(fx.prefs->getStringList("ws_" + board.workspace + "_note_folders"),
             state.notes().customFolders());
}

void TestNotesStore::attachmentChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("result");

    // The limit itself is still allowed; the next row, one byte larger, is the first to be
    // refused.
    QTest::newRow("exactly the limit")
        << "scan.png" << NotesStore::maxUploadBytes << "file_attached";
    QTest::newRow("one byte more")
        << "scan.png" << NotesStore::maxUploadBytes + 1 << "file_too_large";
    // The type is reported even for a file this large, so it is checked first. The LL suffix gives
    // the number the column's type, qint64, which test data has to match exactly.
    QTest::newRow("type before size")
        << "setup.exe" << 20 * 1024 * 1024LL << "file_type_not_allowed";
    // The extension is compared without regard to case.
    QTest::newRow("capital extension") << "Report.PDF" << 10LL << "file_attached";
    QTest::newRow("double extension") << "backup.tar.gz" << 10LL << "file_type_not_allowed";
    // A name without an extension is refused, not let through as unknown.
    QTest::newRow("no extension") << "README" << 10LL << "file_type_not_allowed";
}

void TestNotesStore::attachmentChecks()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, result);
    StateFixture fx(_server.get());
    NotesBoard board(fx, "checks");
    AppState &state = *board.state;
    // The board already holds the parent task, so the test looks at the difference and not at the
    // total.
    const qsizetype before = state.board().nodes().size();
    QCOMPARE(awaitTask(state.notes().attachPickedFileToNode(board.parent, fileOf(name, size), {})),
             result);
    // A file that is attached adds exactly one node, and a refused one adds none.
    QCOMPARE(state.board().nodes().size() - before, result == "file_attached" ? 1 : 0);
    // The flag must be down after a refusal as well, or the interface would show an upload that is
    // not running.
    QVERIFY(!state.notes().isUploadingFile());
}

void TestNotesStore::attachmentAndNoteImageUploadAndSign()
{
    StateFixture fx(_server.get());
    NotesBoard board(fx, "attach");
    AppState &state = *board.state;
    QSignalSpy changed(&state, &AppState::changed);
    // A MIME type of nothing but spaces counts as missing, so the type checked below, text/plain,
    // has to come from the .txt extension.
    QCOMPARE(awaitTask(state.notes().attachPickedFileToNode(
                 board.parent, fileOf("plan.txt", 5, "  "), QString("group-a"))),
             QString("file_attached"));
    const QList<NodePtr> children = state.board().getChildNodes(board.parent);
    QCOMPARE(children.size(), 1);
    // A copy, so that later changes on the board do not affect the values compared below.
    const Node file = *children.first();
    QCOMPARE(file.kind, QString("file"));
    QCOMPARE(file.groupId, std::optional<QString>("group-a"));
    QCOMPARE(file.fileMime, std::optional<QString>("text/plain"));
    QCOMPARE(file.fileSize, std::optional<qint64>(5));
    // The path is made of the workspace, the node's id and the file's name with something added
    // after "plan-", so it cannot be compared as a whole.
    QVERIFY(file.filePath->startsWith(board.workspace + "/" + file.id + "/plan-"));
    // Attaching a file must not select its node. No selection at all, or another node, is fine.
    QVERIFY(state.board().selectedNode() == nullptr || state.board().selectedNode()->id != file.id);
    const std::optional<QString> address = awaitTask(state.notes().fileUrlForNode(file));
    QVERIFY(address && !address->isEmpty());
    // The written row comes back with the next read.
    const QList<Node> stored = ok(awaitTask(fx.service().loadNodes(board.workspace)));
    QVERIFY(std::any_of(stored.cbegin(), stored.cend(),
                        [&](const Node &node) { return node.id == file.id && node.filePath; }));

    // A path of nothing but spaces counts as no path, so there is no address to sign.
    Node blank = file;
    blank.filePath = "   ";
    QCOMPARE(awaitTask(state.notes().fileUrlForNode(blank)), std::nullopt);

    QString imagePath, imageName;
    // The upload does not return the path; it hands path and name to this callback. The variables
    // are captured by reference and so must outlive the awaited call.
    const auto keep = [&](const QString &path, const QString &name) {
        imagePath = path;
        imageName = name;
    };
    // No value means success here; otherwise the result is the key of an error message.
    QCOMPARE(
        awaitTask(state.notes().uploadPickedNoteImage("note-1", fileOf("photo.JPG", 100), keep)),
        std::nullopt);
    QVERIFY(imagePath.startsWith(board.workspace + "/note-1/photo-"));
    // The name passed on keeps the spelling of the picked file, capital extension included.
    QCOMPARE(imageName, QString("photo.JPG"));
    QVERIFY(awaitTask(fx.backend->files().signedUrl(imagePath)));
    // Images have a narrower list of types than attachments, so a PDF is refused here with a
    // message of its own.
    QCOMPARE(awaitTask(state.notes().uploadPickedNoteImage("note-1", fileOf("doc.pdf", 100), keep)),
             std::optional<QString>("note_image_type_not_allowed"));
    QCOMPARE(awaitTask(state.notes().uploadPickedNoteImage(
                 "note-1", fileOf("big.png", NotesStore::maxUploadBytes + 1), keep)),
             std::optional<QString>("file_too_large"));
}

void TestNotesStore::twoAttachmentsInOneMillisecondMakeTwoNodes()
{
    StateFixture fx(_server.get());
    NotesBoard board(fx, "twins");
    AppState &state = *board.state;
    // The clock stands still for both calls, so ids built from the time alone would be equal and
    // the second node would replace the first.
    ScopedClock clock(QDateTime::currentDateTimeUtc(), QTimeZone::utc());
    // A QCoro task starts running when it is called, not when it is awaited, so both uploads are
    // under way before the first await.
    QCoro::Task<QString> first =
        state.notes().attachPickedFileToNode(board.parent, fileOf("a.txt", 1), std::nullopt);
    QCoro::Task<QString> second =
        state.notes().attachPickedFileToNode(board.parent, fileOf("b.txt", 1), std::nullopt);
    // Both on their way: the first to end does not clear the flag.
    QVERIFY(state.notes().isUploadingFile());
    // Tasks can be moved but not copied, hence std::move.
    QCOMPARE(awaitTask(std::move(first)), QString("file_attached"));
    QCOMPARE(awaitTask(std::move(second)), QString("file_attached"));
    QVERIFY(!state.notes().isUploadingFile());
    const QList<NodePtr> children = state.board().getChildNodes(board.parent);
    QCOMPARE(children.size(), 2);
    QVERIFY(children.at(0)->id != children.at(1)->id);
    // Three rows on the backend: the parent and the two files.
    QCOMPARE(ok(awaitTask(fx.service().loadNodes(board.workspace))).size(), 3);
}

void TestNotesStore::failedFileNodeIsTakenOutWithItsFile()
{
    StateFixture fx(_server.get());
    NotesBoard board(fx, "refused");
    AppState &state = *board.state;
    // Both counts are taken after the board is set up, because writing the parent task has already
    // used the store.
    const qsizetype depth = state.history().undoDepth();
    const qsizetype sent = fx.gate->upserts.size();
    // Makes the write of the node fail, so the attachment has to undo what it has done up to then.
    fx.gate->failUpserts = true;
    QCOMPARE(awaitTask(state.notes().attachPickedFileToNode(board.parent, fileOf("a.txt", 1), {})),
             QString("file_upload_failed"));
    QCOMPARE(fx.gate->upserts.size(), sent + 1);
    // The gate notes the id even of a refused write. It is the only way to learn it here, as the
    // node is gone from the board.
    const QString id = fx.gate->upserts.last();
    QVERIFY(!state.board().findNodeById(id));
    QVERIFY(!state.notes().isUploadingFile());
    // Only the creation's own undo step.
    QCOMPARE(state.history().undoDepth(), depth + 1);
    StorageBucket bucket(fx.client(), NodeFileService::bucketName);
    // Files are stored under workspace and node id, so an empty listing there shows that no
    // uploaded file is left behind.
    QVERIFY(awaitTask(bucket.list(board.workspace + "/" + id)).value().isEmpty());
}

void TestNotesStore::filesComeThroughTheOpenDialog()
{
    StateFixture fx(_server.get());
    NotesBoard board(fx, "dialog");
    AppState &state = *board.state;
    // The fake is not handed to the state, yet the calls below fill its lastTypes, so it has to
    // exist before the first of them.
    FakeFileDialogs dialogs;
    QTemporaryDir dir;
    // Without an answer path the dialog counts as cancelled: no result and no error. The offered
    // types are recorded all the same.
    QCOMPARE(awaitTask(state.notes().attachFileToNode(board.parent)), std::nullopt);
    QCOMPARE(dialogs.lastTypes->extensions.size(), 17);

    dialogs.answerPath = test_support::writeTestFile(dir, "plan.md", "# Plan");
    QCOMPARE(awaitTask(state.notes().attachFileToNode(board.parent)),
             std::optional<QString>("file_attached"));
    // A file from the dialog gets its type from the extension, here .md.
    QCOMPARE(state.board().getChildNodes(board.parent).first()->fileMime,
             std::optional<QString>("text/markdown"));

    bool called = false;
    const auto uploaded = [&called](const QString &, const QString &) { called = true; };
    // The dialog still answers with plan.md although just image types were offered. The type is
    // therefore checked again after the choice, not left to the dialog's filter.
    QCOMPARE(awaitTask(state.notes().uploadNoteImage("note-2", uploaded)),
             std::optional<QString>("note_image_type_not_allowed"));
    QCOMPARE(dialogs.lastTypes->extensions, (QStringList{"png", "jpg", "jpeg", "webp", "gif"}));
    dialogs.answerPath.clear();
    // A cancelled dialog gives no value, just as a successful upload does. The flag tells the two
    // apart: the callback must not have run.
    QCOMPARE(awaitTask(state.notes().uploadNoteImage("note-2", uploaded)), std::nullopt);
    QVERIFY(!called);
}

WEXO_TEST_GUILESS_MAIN(TestNotesStore)
#include "tst_notes_store.moc"
