// Picking and saving files through dialogs that the test answers.
#include "await_task.h"
#include "fake_file_dialogs.h"
#include "files/file_pick_stub.h"
#include "files/file_save_stub.h"
#include "test_files.h"
#include "test_registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using test_support::awaitTask;
using test_support::readTestFile;
using test_support::writeTestFile;

// A FakeFileDialogs on the stack answers the dialogs while it lives. It is never passed to the
// functions under test, so a local that looks unused still matters: without it the call fails, as
// pickWithoutDialogsFails shows. Leaving answerPath unset plays a user who cancels; setting it
// plays a user who chose that path.
class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void pickFilters_data();
    void pickFilters();
    void pickReadsTheChosenFile();
    void pickTakesTheDialogsMimeType();
    void pickCancelled();
    void pickOfAMissingFileFails();
    void pickWithoutDialogsFails();
    void saveFilters_data();
    void saveFilters();
    void saveWritesExactlyTheText();
    void saveReplacesAnExistingFile();
    void saveCancelledWritesNothing();
    void saveIntoAMissingFolderFails();

private:
    // Shared by the tests of this class, so files written by one are still there for the next. Use
    // a new name for each file.
    QTemporaryDir _dir;
};

// The accept string is split at commas and trimmed, and only entries with a dot followed by
// something count. From "image/png, .pdf ,pdf" the MIME type and the bare pdf drop out, which
// leaves pdf once, taken from ".pdf".
void TestFileDialogs::pickFilters_data()
{
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QStringList>("extensions"); // empty: no filter at all
    QTest::newRow("blank after comma") << ".png, .jpg" << QStringList{"png", "jpg"};
    QTest::newRow("lone dot skipped") << ".,.png" << QStringList{"png"};
    QTest::newRow("lone dot only") << "." << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("mime types") << "image/png,image/*" << QStringList{};
    QTest::newRow("mixed") << "image/png, .pdf ,pdf" << QStringList{"pdf"};
}

void TestFileDialogs::pickFilters()
{
    QFETCH(QString, accept);
    QFETCH(QStringList, extensions);
    FakeFileDialogs dialogs;
    // Nothing was chosen, so the result is a success that holds no file; the negation tests that
    // inner optional, not the result. What matters here is what the dialog was asked for.
    QVERIFY(!awaitTask(file_pick_stub::pickFile(accept)).value());
    QCOMPARE(dialogs.shown, 1);
    // When no extension is left the dialog must get no filter at all, rather than a filter with an
    // empty list that might match nothing.
    QCOMPARE(dialogs.lastTypes.has_value(), !extensions.isEmpty());
    if (dialogs.lastTypes) {
        QCOMPARE(dialogs.lastTypes->extensions, extensions);
        QCOMPARE(dialogs.lastTypes->label, QString());
    }
}

void TestFileDialogs::pickReadsTheChosenFile()
{
    // The fourth byte is NUL, so the length is given; the read must neither stop there nor change
    // the bytes around it.
    const QByteArray bytes("\xff\xd8\xff\x00 not really a picture", 24);
    const QString path = writeTestFile(_dir, "Scan 01.JPEG", bytes);
    FakeFileDialogs dialogs;
    dialogs.answerPath = path;
    const auto picked = awaitTask(file_pick_stub::pickFile(".png,.jpg,.jpeg")).value();
    QVERIFY(picked);
    QCOMPARE(picked->name, QStringLiteral("Scan 01.JPEG"));
    // The upper-case ending must still lead to image/jpeg, and the name keeps its case and its
    // blank.
    QCOMPARE(picked->mimeType, QStringLiteral("image/jpeg"));
    QCOMPARE(picked->bytes, bytes);
}

// A type reported by the dialog wins over the one the file name suggests, here a spreadsheet type
// for a .csv file.
void TestFileDialogs::pickTakesTheDialogsMimeType()
{
    const QString path = writeTestFile(_dir, "data.csv", "a,b\n");
    FakeFileDialogs dialogs;
    dialogs.answerPath = path;
    dialogs.answerMimeType = QStringLiteral("application/vnd.ms-excel");
    const auto picked = awaitTask(file_pick_stub::pickFile({})).value();
    QVERIFY(picked);
    QCOMPARE(picked->mimeType, QStringLiteral("application/vnd.ms-excel"));
}

// Cancelling is no error: value() can be read and is empty. In the failing cases below the result
// itself is false.
void TestFileDialogs::pickCancelled()
{
    FakeFileDialogs dialogs;
    QVERIFY(!awaitTask(file_pick_stub::pickFile(".pdf")).value());
}

