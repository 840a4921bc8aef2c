// The file card: what it derives from a file node, and offscreen what its button and thumbnail
// open; in the panel it stands in place of the description.
#include "../attachments/fake_file_host.h"
#include "app_state/app_state.h"
#include "attachments/file_image_thumbnail.h"
#include "attachments/file_preview_dialog.h"
#include "board/store/board_store.h"
#include "detail/detail_sidebar.h"
#include "detail/file_attachment_card.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

// Builds a file node that always has the id "file-1", so two nodes made here differ in content but
// not in identity. A null path means the node has no file path at all.
Node fileCardNode(const QString &name, qint64 size, const QString &path = {},
                  const QString &title = QStringLiteral("Attachment"))
{
    Node node(QStringLiteral("file-1"), title, QStringLiteral("file"));
    node.fileName = name;
    node.fileSize = size;
    // Null and empty differ here: only a null path leaves filePath unset, while a blank one such
    // as "  " is stored as given.
    if (!path.isNull())
        node.filePath = path;
    return node;
}

} // namespace

class TestFileAttachmentCard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void factsOfAFileNode_data();
    void factsOfAFileNode();
    void buttonText_data();
    void buttonText();
    void buttonPreviewsOrOpens();
    void thumbnailOpensTheFileToo();
    void panelShowsTheCardInPlaceOfTheDescription();

private:
    // Puts a card for the node into a new visible window. The reference holds until the next call
    // or cleanup(), since both destroy the window that owns the card.
    FileAttachmentCard &show(const Node &node);

    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    FakeFileHost _host;
    FakeMessages _messages;
    FakeOpener _opener;
    FakeAddresses _addresses;
    std::unique_ptr<QWidget> _window;
    // Owned by _window through Qt's parent link, so it must not be deleted here.
    FileAttachmentCard *_card = nullptr;
};

// Qt Test runs this before every data row, so each row starts from default settings in English,
// which the label comparisons need. The fakes live as long as the test object, so what they
// recorded has to be emptied by hand.
void TestFileAttachmentCard::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _opener.opened.clear();
    _messages.shown.clear();
}

// The order matters: the window goes first because its card still uses the look and the state,
// then the look, which was built on the state, and the state last.
void TestFileAttachmentCard::cleanup()
{
    _window.reset();
    _look.reset();
    _state.reset();
}

FileAttachmentCard &TestFileAttachmentCard::show(const Node &node)
{
    _window = std::make_unique<QWidget>();
    _window->resize(900, 700);
    // The card gets a function rather than finished calls, so the fakes and the window are looked
    // up when it asks for them. The tests later search this same window for the dialogs that open.
    _card = new FileAttachmentCard(
        node,
        [this] {
            return NodeFileCalls{&_host, &_messages, _window.get(), &_addresses, &_opener};
        },
        _window.get());
    _card->setGeometry(20, 20, 400, 320);
    _window->show();
    return *_card;
}

// The meta text joins type and size with " · " and drops whichever is missing, a size of 0
// counting as missing. The button key depends on the type alone, whereas the thumbnail needs a
// picture and a path that is not blank.
void TestFileAttachmentCard::factsOfAFileNode_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("thumbnail");

    // The type follows the name that is shown: with a blank file name the title "notes.txt" steps
    // in, and TXT comes from there.
    QTest::newRow("blank name: the title") << "  " << qint64(0) << ""
                                           << "notes.txt"
                                           << "TXT"
                                           << "TXT"
                                           << "file_open" << false;
    QTest::newRow("PDF in capitals") << "report.PDF" << qint64(0) << "ws/report.pdf"
                                     << "report.PDF"
                                     << "PDF"
                                     << "PDF"
                                     << "file_preview" << false;
    QTest::newRow("picture with a path") << "photo.jpeg" << qint64(2048000) << "ws/photo.jpeg"
                                         << "photo.jpeg"
                                         << "JPEG"
                                         << "JPEG · 2.0 MB"
                                         << "file_preview" << true;
    QTest::newRow("picture without a path") << "photo.png" << qint64(10) << ""
                                            << "photo.png"
                                            << "PNG"
                                            << "PNG · 10 B"
                                            << "file_preview" << false;
    // Two blanks are not an empty string, so they do reach filePath. The card has to treat them as
    // no path, yet the button still offers the preview.
    QTest::newRow("picture with a blank path") << "photo.png" << qint64(0) << "  "
                                               << "photo.png"
                                               << "PNG"
                                               << "PNG"
                                               << "file_preview" << false;
    QTest::newRow("archive") << "archive.zip" << qint64(0) << "ws/a.zip"
                             << "archive.zip"
                             << "ZIP"
                             << "ZIP"
                             << "file_open" << false;
    QTest::newRow("no extension, empty") << "README" << qint64(0) << ""
                                         << "README"
                                         << ""
                                         << ""
                                         << "file_open" << false;
    // Without a type the size stands alone, with no separator in front of it.
    QTest::newRow("no extension, 512 bytes") << "README" << qint64(512) << ""
                                             << "README"
                                             << ""
                                             << "512 B"
                                             << "file_open" << false;
    // Only a wholly blank name is replaced; blanks around a real name are kept, and the extension
    // is still found despite the trailing one.
    QTest::newRow("name keeps its blanks") << " a b.gif " << qint64(0) << "p"
                                           << " a b.gif "
                                           << "GIF"
                                           << "GIF"
                                           << "file_preview" << true;
}

