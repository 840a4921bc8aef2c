// A picture dropped on a task, through the application state against the project's own server:
// it becomes a file node under the task, the state's snack bar says so, and the preview of that
// node shows the picture.
#include "app_translations.h"
#include "attachments/file_addresses.h"
#include "attachments/file_preview_dialog.h"
#include "attachments/node_file_actions.h"
#include "attachments/store_files.h"
#include "rules/file_utils.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

class TestFileDropEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void droppedPictureBecomesAPreviewedFileNode();
};

// Follows one file through each layer in turn: the drop call, the snack bar, the board in memory,
// the rows the service loads, and last the preview. A failure therefore shows how far the file
// came.
void TestFileDropEndToEnd::droppedPictureBecomesAPreviewedFileNode()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("drop"), QStringLiteral("en"));
    const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    const QString taskId = QStringLiteral("node-task-1");
    // The task is stored before the state is made, so that it is there to load and the drop has a
    // parent.
    ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask(taskId, workspace))));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));

    QTemporaryDir dir;
    // Encoded in memory first, because the same bytes give the file's content and the size
    // expected in the preview's meta line.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString path = test_support::writeTestFile(dir, QStringLiteral("lamp.png"), png);

    // The spy must listen before the drop, as it records only signals sent after it was made.
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    const NodeFileCalls context = StoreFiles::of(state).context(nullptr);
    // The feedback has to go through this state's own object, or the spy above would count
    // nothing.
    QCOMPARE(&StoreFiles::of(state), context.messages);
    awaitTask(node_file_actions::dropFilesOnNodeWithFeedback(
        context, {DroppedFile(QStringLiteral("lamp.png"), png.size(), {}, path)}, taskId));
    QCOMPARE(snacks.size(), 1);
    QCOMPARE(snacks.first().at(0).toString(),
             AppTranslations::get(QStringLiteral("file_attached"), state.settings().language()));
    QCOMPARE(snacks.first().at(1).value<SnackTone>(), SnackTone::Success);

    const QList<NodePtr> children = state.board().getChildNodes(taskId);
    QCOMPARE(children.size(), 1);
    const Node file = *children.first();
    QCOMPARE(file.fileName, std::optional<QString>(QStringLiteral("lamp.png")));
    // Loaded afresh through the service, so a node that exists only on the state's board does not
    // pass.
    const QList<Node> stored = ok(awaitTask(fx.service().loadNodes(workspace)));
    QVERIFY(std::any_of(stored.cbegin(), stored.cend(),
                        [&file](const Node &node) { return node.id == file.id; }));

    // Checked before the pointer is dereferenced for the dialog.
    QVERIFY(context.addresses);
    FilePreviewDialog preview(file, *context.addresses, nullptr, {});
    // The picture arrives asynchronously, so the check repeats while events run, for up to 10
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(preview.showsImage(), 10000);
    QCOMPARE(preview.noticeText(), QString());
    QCOMPARE(FilePreviewDialog::metaLine(file),
             QStringLiteral("PNG · ") + file_utils::formatFileSize(png.size()));
}

WEXO_WIDGET_TEST_MAIN(TestFileDropEndToEnd)
#include "tst_file_drop_end_to_end.moc"
