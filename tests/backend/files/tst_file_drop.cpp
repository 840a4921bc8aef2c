// Drops fed to the process's drop source, as the window's drop events feed it.
#include "await_task.h"
#include "drop_recorder.h"
#include "files/file_drop_source.h"
#include "test_files.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using test_support::awaitTask;

// The tests play the window and call FileDropSource::instance(), which is one object for the whole
// process. A DropRecorder listens from its construction and notes the calls, the last location and
// the files, so it has to be created before the events are sent.
class TestFileDrop : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;

    QString makeFile(const QString &name, const QByteArray &bytes)
    {
        return test_support::writeTestFile(_dir, name, bytes);
    }

    // Whether the item is a folder is looked up when it is built, so a folder must already exist
    // by then; a path that doesn't exist counts as a file. An empty MIME type or size means that
    // the platform reported none.
    static DropItem item(const QString &path, const QString &mimeType = {},
                         std::optional<qint64> size = {})
    {
        return DropItem{path, mimeType, size, QFileInfo(path).isDir()};
    }

private slots:
    void twoFilesAndAFolderGiveTwoFiles();
    void onlyAFolderGivesAnEmptyDrop();
    void hoverAndLeave();
    void mimeTypes_data();
    void mimeTypes();
    void sizes();
    void readOfAVanishedFileFails();
    void readOfASpecialFileFailsAtOnce_data();
    void readOfASpecialFileFailsAtOnce();
    void stoppedListenerHearsNothing();
};

// The folder carries a file-like ending, so only the directory flag can sort it out, not its name.
// The two files around it must keep their order.
void TestFileDrop::twoFilesAndAFolderGiveTwoFiles()
{
    const QString report = makeFile("Report.pdf", "%PDF-1.4 tiny");
    QVERIFY(QDir(_dir.path()).mkpath("Folder.pdf"));
    const QString notes = makeFile("notes.md", "# Notes\n");
    DropRecorder recorder;
    FileDropSource::instance().drop(QPointF(40, 25),
                                    {item(report), item(_dir.filePath("Folder.pdf")), item(notes)});

    // A drop also ends the hovering, so "leave" comes first and a listener can clear its highlight
    // before it handles the files.
    QCOMPARE(recorder.calls, (QStringList{"leave", "drop"}));
    QCOMPARE(recorder.lastLocation, QPointF(40, 25));
    QCOMPARE(recorder.names(), (QStringList{"Report.pdf", "notes.md"}));
    // "%PDF-1.4 tiny" is 13 bytes long.
    QCOMPARE(recorder.files.at(0).size(), 13);
    // With the folder gone the notes are at index 1. The content is fetched only by read(), which
    // gives the type for .md from the name, as none was reported.
    const PickedAttachment read = awaitTask(recorder.files.at(1).read()).value();
    QCOMPARE(read.name, QStringLiteral("notes.md"));
    QCOMPARE(read.mimeType, QStringLiteral("text/markdown"));
    QCOMPARE(read.bytes, QByteArray("# Notes\n"));
}

// The drop is still announced, with an empty list, so the listener can tell that something without
// usable files was let go.
void TestFileDrop::onlyAFolderGivesAnEmptyDrop()
{
    QVERIFY(QDir(_dir.path()).mkpath("only"));
    DropRecorder recorder;
    FileDropSource::instance().drop(QPointF(1, 2), {item(_dir.filePath("only"))});
    QCOMPARE(recorder.calls, (QStringList{"leave", "drop"}));
    QVERIFY(recorder.files.isEmpty());
}

void TestFileDrop::hoverAndLeave()
{
    DropRecorder recorder;
    FileDropSource::instance().dragMoved(QPointF(5, 6));
    FileDropSource::instance().dragMoved(QPointF(7, 8));
    FileDropSource::instance().dragLeft();
    QCOMPARE(recorder.calls, (QStringList{"hover", "hover", "leave"}));
    // dragLeft() carries no position, so the last hover location remains.
    QCOMPARE(recorder.lastLocation, QPointF(7, 8));
}

