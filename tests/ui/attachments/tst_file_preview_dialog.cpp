// The preview's header, notices and picture, and the thumbnail's address handling.
#include "attachments/file_image_thumbnail.h"
#include "attachments/file_preview_dialog.h"
#include "fake_file_host.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QImage>
#include <QWidget>

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>

namespace {

// The path is optional because a missing path is a case of its own in these tests, and a size left
// out stays empty, which is not the same input as 0. The title is fixed, so a test can tell a name
// that fell back to the title from a real file name.
Node fileNode(const QString &name, std::optional<QString> path, std::optional<qint64> size = {})
{
    Node node(QStringLiteral("n1"), QStringLiteral("Title"));
    node.fileName = name;
    node.filePath = std::move(path);
    node.fileSize = size;
    return node;
}

} // namespace

// QTest runs a slot that has a _data partner once per row of its table. The fakes are locals of
// the tests that need them, while the temporary directory is shared by the whole class.
class TestFilePreviewDialog : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so picture addresses stay readable in every test. Two
    // pictures saved under the same name overwrite each other.
    QTemporaryDir _dir;
    // Pictures are fetched through the network manager; file addresses serve them here.
    QString pictureAddress(const QString &name, QSize size)
    {
        // One flat colour with no alpha, so a test can later find the painted picture by comparing
        // pixels with exactly this colour.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = _dir.filePath(name);
        image.save(path);
        return QUrl::fromLocalFile(path).toString();
    }

private slots:
    void metaLine_data();
    void metaLine();
    void withoutPathPreviewIsUnavailable();
    void pdfShowsNoticeAndCanOpenInNewTab();
    void imageShowsFromTheCache();
    void pictureAtItsSizeScaledDownOnlyWhenLarger_data();
    void pictureAtItsSizeScaledDownOnlyWhenLarger();
    void thumbnailDropsLateAnswers();
    void thumbnailOfBlankPathNeverAsks();
    void thumbnailStaysUnderMaxHeight();
};

void TestFilePreviewDialog::metaLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<qint64>>("size");
    QTest::addColumn<QString>("meta");
    // A known size of 0 gives the same line as an unknown one: the extension alone, with no "0 KB"
    // behind it.
    QTest::newRow("zero bytes") << "photo.png" << std::optional<qint64>(0) << "PNG";
    QTest::newRow("no size") << "photo.png" << std::optional<qint64>() << "PNG";
    QTest::newRow("no extension") << "README" << std::optional<qint64>(2048) << "2 KB";
    // The extension is put in capitals and 2048 bytes count as 2 × 1024, so both parts give "PDF ·
    // 2 KB". The dot appears when there are two parts to separate, as the rows with one part or
    // none show.
    QTest::newRow("both") << "scan.pdf" << std::optional<qint64>(2048) << "PDF · 2 KB";
    QTest::newRow("neither") << "README" << std::optional<qint64>() << "";
}

void TestFilePreviewDialog::metaLine()
{
    QFETCH(QString, name);
    QFETCH(std::optional<qint64>, size);
    QFETCH(QString, meta);
    QCOMPARE(FilePreviewDialog::metaLine(fileNode(name, QStringLiteral("p"), size)), meta);
}

void TestFilePreviewDialog::withoutPathPreviewIsUnavailable()
{
    FakeAddresses addresses;
    // The name is two spaces and not empty, so the fallback to the title has to treat whitespace
    // as no name.
    Node node = fileNode(QStringLiteral("  "), std::nullopt);
    FilePreviewDialog preview(node, addresses, nullptr, {});
    // The title stands in for a blank file name.
    QCOMPARE(FilePreviewDialog::displayName(node), QStringLiteral("Title"));
    // Polled, because the notice may not be there until the event loop has run.
    QTRY_COMPARE(preview.noticeText(), QStringLiteral("Vorschau nicht verfügbar"));
    QVERIFY(!preview.openButtonEnabled());
}