void TestFileAttachmentCard::factsOfAFileNode()
{
    QFETCH(QString, fileName);
    QFETCH(qint64, size);
    QFETCH(QString, path);
    // An empty column becomes a null string so that the node carries no path. The title is fixed
    // because the blank-name row expects it as the name.
    Node node = fileCardNode(fileName, size, path.isEmpty() ? QString() : path,
                             QStringLiteral("notes.txt"));
    const FileCardFacts facts = FileAttachmentCard::factsOf(node);
    QTEST(facts.name, "name");
    QTEST(facts.type, "type");
    QTEST(facts.meta, "meta");
    QTEST(facts.buttonKey, "button");
    QTEST(facts.thumbnail, "thumbnail");
    // The icon has no column of its own; it must agree with the previewable flag in every row.
    QCOMPARE(facts.buttonIcon, facts.previewable ? Icon::Eye : Icon::OpenInNew);
}

// White text suits every combination but one: only monochrome together with dark mode takes the
// dark colour.
void TestFileAttachmentCard::buttonText_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("grayscale");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << false << false << QColor(Qt::white);
    QTest::newRow("dark") << true << false << QColor(Qt::white);
    QTest::newRow("monochrome, light") << false << true << QColor(Qt::white);
    QTest::newRow("monochrome, dark") << true << true << QColor(0xFF0F172A);
}

void TestFileAttachmentCard::buttonText()
{
    QFETCH(bool, dark);
    QFETCH(bool, grayscale);
    // The rule is checked by itself first, then through a real card, whose style sheet must carry
    // the same colour in the #rrggbb form that name() gives.
    QTEST(FileAttachmentCard::buttonTextColor(dark, grayscale), "text");
    // The card reads the preset from the settings.
    _state->settings().setDarkMode(dark);
    if (grayscale)
        _state->settings().setThemePreset();
    FileAttachmentCard &card = show(fileCardNode(QStringLiteral("a.zip"), 1));
    QVERIFY(card.button()->styleSheet().contains(
        QStringLiteral("color: ") + FileAttachmentCard::buttonTextColor(dark, grayscale).name()));
}

// One card goes through both paths: a picture opens the preview dialog and leaves the opener
// alone, then an archive goes to the opener without any message.
void TestFileAttachmentCard::buttonPreviewsOrOpens()
{
    FileAttachmentCard &card = show(fileCardNode(QStringLiteral("lamp.png"), 10, "ws/lamp.png"));
    QCOMPARE(card.button()->text(), QStringLiteral("Preview"));
    QTest::mouseClick(card.button(), Qt::LeftButton);
    QDialog *dialog = nullptr;
    // The assignment sits inside the macro on purpose: the search is repeated on each poll, as the
    // dialog need not exist when the click returns.
    QTRY_VERIFY((dialog = _window->findChild<QDialog *>()) != nullptr);
    QVERIFY(dialog->findChild<FilePreviewDialog *>());
    dialog->reject();
    QVERIFY(_opener.opened.isEmpty());

    // Swapping the node in place must update the label and take away the thumbnail left from the
    // picture.
    card.setNode(fileCardNode(QStringLiteral("archive.zip"), 10, "ws/archive.zip"));
    QCOMPARE(card.button()->text(), QStringLiteral("Open file"));
    QVERIFY(!card.thumbnail());
    QTest::mouseClick(card.button(), Qt::LeftButton);
    QTRY_COMPARE(_opener.opened.size(), 1);
    // What gets opened is the signed storage address with its token, not the bare path kept in the
    // node.
    QCOMPARE(_opener.opened.first().toString(),
             QStringLiteral("http://127.0.0.1:9/storage/v1/object/sign/node-files/ws/archive.zip"
                            "?token=t"));
    QVERIFY(_messages.shown.isEmpty());
}

void TestFileAttachmentCard::thumbnailOpensTheFileToo()
{
    // Registered before the card exists, so the address is ready whenever the thumbnail asks for
    // it.
    _addresses.signedByPath.insert(QStringLiteral("ws/photo.jpeg"),
                                   QStringLiteral("http://127.0.0.1:9/photo"));
    FileAttachmentCard &card =
        show(fileCardNode(QStringLiteral("photo.jpeg"), 2048000, "ws/photo.jpeg"));
    FileImageThumbnail *thumbnail = card.thumbnail();
    QVERIFY(thumbnail && thumbnail->isVisible());
    QCOMPARE(thumbnail->path(), QStringLiteral("ws/photo.jpeg"));
    // A width of 1000 is far more than the card's 400, which shows that the height stays capped
    // however wide the thumbnail could become.
    QVERIFY(thumbnail->heightForWidth(1000) <= FileAttachmentCard::thumbnailMaxHeight);
    QTest::mouseClick(thumbnail, Qt::LeftButton);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = _window->findChild<QDialog *>()) != nullptr);
    dialog->reject();
}

void TestFileAttachmentCard::panelShowsTheCardInPlaceOfTheDescription()
{
    Node file = fileCardNode(QStringLiteral("report.pdf"), 4096, "ws/report.pdf");
    // The body is filled so that a missing description can only come from the node being a file,
    // not from there being no text.
    file.body = QStringLiteral("A description no one edits here");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({file}));
    DetailSidebar::Inputs inputs;
    inputs.node = _state->board().findNodeById(file.id);
    DetailSidebar panel(DetailStores::of(*_state), inputs);
    // The window is null here, as this test opens no dialog.
    panel.setFileContext(NodeFileCalls{&_host, &_messages, nullptr, &_addresses, &_opener});
    panel.resize(DetailSidebar::panelWidth, 800);
    panel.show();
    QVERIFY(panel.fileCard() && panel.fileCard()->isVisible());
    QVERIFY(!panel.description());
    // 4096 bytes read "4 KB", without the decimal that the megabyte row has.
    QCOMPARE(panel.fileCard()->facts().meta, QStringLiteral("PDF · 4 KB"));
    QVERIFY(!panel.goalCard());
}

WEXO_WIDGET_TEST_MAIN(TestFileAttachmentCard)
#include "tst_file_attachment_card.moc"