// The dialog answers with a path that was never written, so the failure comes from reading the
// file and not from the dialog.
void TestFileDialogs::pickOfAMissingFileFails()
{
    FakeFileDialogs dialogs;
    dialogs.answerPath = _dir.filePath("gone.pdf");
    QVERIFY(!awaitTask(file_pick_stub::pickFile(".pdf")));
}

// No FakeFileDialogs exists here on purpose. With nothing to show a dialog the call must end in an
// error, which callers can tell apart from a cancelled one.
void TestFileDialogs::pickWithoutDialogsFails()
{
    QVERIFY(!awaitTask(file_pick_stub::pickFile(".pdf")));
}

// The filter comes from the text after the last dot: "Notes.Md" gives the extension Md as written
// and the label MD in upper case. A name with no dot, or with its only dot at the start or the
// end, gives no filter.
void TestFileDialogs::saveFilters_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("label"); // empty: no filter at all
    QTest::addColumn<QString>("extension");
    QTest::newRow("json") << "wexo-export-2025-01-31.json"
                          << "JSON"
                          << "json";
    QTest::newRow("no dot") << "export"
                            << ""
                            << "";
    QTest::newRow("dot first") << ".profile"
                               << ""
                               << "";
    QTest::newRow("dot last") << "export."
                              << ""
                              << "";
    QTest::newRow("case kept in the group") << "Notes.Md"
                                            << "MD"
                                            << "Md";
}

void TestFileDialogs::saveFilters()
{
    QFETCH(QString, suggested);
    QFETCH(QString, label);
    QFETCH(QString, extension);
    FakeFileDialogs dialogs;
    // An empty path is the success value that stands for a cancelled save.
    QCOMPARE(awaitTask(file_save_stub::saveTextFile("text", suggested)).value(), QString());
    QCOMPARE(dialogs.lastSuggestedName, suggested);
    QCOMPARE(dialogs.lastTypes.has_value(), !label.isEmpty());
    if (dialogs.lastTypes) {
        QCOMPARE(dialogs.lastTypes->label, label);
        QCOMPARE(dialogs.lastTypes->extensions, QStringList{extension});
    }
}

void TestFileDialogs::saveWritesExactlyTheText()
{
    // Non-ASCII text, a leading BOM-like character of its own and no final newline.
    const QString text = QStringLiteral("\uFEFFÜbersicht;Größe\r\n€ 12,50\n\t\u2603 ende");
    FakeFileDialogs dialogs;
    dialogs.answerPath = _dir.filePath("export.csv");
    QCOMPARE(awaitTask(file_save_stub::saveTextFile(text, "export.csv")).value(),
             dialogs.answerPath);
    // toUtf8() adds no byte order mark, so the one in the text must be the only one in the file.
    // The comparison also fails if \r\n or the single \n is translated or a final newline is
    // added.
    QCOMPARE(readTestFile(dialogs.answerPath), text.toUtf8());
}

// The old content is far longer than the new two bytes, so anything left over from a write without
// truncation would show.
void TestFileDialogs::saveReplacesAnExistingFile()
{
    const QString path = writeTestFile(_dir, "replace.json", QByteArray(4096, 'x'));
    FakeFileDialogs dialogs;
    dialogs.answerPath = path;
    QVERIFY(awaitTask(file_save_stub::saveTextFile("{}", "replace.json")));
    QCOMPARE(readTestFile(path), QByteArray("{}"));
}

// The directory may already hold files of earlier tests, so the listing is compared before and
// after instead of being expected empty.
void TestFileDialogs::saveCancelledWritesNothing()
{
    const QDir dir(_dir.path());
    const QStringList before = dir.entryList(QDir::Files);
    FakeFileDialogs dialogs;
    QCOMPARE(awaitTask(file_save_stub::saveTextFile("text", "x.txt")).value(), QString());
    QCOMPARE(dir.entryList(QDir::Files), before);
}

// Saving must not create the folders on the way. The error shows as a false result, not as the
// empty path of a cancelled save.
void TestFileDialogs::saveIntoAMissingFolderFails()
{
    FakeFileDialogs dialogs;
    dialogs.answerPath = _dir.filePath("missing/folder/x.txt");
    QVERIFY(!awaitTask(file_save_stub::saveTextFile("text", "x.txt")));
}

WEXO_TEST_GUILESS_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