void TestFilePreviewDialog::pdfShowsNoticeAndCanOpenInNewTab()
{
    FakeAddresses addresses;
    // The signed address differs from the stored path, so the check at the end proves that the
    // button opens the signed address and not the path.
    addresses.signedByPath.insert("ws/n1/scan.pdf", "http://127.0.0.1:9/signed/scan.pdf");
    FakeOpener opener;
    FilePreviewDialog preview(fileNode("scan.pdf", "ws/n1/scan.pdf"), addresses, &opener, {});
    // The notice is the same as for a node without a path. What sets the PDF apart is the enabled
    // button, since it has an address to open.
    QTRY_COMPARE(preview.noticeText(), QStringLiteral("Vorschau nicht verfügbar"));
    QVERIFY(preview.openButtonEnabled());
    QVERIFY(!preview.showsImage());
    // Takes the first tool button among the preview's children as the open button. Another tool
    // button placed before it would make this test click the wrong one.
    auto *button = preview.findChildren<QToolButton *>().first();
    button->click();
    QCOMPARE(opener.opened, QList<QUrl>{QUrl("http://127.0.0.1:9/signed/scan.pdf")});
}

void TestFilePreviewDialog::imageShowsFromTheCache()
{
    FakeAddresses addresses;
    // The address is put in the cache and not among the signed ones, so the empty list of requests
    // below shows that a cached address is used without asking for a new one.
    addresses.cached.insert("ws/n1/photo.png", pictureAddress("photo.png", {40, 20}));
    FilePreviewDialog preview(fileNode("photo.png", "ws/n1/photo.png"), addresses, nullptr, {});
    QTRY_VERIFY(preview.showsImage());
    QVERIFY(addresses.asked.isEmpty());
}

void TestFilePreviewDialog::pictureAtItsSizeScaledDownOnlyWhenLarger_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("fit"); // its own size, or down to the view's width or height
    QTest::newRow("small: its own size") << QSize(120, 80) << "own";
    QTest::newRow("wide: down to the width") << QSize(1800, 300) << "width";
    QTest::newRow("tall: down to the height") << QSize(300, 1200) << "height";
}

// What the eye sees: the picture's painted box in the view, measured on the view's own pixels.
void TestFilePreviewDialog::pictureAtItsSizeScaledDownOnlyWhenLarger()
{
    QFETCH(QSize, picture);
    QFETCH(QString, fit);
    FakeAddresses addresses;
    // A name of its own: the loader keeps pictures by address.
    const QString name =
        QStringLiteral("shot-%1x%2.png").arg(picture.width()).arg(picture.height());
    addresses.cached.insert("ws/n1/" + name, pictureAddress(name, picture));
    FilePreviewDialog preview(fileNode(name, "ws/n1/" + name), addresses, nullptr, {});
    // Fixes the room for the picture before the layout is measured. The expected sizes are still
    // taken from the view itself, since header and margins use up part of the window.
    preview.resize(1000, 760);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY(preview.showsImage());
    // Found by its object name, so renaming the widget breaks the lookup.
    auto *view = preview.findChild<QWidget *>(QStringLiteral("previewPicture"));
    QVERIFY(view);
    QSize shown = picture;
    // The limiting side takes the view's length and the other follows the picture's ratio. In a
    // view 900 wide, 1800x300 becomes 900 by 900 * 300 / 1800 = 150. The factor 1.0 moves the sum
    // to floating point, so rounding happens once, at the end.
    if (fit == QLatin1String("width"))
        shown = QSize(view->width(),
                      int(std::lround(view->width() * 1.0 * picture.height() / picture.width())));
    else if (fit == QLatin1String("height"))
        shown = QSize(int(std::lround(view->height() * 1.0 * picture.width() / picture.height())),
                      view->height());
    // Makes sure that the wide and the tall picture really exceed the view. In a larger view they
    // would fit unscaled and the rows would prove nothing about shrinking.
    QVERIFY(view->width() < 1800 && view->height() < 1200);
    const QImage pixels = view->grab().toImage();
    // Starts as a null rectangle, and uniting it with the first matching pixel gives that pixel's
    // box. If no pixel matches, the width stays 0 and the size checks fail.
    QRect painted;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixelColor(x, y) == QColor(Qt::darkCyan))
                painted |= QRect(x, y, 1, 1);
    // Two pixels of tolerance leave room for rounding and for blended edge pixels, which do not
    // match the colour exactly.
    QVERIFY(qAbs(painted.width() - shown.width()) <= 2);
    QVERIFY(qAbs(painted.height() - shown.height()) <= 2);
    // QRect::center() rounds down: a box from 440 to 559 has its centre at 499, while half of a
    // view 1000 wide is 500. The tolerance covers that too.
    QVERIFY(qAbs(painted.center().x() - view->width() / 2) <= 2);
}

