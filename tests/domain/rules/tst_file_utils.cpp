/*
 * Checks the attachment rules: how an extension is cut from a file name, what type, icon and
 * preview follow from it, how large a file may be, how its size is shown and what name it is
 * stored under. The table-driven slots read their rows from the _data slot of the same name. The
 * extension rules come first because the type checks lean on them: a name without an extension
 * ends up as a refused, generic file.
 */
#include "rules/file_utils.h"
#include "test_registry.h"

#include <QTest>

using namespace file_utils;

class TestFileUtils : public QObject
{
    Q_OBJECT

private slots:
    void extension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        // The blanks go first and the case is lowered, so "  Report.PDF  " gives "pdf" and not
        // "pdf  ".
        QTest::newRow("upper case with blanks") << "  Report.PDF  "
                                                << "pdf";
        QTest::newRow("last dot wins") << "a.b.c"
                                       << "c";
        QTest::newRow("mixed case") << "Photo.JPG"
                                    << "jpg";
        QTest::newRow("lone dot") << "."
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
        // A dot at the very start marks a hidden file and begins no extension, even though letters
        // follow it.
        QTest::newRow("leading only dot") << ".bashrc"
                                          << "";
        QTest::newRow("trailing dot") << "notes."
                                      << "";
        QTest::newRow("no dot") << "README"
                                << "";
        // Trimming has to come before the dot is looked up: in the raw text the dot stands at
        // index 2 and would pass for a normal separator.
        QTest::newRow("dot first after trimming") << "  .env"
                                                  << "";
    }
    void extension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(fileExtensionOf(name), extension);
    }

    // One row per type of the table, and a few names outside it.
    void types_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<FileIcon>("icon");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("pdf");
        // The file name doubles as the row name. Both preview flags default to false, so a row
        // without them expects a type that cannot be previewed.
        const auto row = [](const char *name, bool allowed, const char *mime, FileIcon icon,
                            bool image = false, bool pdf = false) {
            QTest::newRow(name) << QString::fromUtf8(name) << allowed << QString::fromUtf8(mime)
                                << icon << image << pdf;
        };
        row("a.png", true, "image/png", FileIcon::Picture, true);
        row("a.jpg", true, "image/jpeg", FileIcon::Picture, true);
        row("scan.jpeg", true, "image/jpeg", FileIcon::Picture, true);
        row("a.webp", true, "image/webp", FileIcon::Picture, true);
        row("a.gif", true, "image/gif", FileIcon::Picture, true);
        row("b.pdf", true, "application/pdf", FileIcon::PdfDocument, false, true);
        row("a.doc", true, "application/msword", FileIcon::TextDocument);
        row("c.docx", true,
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
            FileIcon::TextDocument);
        row("a.xls", true, "application/vnd.ms-excel", FileIcon::Table);
        row("a.xlsx", true, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
            FileIcon::Table);
        row("a.ppt", true, "application/vnd.ms-powerpoint", FileIcon::SlideShow);
        row("a.pptx", true,
            "application/vnd.openxmlformats-officedocument.presentationml.presentation",
            FileIcon::SlideShow);
        row("a.txt", true, "text/plain", FileIcon::LinesOfText);
        // Capital letters in the extension must not matter for any of the lookups, here and in the
        // CSV row below.
        row("notes.MD", true, "text/markdown", FileIcon::LinesOfText);
        row("data.CSV", true, "text/csv", FileIcon::Table);
        row("a.json", true, "application/json", FileIcon::LinesOfText);
        row("a.zip", true, "application/zip", FileIcon::ZippedFolder);
        // A picture by nature, but outside the table, so it is refused and gets the generic type
        // and the paper clip.
        row("image.heic", false, "application/octet-stream", FileIcon::PaperClip);
        row("script.sh", false, "application/octet-stream", FileIcon::PaperClip);
        row("data.bin", false, "application/octet-stream", FileIcon::PaperClip);
        row("no dot", false, "application/octet-stream", FileIcon::PaperClip);
        // Ties back to the extension rule: a leading dot gives no extension, so ".png" is not
        // taken for a picture.
        row(".png", false, "application/octet-stream", FileIcon::PaperClip);
    }
    void types()
    {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        QFETCH(QString, mime);
        QFETCH(FileIcon, icon);
        QFETCH(bool, image);
        QFETCH(bool, pdf);
        QCOMPARE(isAllowedAttachment(name), allowed);
        QCOMPARE(attachmentMimeFor(name), mime);
        QCOMPARE(attachmentIcon(name), icon);
        QCOMPARE(isPreviewableImage(name), image);
        QCOMPARE(isPreviewablePdf(name), pdf);
        // The general preview question must agree with the two specific ones, so it has no column
        // of its own.
        QCOMPARE(hasFilePreview(name), image || pdf);
    }

    void acceptList()
    {
        // Compared as one string, so order, commas and dots count too. The 17 entries stand in the
        // same order as the allowed rows in types_data(); a new type needs an entry here and a row
        // there.
        QCOMPARE(attachmentAcceptAttribute(),
                 QStringLiteral(".png,.jpg,.jpeg,.webp,.gif,.pdf,.doc,.docx,.xls,.xlsx,.ppt,"
                                ".pptx,.txt,.md,.csv,.json,.zip"));
    }

    void sizeLimit()
    {
        // 10485760 is 10 * 1024 * 1024, and the limit itself still fits.
        QVERIFY(fitsAttachmentLimit(10485760));
        QVERIFY(!fitsAttachmentLimit(10485761));
        QVERIFY(fitsAttachmentLimit(0));
    }

    void fileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("label");
        // A negative size has no sensible label and gives an empty text, unlike zero, which is a
        // real size.
        QTest::newRow("negative") << qint64(-1) << "";
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("last bytes") << qint64(1023) << "1023 B";
        QTest::newRow("one KB") << qint64(1024) << "1 KB";
        // KB are rounded to whole numbers: 1536 / 1024 = 1.5 becomes 2, while 1535 / 1024 is just
        // under 1.5 and becomes 1.
        QTest::newRow("half rounds up") << qint64(1536) << "2 KB";
        QTest::newRow("just below half") << qint64(1535) << "1 KB";
        // The unit is chosen from the byte count before rounding. One byte short of a MB is still
        // KB, and 1023.999 rounds to "1024 KB".
        QTest::newRow("last KB") << qint64(1048575) << "1024 KB";
        QTest::newRow("one MB") << qint64(1048576) << "1.0 MB";
        QTest::newRow("one and a half MB") << qint64(1572864) << "1.5 MB";
        QTest::newRow("limit") << qint64(10485760) << "10.0 MB";
    }
    void fileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, label);
        QCOMPARE(formatFileSize(bytes), label);
    }

    void storageName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storageName");
        QTest::newRow("report") << "Quartalsbericht Q3 (final).PDF"
                                << "quartalsbericht-q3-final-lx2k9a.pdf";
        // Nothing of the base name survives here, so "file" takes its place in front of the
        // suffix.
        QTest::newRow("only separators") << "___.png"
                                         << "file-lx2k9a.png";
        // Letters outside ASCII are dropped, not transliterated, and the hyphen this would leave
        // at the start goes too.
        QTest::newRow("umlaut and no extension") << "Übersicht"
                                                 << "bersicht-lx2k9a";
        QTest::newRow("blanks around") << "  Quartalsbericht Q3 (final).PDF "
                                       << "quartalsbericht-q3-final-lx2k9a.pdf";
        // The base name is cut to 40 characters; the suffix and the extension come on top of that.
        QTest::newRow("fifty letters")
            << QString(50, u'a') + ".txt" << QString(40, u'a') + "-lx2k9a.txt";
        // The base reduces to 39 letters, a hyphen and "b". The cut at 40 leaves the hyphen last,
        // and it must go or the name would hold "--".
        QTest::newRow("hyphen at the cut is dropped")
            << QString(39, u'a') + " b.txt" << QString(39, u'a') + "-lx2k9a.txt";
        QTest::newRow("lone surrogate")
            << QString::fromUtf16(u"../A b\xD800.png") << "a-b-lx2k9a.png";
        QTest::newRow("extension reduced too") << "a.b/c"
                                               << "a-lx2k9a.b-c";
        // U+0130 in lower case becomes "i" plus a combining dot, two units from one. The dot is
        // then removed like other foreign characters.
        QTest::newRow("extension longer in lower case")
            << QString::fromUtf16(u"Report.\u0130") << "report-lx2k9a.i";
        // When the extension reduces to nothing, its dot is left out too.
        QTest::newRow("extension of separators only") << "notes.~~"
                                                      << "notes-lx2k9a";
        QTest::newRow("dot file") << ".env"
                                  << "env-lx2k9a";
        QTest::newRow("empty") << ""
                               << "file-lx2k9a";
    }
    void storageName()
    {
        QFETCH(QString, name);
        QFETCH(QString, storageName);
        QCOMPARE(sanitizeStorageFileName(name, QStringLiteral("lx2k9a")), storageName);
    }
};

WEXO_TEST_GUILESS_MAIN(TestFileUtils)
#include "tst_file_utils.moc"
