// The toolkit's file dialogs behind the pick and save adapters, answered as a user would.
#include "await_task.h"
#include "files/file_pick_stub.h"
#include "files/file_save_stub.h"
#include "preferences/preferences.h"
#include "shell/qt_file_dialogs.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using test_support::awaitTask;

namespace {

// Once the dialog shows, records its filters (and the folder it opened in) and answers it: accept
// with the path, or cancel when the path is empty.
void answerNextDialog(QStringList *filters, const QString &path, QString *folder = nullptr)
{
    // The answer has to be queued before the call that opens the dialog, because that call starts
    // the modal dialog and this timer fires from the event loop then running. The lambda keeps the
    // raw pointers filters and folder, so the variables behind them must live until the dialog has
    // been answered.
    QTimer::singleShot(0, [filters, path, folder] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // The cast gives null both when no modal widget is up yet and when the active one is not a
        // file dialog. Either way the same answer is queued again for the next pass of the event
        // loop.
        if (!dialog) {
            answerNextDialog(filters, path, folder);
            return;
        }
        *filters = dialog->nameFilters();
        // The folder is read before selectFile, since selecting an absolute path moves the dialog
        // to that path's folder and the folder it opened in would be lost.
        if (folder)
            *folder = dialog->directory().absolutePath();
        // An empty path stands for the user's cancel, so a test passes {} to reject the dialog.
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog checks the choice
    });
}

} // namespace

// The tests going through the pick and save stubs answer the shared _dialogs. The two folder tests
// build their own QtFileDialogs, so a folder remembered from an earlier test cannot change where
// theirs start.
class TestQtFileDialogs : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests that use _dialogs, which write different file names into it. The folder
    // and its files go when the test object is destroyed.
    QTemporaryDir _dir;
    QtFileDialogs _dialogs;

private slots:
    // The shared pointer refers to a member of this object, so cleanupTestCase sets it back to
    // null before the object goes away.
    void initTestCase() { FileDialogs::setShared(&_dialogs); }
    void cleanupTestCase() { FileDialogs::setShared(nullptr); }
    void filterTexts_data();
    void filterTexts();
    void pickShowsTheAcceptedTypes();
    void pickWithoutTypesShowsEveryFileAndCancels();
    void saveWritesTheText();
    void opensInTheLastFolderElseHome();
    void theLastFolderOutlivesTheProgram();
};

void TestQtFileDialogs::filterTexts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QString>("filter");
    QTest::newRow("labelled") << "JSON" << QStringList{"json"} << "JSON (*.json)";
    // An empty label leaves just the patterns, with no space before the bracket: png and jpg give
    // "(*.png *.jpg)".
    QTest::newRow("without label") << "" << QStringList{"png", "jpg"} << "(*.png *.jpg)";
}

void TestQtFileDialogs::filterTexts()
{
    QFETCH(QString, label);
    QFETCH(QStringList, extensions);
    QFETCH(QString, filter);
    QCOMPARE(QtFileDialogs::nameFilter({label, extensions}), filter);
}

void TestQtFileDialogs::pickShowsTheAcceptedTypes()
{
    const QString path = test_support::writeTestFile(_dir, "shot.png", "png bytes");

    QStringList filters;
    answerNextDialog(&filters, path);
    // The accept text has a space after its comma, yet the dialog's filter must hold a clean *.jpg
    // pattern, so the entries have to be trimmed on the way.
    const auto answer = awaitTask(file_pick_stub::pickFile(".png, .jpg"));
    QCOMPARE(filters, QStringList{"(*.png *.jpg)"});
    // There are two levels to check: the outer value says the task finished, the inner optional
    // says a file was picked. A cancel fills the first and leaves the second empty.
    QVERIFY(answer);
    const std::optional<PickedAttachment> &picked = answer.value();
    QVERIFY(picked);
    QCOMPARE(picked->name, QStringLiteral("shot.png"));
    QCOMPARE(picked->mimeType, QStringLiteral("image/png"));
    QCOMPARE(picked->bytes, QByteArray("png bytes"));
}

