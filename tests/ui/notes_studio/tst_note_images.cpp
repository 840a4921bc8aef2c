// Images in a note: the toolbar's upload and dropped files through a host that answers in place
// of the state, where an uploaded image goes in, the limits and messages, and the image view's
// stored and web pictures with what a click on them does.
#include "attachments/file_addresses.h"
#include "device_state.h"
#include "fed_kit_look.h"
#include "files/dropped_file.h"
#include "free_port.h"
#include "note_images/note_image_embed.h"
#include "note_images/note_image_host.h"
#include "note_text/note_body/note_rich_text_controller.h"
#include "notes_studio/formatted_note_editor.h"
#include "notes_studio/note_editor_toolbar.h"
#include "notes_studio/note_rich_text_view.h"
#include "notes_studio/note_toolbar_button.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <coroutine>
#include <memory>

namespace {

// Answers the editor's image calls: uploads go in at once (or wait for release()), names in
// `failing` fail, and what was uploaded and shown is recorded.
class FakeNoteImages : public NoteImageHost
{
public:
    // Read when the upload goes on after a hold, so a name can still be added while the upload
    // waits.
    QStringList failing;
    // While true, uploads stop before they are recorded. Setting it back by hand leaves those
    // already waiting where they are; only release() resumes them.
    bool hold = false;
    // One entry for each upload that succeeded, as name and byte count: "b.png:20".
    QStringList uploaded;
    // The text with its duration in milliseconds. Drops and pastes give 0, the toolbar button
    // 5000.
    QList<QPair<QString, int>> messages;
    QList<Node> previews;
    std::optional<PickedAttachment> picked; // what the file dialog gives; none: cancelled

    // The hold ends and the list is emptied before the first upload resumes. A resumed drop may
    // start on its next file at once: that one has to pass straight through and must not be added
    // to the list being walked.
    void release()
    {
        hold = false;
        const QList<std::coroutine_handle<>> held = std::exchange(_waiting, {});
        for (std::coroutine_handle<> upload : held)
            upload.resume();
    }

    // The result is an error key, or nullopt when there is nothing to report. A cancelled dialog
    // and a successful upload therefore look alike here, and only the call to onUploaded tells
    // them apart.
    QCoro::Task<std::optional<QString>> uploadNoteImage(QString noteId,
                                                        Uploaded onUploaded) override
    {
        if (!picked)
            co_return std::nullopt;
        std::optional<QString> result =
            co_await uploadPickedNoteImage(noteId, *picked, std::move(onUploaded));
        co_return result;
    }

    QCoro::Task<std::optional<QString>> uploadPickedNoteImage(QString noteId, PickedAttachment file,
                                                              Uploaded onUploaded) override
    {
        // The wait comes before everything else, so a held upload has neither been recorded nor
        // reported. The arguments are taken by value and stay alive in the coroutine meanwhile.
        co_await Hold{this};
        std::optional<QString> result;
        if (failing.contains(file.name)) {
            result = QStringLiteral("file_upload_failed");
            co_return result;
        }
        uploaded.append(file.name + u':' + QString::number(file.bytes.size()));
        // Builds the stored path from the note's id and the file name: note "n" and "a.png" give
        // "ws/n/a.png". The call is made even if the editor has been closed during the wait, so
        // the receiver has to cope with that.
        onUploaded(QStringLiteral("ws/") + noteId + u'/' + file.name, file.name);
        co_return result;
    }

    // Without addresses a stored picture cannot be loaded and is shown as broken, which the
    // preview test relies on.
    FileAddresses *imageAddresses() override { return nullptr; }
    UrlOpener *imageUrlOpener() override { return nullptr; }
    void previewImage(QWidget *, Node fileNode) override { previews.append(fileNode); }
    void showImageMessage(const QString &text, int durationMs) override
    {
        messages.append({text, durationMs});
    }

private:
    struct Hold
    {
        FakeNoteImages *host;
        // With hold off the coroutine does not suspend at all, so the upload ends within the call
        // that started it.
        bool await_ready() const noexcept { return !host->hold; }
        // The handle is kept so that release() can resume it. A test that holds uploads has to
        // release them before the next open(), which replaces the whole fake and forgets the
        // handles.
        void await_suspend(std::coroutine_handle<> upload) { host->_waiting.append(upload); }
        void await_resume() const noexcept {}
    };
    QList<std::coroutine_handle<>> _waiting;
};

// Records addresses without opening them and reports success, so no browser starts during the
// tests.
class ImageLinkRecorder : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
    QStringList opened;
};

} // namespace

