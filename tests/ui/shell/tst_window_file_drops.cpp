// The window's drag-and-drop events reaching the drop listeners.
#include "await_task.h"
#include "drop_recorder.h"
#include "shell/window_file_drops.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using test_support::awaitTask;

// Events are built by hand and sent straight to the window. sendEvent returns after delivery, so
// the recorder's calls can be checked right after it.
class TestWindowFileDrops : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;

    // Writes a real file and returns its local file URL, the form in which a drag carries files.
    QUrl makeFile(const QString &name, const QByteArray &bytes)
    {
        return QUrl::fromLocalFile(test_support::writeTestFile(_dir, name, bytes));
    }

private slots:
    void dropOfTwoFilesAndAFolderGivesTwoFiles();
    void hoverMovesAndLeaves();
    void dragWithoutLocalFilesIsNotTaken();
};

void TestWindowFileDrops::dropOfTwoFilesAndAFolderGivesTwoFiles()
{
    DropRecorder recorder;
    QWidget window;
    window.resize(400, 300);
    WindowFileDrops::install(&window);
    // Qt offers drags to a widget only if it accepts drops, so install has to switch this on.
    QVERIFY(window.acceptDrops());

    // The folder must exist on disk, as its URL alone does not tell it from a file.
    QVERIFY(QDir(_dir.path()).mkpath("photos"));
    QMimeData data;
    // The folder sits between the two files, so the test also shows that leaving it out keeps the
    // order: plan.txt becomes index 0 and Budget.XLSX index 1.
    data.setUrls({makeFile("plan.txt", "step one\n"), QUrl::fromLocalFile(_dir.filePath("photos")),
                  makeFile("Budget.XLSX", QByteArray(2048, 'x'))});

    // A drop reaches only the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(100, 70), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(120, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // Entering counts as a hover. The drop first ends that hover with a leave and then delivers
    // the files.
    QCOMPARE(recorder.calls, (QStringList{"hover", "leave", "drop"}));
    QVERIFY(drop.isAccepted());
    // The drop's own position counts, not the (100, 70) at which the drag entered.
    QCOMPARE(recorder.lastLocation, QPointF(120, 80));
    QCOMPARE(recorder.files.size(), 2);
    QCOMPARE(recorder.files.at(0).name(), QStringLiteral("plan.txt"));
    QCOMPARE(recorder.files.at(1).name(), QStringLiteral("Budget.XLSX"));
    QCOMPARE(recorder.files.at(1).size(), 2048);
    // The name and size were available without this step; the bytes come from a task that has to
    // be awaited.
    const PickedAttachment budget = awaitTask(recorder.files.at(1).read()).value();
    // The content is nothing but the letter x, so the type has to come from the name, and its
    // upper-case extension must be understood too.
    QCOMPARE(budget.mimeType,
             QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    QCOMPARE(budget.bytes.size(), 2048);
}

void TestWindowFileDrops::hoverMovesAndLeaves()
{
    DropRecorder recorder;
    QWidget window;
    WindowFileDrops::install(&window);
    QMimeData data;
    data.setUrls({makeFile("a.png", "png")});

    QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // Qt's drag and drop events start out ignored, so this shows that the window took the drag.
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(QPoint(30, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QCOMPARE(recorder.lastLocation, QPointF(30, 40));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&window, &leave);
    // A move is reported as another hover with a new location, so listeners need no separate call
    // for it.
    QCOMPARE(recorder.calls, (QStringList{"hover", "hover", "leave"}));
}

void TestWindowFileDrops::dragWithoutLocalFilesIsNotTaken()
{
    DropRecorder recorder;
    QWidget window;
    WindowFileDrops::install(&window);
    QMimeData data;
    data.setText(QStringLiteral("just text"));
    // The drag carries text and a web address but no file on this machine, so there is nothing to
    // take.
    data.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});

    QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(!enter.isAccepted());
    QDragLeaveEvent leave;
    // The enter was refused and no hover reported, so the leave that follows must stay silent as
    // well.
    QApplication::sendEvent(&window, &leave);
    QVERIFY(recorder.calls.isEmpty());
}

WEXO_WIDGET_TEST_MAIN(TestWindowFileDrops)
#include "tst_window_file_drops.moc"