void TestQtFileDialogs::pickWithoutTypesShowsEveryFileAndCancels()
{
    QStringList filters;
    answerNextDialog(&filters, {});
    // No accepted types means no name filter is set on the dialog, and the empty path above makes
    // the answer a cancel.
    const auto answer = awaitTask(file_pick_stub::pickFile({}));
    QVERIFY(answer);
    QVERIFY(!answer.value());
    QCOMPARE(filters, QStringList{"All Files (*)"}); // the toolkit's own "no filter"
}

void TestQtFileDialogs::saveWritesTheText()
{
    const QString path = _dir.filePath("wexo-export-2025-01-31.json");
    // The umlaut, the sharp s and the euro sign take more than one byte in UTF-8, so the byte
    // comparison at the end fails if the text is written in another encoding. It also fails if the
    // line end is altered.
    const QString text = QStringLiteral("{\"title\": \"Größe €\"}\n");
    QStringList filters;
    answerNextDialog(&filters, path);
    // The task's value is the path chosen in the dialog, not the suggested name passed in.
    QCOMPARE(awaitTask(file_save_stub::saveTextFile(text, "wexo-export-2025-01-31.json")).value(),
             path);
    QCOMPARE(filters, QStringList{"JSON (*.json)"});
    QCOMPARE(test_support::readTestFile(path), text.toUtf8());
}

void TestQtFileDialogs::opensInTheLastFolderElseHome()
{
    // Built without preferences and not yet used, so there is no last folder and home is the
    // answer.
    QtFileDialogs dialogs;
    QCOMPARE(dialogs.startFolder(), QDir::homePath());
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkpath("photos"));
    const QString path = test_support::writeTestFile(other, "photos/shot.png", "png bytes");
    QStringList filters;
    QString opened;
    answerNextDialog(&filters, path, &opened);
    QVERIFY(awaitTask(dialogs.openFile(std::nullopt)));
    // This is the folder at opening time. The choice made in that same dialog counts from the next
    // one on.
    QCOMPARE(opened, QDir::homePath());

    // The next one, open or save, starts where the last file was chosen; a cancel changes
    // nothing.
    const QString photos = QFileInfo(path).absolutePath();
    answerNextDialog(&filters, {}, &opened);
    // A cancelled save gives an empty path. The photos folder must still be the start folder
    // afterwards, as the last line checks.
    QVERIFY(awaitTask(dialogs.saveFile("list.csv", std::nullopt)).isEmpty());
    QCOMPARE(opened, photos);
    QCOMPARE(dialogs.startFolder(), photos);
}

// The folder is the device's: a new start (new dialogs over the same preferences file) opens
// there, and a folder since removed falls back to home.
void TestQtFileDialogs::theLastFolderOutlivesTheProgram()
{
    QTemporaryDir settings;
    const QString file = settings.filePath(QStringLiteral("prefs.ini"));
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkpath("scans"));
    const QString path = test_support::writeTestFile(other, "scans/bill.pdf", "pdf bytes");
    {
        // The inner scope closes these preferences before the next ones open the same file, so the
        // folder can only come back through that file. prefs is declared before dialogs, which
        // holds a pointer to it and is therefore destroyed first.
        Preferences prefs(file);
        QtFileDialogs dialogs(nullptr, &prefs);
        QStringList filters;
        answerNextDialog(&filters, path);
        QVERIFY(awaitTask(dialogs.openFile(std::nullopt)));
    }
    const QString scans = QFileInfo(path).absolutePath();
    {
        Preferences prefs(file);
        QtFileDialogs dialogs(nullptr, &prefs);
        QCOMPARE(dialogs.startFolder(), scans);
        QStringList filters;
        QString opened;
        answerNextDialog(&filters, {}, &opened);
        QVERIFY(awaitTask(dialogs.saveFile("list.csv", std::nullopt)).isEmpty());
        QCOMPARE(opened, scans);
    }
    QVERIFY(QDir(scans).removeRecursively());
    Preferences prefs(file);
    // The preferences file still names the scans folder, so startFolder has to notice that it no
    // longer exists.
    QCOMPARE(QtFileDialogs(nullptr, &prefs).startFolder(), QDir::homePath());
}

WEXO_WIDGET_TEST_MAIN(TestQtFileDialogs)
#include "tst_qt_file_dialogs.moc"