// A reported type is kept even when it is as general as application/octet-stream, and the name is
// looked at only when none was given. If the name says nothing either, application/octet-stream is
// the fallback.
void TestFileDrop::mimeTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("expected");
    QTest::newRow("from the name") << "data.CSV"
                                   << ""
                                   << "text/csv";
    QTest::newRow("reported type kept") << "data.CSV"
                                        << "application/octet-stream"
                                        << "application/octet-stream";
    QTest::newRow("unknown name") << "archive.7z"
                                  << ""
                                  << "application/octet-stream";
}

void TestFileDrop::mimeTypes()
{
    QFETCH(QString, name);
    QFETCH(QString, reported);
    QFETCH(QString, expected);
    const QString path = makeFile(name, "1,2\n");
    DropRecorder recorder;
    FileDropSource::instance().drop(QPointF(), {item(path, reported)});
    QCOMPARE(recorder.files.size(), 1);
    QCOMPARE(awaitTask(recorder.files.first().read()).value().mimeType, expected);
}

void TestFileDrop::sizes()
{
    const QString path = makeFile("sized.txt", QByteArray(1500, 'a'));
    DropRecorder recorder;
    // The second item claims 99 bytes for a file of 1500, which shows that a reported size is
    // taken over and not checked. The third was never created, so it isn't a folder and stays in
    // the list.
    FileDropSource::instance().drop(QPointF(), {item(path), item(path, {}, qint64(99)),
                                                item(_dir.filePath("never-there.txt"))});
    QCOMPARE(recorder.files.size(), 3);
    QCOMPARE(recorder.files.at(0).size(), 1500); // from the file system
    QCOMPARE(recorder.files.at(1).size(), 99);   // as the platform reports it
    QCOMPARE(recorder.files.at(2).size(), 0);    // not found: 0, and the drop goes on
}

void TestFileDrop::readOfAVanishedFileFails()
{
    const QString path = makeFile("brief.txt", "soon gone");
    DropRecorder recorder;
    FileDropSource::instance().drop(QPointF(), {item(path)});
    // The file goes away between drop and read. The drop has kept no copy of the content, so
    // read() must report an error instead of old or empty bytes.
    QVERIFY(QFile::remove(path));
    QVERIFY(!awaitTask(recorder.files.first().read()));
}

// A pipe would block the read until some writer appeared, a device would never end: both are
// refused before they are opened, also behind a link.
void TestFileDrop::readOfASpecialFileFailsAtOnce_data()
{
    // Qt Test calls this once before the rows run, so the pipe and the links are created a single
    // time and serve the rows that name them. If one can't be created, the check returns early and
    // the rows below are not added.
    QTest::addColumn<QString>("path");
    const QString fifo = _dir.filePath("pipe.txt");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fifoLink = _dir.filePath("pipe-link.txt");
    // On Unix QFile::link makes a symbolic link, so a check that looked only at the link itself
    // and not at its target would miss the pipe.
    QVERIFY(QFile::link(fifo, fifoLink));
    const QString deviceLink = _dir.filePath("zero-link.bin");
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), deviceLink));
    QTest::newRow("pipe") << fifo;
    QTest::newRow("link to a pipe") << fifoLink;
    QTest::newRow("device") << QStringLiteral("/dev/zero");
    QTest::newRow("link to a device") << deviceLink;
}

void TestFileDrop::readOfASpecialFileFailsAtOnce()
{
    QFETCH(QString, path);
    DropRecorder recorder;
    FileDropSource::instance().drop(QPointF(), {item(path)});
    QCOMPARE(recorder.files.size(), 1);
    // The special file is still listed in the drop, with size 0; only reading it is refused.
    QCOMPARE(recorder.files.first().size(), 0);
    QVERIFY(!awaitTask(recorder.files.first().read()));
}

// After stop() not even the "leave" that goes with a drop may arrive, though the recorder object
// still exists.
void TestFileDrop::stoppedListenerHearsNothing()
{
    DropRecorder recorder;
    recorder.stop();
    FileDropSource::instance().dragMoved(QPointF(1, 1));
    FileDropSource::instance().drop(QPointF(1, 1), {});
    QVERIFY(recorder.calls.isEmpty());
}

WEXO_TEST_GUILESS_MAIN(TestFileDrop)
#include "tst_file_drop.moc"