class TestNoteImages : public QObject
{
    Q_OBJECT

private:
    // Made once for all tests in initTestCase(), while the window is new for each. The look refers
    // to this state, so the state is declared before it and destroyed after it.
    std::unique_ptr<test_support::DeviceState> _device;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    QTemporaryDir _files;
    // Owned by the window through the Qt parent and valid only until the window is reset.
    FormattedNoteEditor *_editor = nullptr;
    FakeNoteImages _images;
    ImageLinkRecorder _opener;
    QStringList _reports;

    FormattedNoteEditor &open(const QString &markdown)
    {
        _reports.clear();
        // Assigning keeps the address, so the pointer handed to the editor below stays good, and a
        // test can still change hold, failing or picked after open().
        _images = FakeNoteImages();
        _opener.opened.clear();
        _window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(_window.get());
        FormattedNoteEditor::Inputs inputs;
        inputs.markdown = markdown;
        // Each change of the text adds one entry, so a test can tell a single report from several.
        inputs.onChanged = [this](const QString &written) { _reports.append(written); };
        inputs.noteId = QStringLiteral("n");
        inputs.images = &_images;
        _editor = new FormattedNoteEditor(inputs, _window.get());
        _editor->setUrlOpener(&_opener);
        column->addWidget(_editor);
        _window->resize(720, 620);
        _window->show();
        // The tests click at fixed points of the view, so the window has to be on screen and laid
        // out before they start.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(_window.get());
        return *_editor;
    }

    // A file on disk of that many bytes, as the window would hand it over.
    DroppedFile dropped(const QString &name, qint64 size)
    {
        // The file has the right size but no picture in it, only what resize() fills in. It is
        // still expected to go up under a name such as b.PNG, so contents are no reason for
        // refusal.
        const QString path = _files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.resize(size);
        return DroppedFile(name, size, QString(), path);
    }

    void runDrop(const QList<DroppedFile> &files)
    {
        // The task is kept in a variable while the event loop turns below. When the time runs out,
        // the macro leaves only this helper, and the calling test goes on to its own checks.
        QCoro::Task<> drop = _editor->dropImages(files);
        QTRY_VERIFY_WITH_TIMEOUT(!_editor->uploading(), 10000);
    }

    void setCaret(int position)
    {
        // textCursor() gives a copy, so moving it has no effect until it is set back. Positions
        // count one for each line end: in "one" and "two" the second line starts at 4.
        QTextCursor cursor = _editor->view()->textCursor();
        cursor.setPosition(position);
        _editor->view()->setTextCursor(cursor);
    }

private slots:
    void initTestCase()
    {
        _device = std::make_unique<test_support::DeviceState>();
        // The expected messages are compared word for word in English.
        _device->state->settings().setLanguage(QStringLiteral("en"));
        _look = std::make_unique<test_support::FedKitLook>(*_device->state);
    }
    void cleanup()
    {
        // The editor goes before the next open() replaces the image host it points to. The
        // clipboard is emptied too, as it would otherwise keep its contents for the next test.
        _window.reset();
        QApplication::clipboard()->clear();
    }

