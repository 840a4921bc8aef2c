// A picture dropped on a task against the project's own server: it becomes a file node under the
// task, and the preview of that node shows the picture.
#include "backend_fixture.h"
#include "client/query_builder.h"
#include "fake_file_host.h"
#include "file_addresses.h"
#include "file_preview_dialog.h"
#include "files/node_file_service.h"
#include "node_file_actions.h"
#include "rules/file_utils.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;

namespace {

// What the state will do for an attachment: store the file, then write the file node.
class ServerFileHost : public NodeFileHost
{
public:
    // The fixture is kept as a reference and has to outlive the host.
    ServerFileHost(BackendFixture &fx, QString workspace)
        : _fx(fx)
        , _workspace(std::move(workspace))
    {}

    bool isGerman() const override { return false; }
    // Uploads the bytes first, because the path the upload returns goes into the node's row. A
    // failure in either step ends with nullopt, and "file_attached" is returned once both have
    // succeeded.
    QCoro::Task<std::optional<QString>>
    attachPickedFileToNode(QString nodeId, PickedAttachment file, std::optional<QString>) override
    {
        // The id is fixed, which is enough for one drop; a second file would get the same id. The
        // upload and the node share it.
        const QString fileNodeId = QStringLiteral("node-file-1");
        const Result<QString> path =
            co_await _fx.backend->files().upload(file, fileNodeId, _workspace);
        if (!path)
            co_return std::nullopt;
        Node node(fileNodeId, file.name, QStringLiteral("file"));
        node.facets = {QStringLiteral("file")};
        node.filePath = path.value();
        node.fileName = file.name;
        // The type is worked out from the file name, here lamp.png, and not from the bytes.
        node.fileMime = file_utils::attachmentMimeFor(file.name);
        node.fileSize = file.bytes.size();
        // This link is what places the file under the task it was dropped on.
        node.parentId = nodeId;
        QJsonObject row = node.toJson();
        // The workspace is added to the JSON by hand, as it is for the task's row in the test.
        row.insert(QStringLiteral("workspace_id"), _workspace);
        const Result<void> written = co_await _fx.service().upsertNode(row);
        if (!written)
            co_return std::nullopt;
        co_return QStringLiteral("file_attached");
    }
    // Attaching without a given file is not part of this test, so it answers nullopt.
    QCoro::Task<std::optional<QString>> attachFileToNode(QString) override
    {
        co_return std::nullopt;
    }
    // The preview needs an address for the stored path. A node without a path asks with an empty
    // one.
    QCoro::Task<std::optional<QString>> fileUrlForNode(Node node) override
    {
        co_return co_await _fx.backend->files().signedUrl(node.filePath.value_or(QString()));
    }

private:
    BackendFixture &_fx;
    QString _workspace;
};

} // namespace

class TestFileDropEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void droppedPictureBecomesAPreviewedFileNode();
};

// Runs the whole way in order: sign up, get a workspace, store the task, drop the file, read the
// nodes back and open the preview. Each step uses what the one before it left on the server.
void TestFileDropEndToEnd::droppedPictureBecomesAPreviewedFileNode()
{
    BackendFixture fx(true);
    // A unique address keeps repeated runs against the same server from meeting an existing
    // account.
    ok(awaitTask(fx.service().signUp(BackendFixture::uniqueEmail("drop"),
                                     QStringLiteral("drop-pass-1"), QStringLiteral("en"))));
    const QString workspace =
        awaitTask(QueryBuilder::rpc("ensure_personal_workspace").execute(fx.client())).toString();
    // Stops here when no workspace came back, as the rows below would carry an empty workspace id.
    QVERIFY(!workspace.isEmpty());
    Node task(QStringLiteral("node-task-1"), QStringLiteral("Plan the move"));
    QJsonObject taskRow = task.toJson();
    taskRow.insert(QStringLiteral("workspace_id"), workspace);
    // The task is stored before the drop, so the file node has an existing parent to point to.
    ok(awaitTask(fx.service().upsertNode(taskRow)));

    QTemporaryDir dir;
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The drop names a file on disk, so the picture is written out first. The temporary directory
    // has to live until the drop has finished.
    const QString path = test_support::writeTestFile(dir, QStringLiteral("lamp.png"), png);

    ServerFileHost host(fx, workspace);
    FakeMessages messages;
    awaitTask(node_file_actions::dropFilesOnNodeWithFeedback(
        {&host, &messages}, {DroppedFile(QStringLiteral("lamp.png"), png.size(), {}, path)},
        task.id));
    // The whole list is compared, so a second message would fail the test as well.
    QCOMPARE(messages.shown, (QList<FileMessage>{{QStringLiteral("File attached"), true, 2000}}));

    // The nodes are loaded from the server again, which proves that the row was stored and not
    // just built in the host.
    const QList<Node> nodes = ok(awaitTask(fx.service().loadNodes(workspace)));
    const auto file = std::find_if(nodes.begin(), nodes.end(),
                                   [](const Node &node) { return node.kind == u"file"; });
    // Has to come before the uses of file below, which would otherwise read past the end of the
    // list.
    QVERIFY(file != nodes.end());
    QCOMPARE(file->parentId, std::optional<QString>(task.id));
    QCOMPARE(file->fileName, std::optional<QString>(QStringLiteral("lamp.png")));

    // Declared before the preview, which is given a reference to it, so it is destroyed after the
    // preview.
    std::unique_ptr<FileAddresses> addresses = FileAddresses::over(fx.backend->files());
    FilePreviewDialog preview(*file, *addresses, nullptr, {});
    // The picture arrives asynchronously, so the check is repeated for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(preview.showsImage(), 10000);
    QCOMPARE(preview.noticeText(), QString());
    // The size in the line comes from the stored node and must equal the number of bytes encoded
    // above.
    QCOMPARE(FilePreviewDialog::metaLine(*file),
             QStringLiteral("PNG · ") + file_utils::formatFileSize(png.size()));
}

WEXO_WIDGET_TEST_MAIN(TestFileDropEndToEnd)
#include "tst_file_drop_end_to_end.moc"