void TestFilePreviewDialog::thumbnailDropsLateAnswers()
{
    FakeAddresses addresses;
    // Holding the answers keeps the request for the old path open while the path changes, which is
    // the situation under test.
    addresses.hold = true;
    addresses.signedByPath.insert("old.png", pictureAddress("old.png", {10, 10}));
    // The two pictures differ in width, so the frame sizes below also tell which of them is shown.
    addresses.signedByPath.insert("new.png", pictureAddress("new.png", {30, 10}));
    FileImageThumbnail thumbnail("old.png", {}, 200, addresses);
    thumbnail.setPath("new.png");
    emit addresses.released();
    QTRY_VERIFY(thumbnail.showsImage());
    QCOMPARE(addresses.asked, (QStringList{"old.png", "new.png"}));
    QCOMPARE(thumbnail.address(), addresses.signedByPath.value("new.png"));
    QVERIFY(thumbnail.showsImage());
    // At its own size in a wider room: a small picture is never blown up; smaller in less room.
    QCOMPARE(thumbnail.frameSize(300), QSize(30, 10));
    // 30x10 in a room 15 wide is halved to 15x5, keeping its ratio.
    QCOMPARE(thumbnail.frameSize(15), QSize(15, 5));
}

void TestFilePreviewDialog::thumbnailOfBlankPathNeverAsks()
{
    FakeAddresses addresses;
    // A path of spaces counts as no path: no request goes out and it is not reported as a failure.
    // The frame then has a fixed size of 160x96, even with 400 available.
    FileImageThumbnail thumbnail("   ", {}, 200, addresses);
    QVERIFY(addresses.asked.isEmpty());
    QVERIFY(!thumbnail.failed());
    QCOMPARE(thumbnail.frameSize(400), QSize(160, 96));
}

void TestFilePreviewDialog::thumbnailStaysUnderMaxHeight()
{
    FakeAddresses addresses;
    addresses.cached.insert("tall.png", pictureAddress("tall.png", {100, 400}));
    addresses.cached.insert("wide.png", pictureAddress("wide.png", {800, 100}));
    // Declared before the thumbnail, whose callback holds a reference to it, so it is destroyed
    // after the thumbnail.
    int taps = 0;
    FileImageThumbnail thumbnail(
        "tall.png", [&] { ++taps; }, 200, addresses);
    QTRY_VERIFY(thumbnail.showsImage());
    // The height limit of 200 decides here: 100x400 is halved to 50x200, although 500 of width is
    // available. For the wide picture below the width decides, and 800x100 in 400 becomes 400x50.
    QCOMPARE(thumbnail.frameSize(500), QSize(50, 200));
    thumbnail.setPath("wide.png");
    QTRY_VERIFY(thumbnail.showsImage());
    QCOMPARE(thumbnail.frameSize(400), QSize(400, 50));
    // The click below goes to (10, 100), which has to lie inside the widget, so the widget gets a
    // known size first.
    thumbnail.resize(400, 200);
    QTest::mouseClick(&thumbnail, Qt::LeftButton, {}, QPoint(10, 100));
    QCOMPARE(taps, 1);
}

WEXO_WIDGET_TEST_MAIN(TestFilePreviewDialog)
#include "tst_file_preview_dialog.moc"