    void drops_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("uploaded");
        QTest::addColumn<QString>("message");
        // The limit belongs to the allowed range: 10 × 1024 × 1024 = 10485760 bytes go up, and the
        // next row, one byte larger, is refused before any upload.
        QTest::newRow("exactly 10 MiB goes up")
            << QStringList{"a.png"} << QList<qint64>{10485760} << QStringList{}
            << QStringList{"a.png:10485760"} << QString();
        QTest::newRow("one byte more is too large")
            << QStringList{"a.png"} << QList<qint64>{10485761} << QStringList{} << QStringList{}
            << QStringLiteral("The file is larger than 10.0 MB.");
        // The refused file does not stop the rest of the drop, in whichever order they come. The
        // ending is accepted in capitals too.
        QTest::newRow("a PDF, then a PNG")
            << QStringList{"x.pdf", "b.PNG"} << QList<qint64>{10, 20} << QStringList{}
            << QStringList{"b.PNG:20"} << QStringLiteral("Images only: PNG, JPG, WebP or GIF.");
        QTest::newRow("a PNG, then a PDF")
            << QStringList{"b.png", "x.pdf"} << QList<qint64>{20, 10} << QStringList{}
            << QStringList{"b.png:20"} << QStringLiteral("Images only: PNG, JPG, WebP or GIF.");
        // The host's error key becomes a readable message, and the second file still goes in after
        // the first has failed.
        QTest::newRow("the first fails, the second goes in")
            << QStringList{"bad.jpg", "good.webp"} << QList<qint64>{5, 6} << QStringList{"bad.jpg"}
            << QStringList{"good.webp:6"} << QStringLiteral("The upload failed.");
    }

    void drops()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, sizes);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, uploaded);
        QFETCH(QString, message);
        open(QStringLiteral("text"));
        _images.failing = failing;
        QList<DroppedFile> files;
        for (qsizetype i = 0; i < names.size(); ++i)
            files.append(dropped(names.at(i), sizes.at(i)));
        runDrop(files);
        QCOMPARE(_images.uploaded, uploaded);
        QString expected = QStringLiteral("text");
        // The part before the colon is the name: "b.png:20" gives "b.png", and the expected text
        // becomes the image, an empty line and then "text".
        for (const QString &upload : uploaded) {
            const QString name = upload.section(u':', 0, 0);
            // Each one at the caret, which stays before the images inserted.
            expected = QStringLiteral("![%1](wexo-file://ws/n/%1)\n\n").arg(name) + expected;
        }
        QCOMPARE(_editor->lastMarkdown(), expected);
        if (message.isEmpty())
            QVERIFY(_images.messages.isEmpty());
        else
            QCOMPARE(_images.messages, (QList<QPair<QString, int>>{{message, 0}}));
    }

    // Ctrl+V as the user presses it: a picture or a copied file goes in as the button puts one,
    // or the user hears why not; text stays text.
    void pastes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("uploaded");
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("message");
        QTest::newRow("a picture")
            << "image"
            << "image.png"
            << "one\n\n![image.png](wexo-file://ws/n/image.png)\n\ntwo" << QString();
        QTest::newRow("a copied picture file")
            << "png"
            << "shot.png:3"
            << "one\n\n![shot.png](wexo-file://ws/n/shot.png)\n\ntwo" << QString();
        // The text stays as it was. The clipboard also holds the file's path as plain text, and
        // that must not be pasted in place of the refused file.
        QTest::newRow("a copied PDF") << "pdf" << QString() << "one\n\ntwo"
                                      << "Images only: PNG, JPG, WebP or GIF.";
        QTest::newRow("text") << "text" << QString() << "one\n\nhitwo" << QString();
    }

    void pastes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, uploaded);
        QFETCH(QString, markdown);
        QFETCH(QString, message);
        open(QStringLiteral("one\n\ntwo"));
        // Position 4 is the start of "two", so a picture goes between the two lines without
        // splitting one, while text is joined to the word: "hitwo".
        setCaret(4);
        auto *data = new QMimeData;
        if (kind == QLatin1String("image")) {
            QImage picture(12, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            // Raw picture data has no file name, so the expected "image.png" is the editor's own
            // choice.
            data->setImageData(picture);
        } else if (kind == QLatin1String("text")) {
            data->setText(QStringLiteral("hi"));
        } else {
            const DroppedFile file =
                dropped(kind == QLatin1String("png") ? "shot.png" : "bill.pdf", 3);
            const QUrl url = QUrl::fromLocalFile(_files.filePath(file.name()));
            data->setUrls({url});
            // The path is offered as text beside the address, and the paste has to prefer the file
            // over its path.
            data->setText(url.toLocalFile());
        }
        // The clipboard takes over the data object, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
        _editor->view()->setFocus();
        QTest::keyClick(_editor->view(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!_editor->uploading(), 10000);
        QCOMPARE(_images.uploaded.size(), uploaded.isEmpty() ? 0 : 1);
        // Only the start is compared, because the size of the encoded picture is not fixed by the
        // test. For the copied file the row does include it: "shot.png:3".
        if (!uploaded.isEmpty())
            QVERIFY(_images.uploaded.first().startsWith(uploaded));
        QCOMPARE(_editor->lastMarkdown(), markdown);
        if (message.isEmpty())
            QVERIFY(_images.messages.isEmpty());
        else
            QCOMPARE(_images.messages, (QList<QPair<QString, int>>{{message, 0}}));
    }

    void theInsertRule_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("markdown");
        const QString image = QStringLiteral("![a.png](wexo-file://ws/n/a.png)");
        QTest::newRow("negative: end of the last line")
            << -1 << QStringLiteral("one\n\ntwo\n\n") + image;
        // The last place for a caret is 7, the end of "two". 8 is already past it and is treated
        // like −1 or 500: the image goes after the last line.
        QTest::newRow("the document's length: end of the last line")
            << 8 << QStringLiteral("one\n\ntwo\n\n") + image;
        QTest::newRow("far past it") << 500 << QStringLiteral("one\n\ntwo\n\n") + image;
        QTest::newRow("start of a line") << 0 << image + QStringLiteral("\n\none\n\ntwo");
        // "one" is cut after two characters, and the image gets a line of its own between "on" and
        // "e".
        QTest::newRow("inside a line splits it")
            << 2 << QStringLiteral("on\n\n") + image + QStringLiteral("\n\ne\n\ntwo");
    }

    void theInsertRule()
    {
        QFETCH(int, caret);
        QFETCH(QString, markdown);
        open(QStringLiteral("one\n\ntwo"));
        // Each line counts its end as well: 3 + 1 + 3 + 1 = 8.
        QCOMPARE(_editor->controller()->length(), 8);
        // The caret is put at the end of "one", which none of the rows expects. Code that used the
        // caret and not the given position would put the image between the two lines.
        setCaret(3);
        _editor->insertUploadedImage(caret, QStringLiteral("ws/n/a.png"), QStringLiteral("a.png"));
        QCOMPARE(_editor->lastMarkdown(), markdown);
        // The insert may split a line and add others, but it has to arrive as one single change.
        QCOMPARE(_reports.size(), 1);
    }

    void theButtonUploadsAtTheCaretAndFailsForFiveSeconds()
    {
        open(QStringLiteral("one\n\ntwo"));
        setCaret(4);
        _images.picked = PickedAttachment{QStringLiteral("p.gif"), QString(), "GIF89a"};
        QCoro::Task<> upload = _editor->uploadImage();
        QTRY_VERIFY(!_editor->uploading());
        QCOMPARE(_editor->lastMarkdown(),
                 QStringLiteral("one\n\n![p.gif](wexo-file://ws/n/p.gif)\n\ntwo"));
        QVERIFY(_images.messages.isEmpty());

        // The same file is still picked, so the second press differs only in the host's answer.
        // The message stays for 5000 ms, where a failed drop gives 0.
        _images.failing = {QStringLiteral("p.gif")};
        QCoro::Task<> failed = _editor->uploadImage();
        QTRY_VERIFY(!_editor->uploading());
        QCOMPARE(_images.messages,
                 (QList<QPair<QString, int>>{{QStringLiteral("The upload failed."), 5000}}));

        // A cancelled dialog shows nothing.
        _images.picked.reset();
        _images.messages.clear();
        QCoro::Task<> cancelled = _editor->uploadImage();
        QTRY_VERIFY(!_editor->uploading());
        QVERIFY(_images.messages.isEmpty());
    }

    void whileUploadingASecondDropOrPressDoesNothing()
    {
        open(QStringLiteral("text"));
        _images.hold = true;
        // With hold on, this drop stops inside the host, and the editor has to count as uploading
        // as soon as the call returns.
        QCoro::Task<> first = _editor->dropImages({dropped(QStringLiteral("a.png"), 3)});
        QVERIFY(_editor->uploading());
        QVERIFY(!_editor->toolbar()->button(QStringLiteral("note_image_upload"))->isVisible());
        QCoro::Task<> second = _editor->dropImages({dropped(QStringLiteral("b.png"), 3)});
        // A file is ready for the pressed button, so if the press were let through, "c.png" would
        // show up among the uploads after the release.
        _images.picked = PickedAttachment{QStringLiteral("c.png"), QString(), "c"};
        QCoro::Task<> pressed = _editor->uploadImage();
        _images.release();
        QTRY_VERIFY(!_editor->uploading());
        QCOMPARE(_images.uploaded, QStringList{"a.png:3"});
        QVERIFY(_editor->toolbar()->button(QStringLiteral("note_image_upload"))->isVisible());
    }

    void theEditorClosingDuringAnUploadInsertsNothing()
    {
        open(QStringLiteral("text"));
        _images.hold = true;
        QCoro::Task<> drop = _editor->dropImages(
            {dropped(QStringLiteral("a.png"), 3), dropped(QStringLiteral("b.png"), 3)});
        // The editor is deleted while its drop waits in the host, so the coroutine goes on later
        // without the editor it started from.
        _window.reset();
        // release() also switches the hold off, so a second upload would be recorded at once.
        // Finding only the first file shows that the drop ended after it.
        _images.release();
        // The rest of the drop is not uploaded for a note no editor shows.
        QCOMPARE(_images.uploaded, QStringList{"a.png:3"});
        QVERIFY(_images.messages.isEmpty());
    }

    void aStoredPictureOpensItsPreview_data()
    {
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("alt text") << "Plan v2"
                                  << "Plan v2";
        // A file name made of blanks would be of no use in the preview, so the last part of
        // "ws/n/photo.png" is used. The title keeps the blank text as it was given.
        QTest::newRow("blank alt: the path's last part") << "  "
                                                         << "photo.png";
    }

    void aStoredPictureOpensItsPreview()
    {
        QFETCH(QString, alt);
        QFETCH(QString, fileName);
        // The time is passed in and not read inside, so the node's date can be compared exactly.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const Node node = NoteImageEmbed::previewNode(QStringLiteral("ws/n/photo.png"), alt, now);
        QCOMPARE(node.id, QStringLiteral("note-image"));
        QCOMPARE(node.kind, QStringLiteral("file"));
        QCOMPARE(node.facets, QStringList{"file"});
        QCOMPARE(node.filePath, std::optional<QString>(QStringLiteral("ws/n/photo.png")));
        QCOMPARE(node.fileName, std::optional<QString>(fileName));
        QCOMPARE(node.title, alt);
        QCOMPARE(node.updatedAt, now);

        // Without addresses the stored picture is a broken box; a click still previews it.
        open(QStringLiteral("![") + alt + QStringLiteral("](wexo-file://ws/n/photo.png)"));
        NoteImageEmbed *embed = _editor->imageEmbed();
        QCOMPARE(embed->stateOf(QStringLiteral("wexo-file://ws/n/photo.png")),
                 NoteImageEmbed::State::Broken);
        const QPoint at(30, 16 + NoteImageEmbed::spacing + 20);
        // Checked before the click, so a wrong point shows up here and not as a missing preview.
        QVERIFY(_editor->view()->imageAt(at));
        QTest::mouseClick(_editor->view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(_images.previews.size(), 1);
        QCOMPARE(_images.previews.first().fileName, std::optional<QString>(fileName));
        // A stored picture goes to the preview only, while a web picture goes to the opener only;
        // the next test checks the other half.
        QVERIFY(_opener.opened.isEmpty());
    }

    void aWebPictureThatFailsIsABrokenBoxThatStillOpens()
    {
        // Nothing listens on the port: the load fails at once.
        const QString address =
            QStringLiteral("http://127.0.0.1:%1/missing.png").arg(test_support::freePort());
        open(QStringLiteral("![](") + address + u')');
        NoteImageEmbed *embed = _editor->imageEmbed();
        QSignalSpy settled(embed, &NoteImageEmbed::imageSettled);
        QTRY_COMPARE_WITH_TIMEOUT(embed->stateOf(address), NoteImageEmbed::State::Broken, 12000);
        // The width of 600 on offer plays no part: a broken picture has its fixed box.
        QCOMPARE(embed->boxSize(address, 600),
                 QSizeF(NoteImageEmbed::brokenWidth, NoteImageEmbed::brokenHeight));
        const QPoint at(40, 16 + NoteImageEmbed::spacing + 40);
        QVERIFY(_editor->view()->imageAt(at));
        QTest::mouseClick(_editor->view()->viewport(), Qt::LeftButton, {}, at);
        // The address is opened although the picture could not be loaded, so the reader can still
        // follow it.
        QCOMPARE(_opener.opened, QStringList{address});
        QVERIFY(_images.previews.isEmpty());
        // Outside the box nothing opens.
        QTest::mouseClick(_editor->view()->viewport(), Qt::LeftButton, {},
                          QPoint(NoteImageEmbed::brokenWidth + 60, at.y()));
        QCOMPARE(_opener.opened.size(), 1);
    }

    void onlyWebAddressesAreFetchedOrOpened_data()
    {
        QTest::addColumn<QString>("source");
        // False in all four rows; an address that does open is covered by the broken web picture
        // above.
        QTest::addColumn<bool>("opened");
        QTest::newRow("a local file") << "file:///etc/passwd" << false;
        QTest::newRow("a program's scheme") << "javascript:alert(1)" << false;
        QTest::newRow("no address at all") << "picture.png" << false;
        QTest::newRow("ftp") << "ftp://example.org/a.png" << false;
    }

    void onlyWebAddressesAreFetchedOrOpened()
    {
        QFETCH(QString, source);
        QFETCH(bool, opened);
        open(QStringLiteral("![x](") + source + u')');
        NoteImageEmbed *embed = _editor->imageEmbed();
        // The source is given to the embed directly, here and in tap(), so the result does not
        // depend on how the markdown was read: "javascript:alert(1)" brings a bracket of its own.
        embed->boxSize(source, 600);
        // Refused before any fetch: broken at once.
        QCOMPARE(embed->stateOf(source), NoteImageEmbed::State::Broken);
        // Calling tap() without a mouse click tests the opening rule by itself, apart from the
        // refusal to load the picture.
        embed->tap(source, QStringLiteral("x"));
        QCOMPARE(!_opener.opened.isEmpty(), opened);
    }
};

WEXO_WIDGET_TEST_MAIN(TestNoteImages)
#include "tst_note_images.moc"
