// Images of a note against the project's own server: a picture dropped into the editor is
// uploaded under the note, shows, and shows again when the note is read back; deleting the note
// and letting its undo step go removes the pictures uploaded into it, not another note's.
#include "board/store/board_store.h"
#include "files/node_file_service.h"
#include "note_images/note_image_embed.h"
#include "note_images/store_note_images.h"
#include "notes_studio/formatted_note_editor.h"
#include "state_fixture.h"
#include "test_files.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

namespace {

QByteArray endToEndPicture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0xFF2563EB));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestNoteImagesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void aDroppedPictureIsStoredShownAndRemovedWithItsNote();
};

void TestNoteImagesEndToEnd::aDroppedPictureIsStoredShownAndRemovedWithItsNote()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("noteimages"), QStringLiteral("en"));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    const QString workspace = state.workspaces().workspaceId();
    QVERIFY(!workspace.isEmpty());

    // Another note with a picture of its own, which will be pasted into the first.
    NodeFileService &files = fx.backend->files();
    const QString otherPath =
        ok(awaitTask(files.upload(PickedAttachment{QStringLiteral("other.png"),
                                                   QStringLiteral("image/png"), endToEndPicture()},
                                  QStringLiteral("note-other"), workspace)));
    Node other(QStringLiteral("note-other"), QStringLiteral("Other"), QStringLiteral("note"));
    other.body = QStringLiteral("![other.png](wexo-file://") + otherPath + u')';
    awaitTask(state.board().addNode(other));
    Node note(QStringLiteral("note-own"), QStringLiteral("Own"), QStringLiteral("note"));
    awaitTask(state.board().addNode(note));

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    FormattedNoteEditor::Inputs inputs;
    inputs.markdown = other.body.value();
    inputs.noteId = note.id;
    inputs.images = &StoreNoteImages::of(state);
    inputs.onChanged = [&state, id = note.id](const QString &markdown) {
        if (const NodePtr held = state.board().nodes().find(id))
            state.board().updateNode(held->copyWith({.body = markdown}));
    };
    auto *editor = new FormattedNoteEditor(inputs, &window);
    column->addWidget(editor);
    window.resize(700, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTemporaryDir dir;
    const QByteArray bytes = endToEndPicture();
    const QString file = test_support::writeTestFile(dir, QStringLiteral("dropped.png"), bytes);
    // The drop zone hands the files to the editor.
    awaitTask(editor->dropImages(
        {DroppedFile(QStringLiteral("dropped.png"), bytes.size(), QString(), file)}));
    const QString ownPrefix = QStringLiteral("wexo-file://") + workspace + u'/' + note.id + u'/';
    QVERIFY2(editor->lastMarkdown().contains(ownPrefix), qPrintable(editor->lastMarkdown()));
    const QString ownSource =
        editor->lastMarkdown().section(QStringLiteral("]("), 1, 1).section(u')', 0, 0);
    QVERIFY(ownSource.startsWith(ownPrefix));
    const QString ownPath = ownSource.mid(NoteImageEmbed::storedPrefix.size());
    QTRY_COMPARE_WITH_TIMEOUT(editor->imageEmbed()->stateOf(ownSource),
                              NoteImageEmbed::State::Shown, 15000);
    QVERIFY(state.board().waitForNodeWrites(20000));

    // Read back from the server (the edit is written after its wait), the note shows the
    // picture again.
    const auto storedBody = [&fx, &workspace, id = note.id]() -> QString {
        for (const Node &row : ok(awaitTask(fx.service().loadNodes(workspace))))
            if (row.id == id)
                return row.body.value_or(QString());
        return QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(storedBody().contains(ownSource), 15000);
    QVERIFY(storedBody().contains(otherPath));
    FormattedNoteEditor::Inputs again = inputs;
    again.markdown = storedBody();
    again.onChanged = {};
    auto *reopened = new FormattedNoteEditor(again, &window);
    column->addWidget(reopened);
    QTRY_COMPARE_WITH_TIMEOUT(reopened->imageEmbed()->stateOf(ownSource),
                              NoteImageEmbed::State::Shown, 15000);
    delete editor;
    delete reopened;

    // Deleting the note: its own picture goes once the undo step has gone, the other note's
    // picture pasted into it stays.
    awaitTask(state.board().deleteNode(note.id));
    for (int i = 0; i < 20; ++i)
        state.history().saveSnapshot(true);
    QVERIFY(state.board().waitForNodeWrites(20000));
    const auto isStored = [&fx](const QString &path) {
        NodeFileService probe(fx.client());
        return awaitTask(probe.signedUrl(path)).has_value();
    };
    QVERIFY(QTest::qWaitFor([&] { return !isStored(ownPath); }, 5000));
    QVERIFY(isStored(otherPath));
}

WEXO_WIDGET_TEST_MAIN(TestNoteImagesEndToEnd)
#include "tst_note_images_end_to_end.moc"
