// Drop zones and the drop hint under synthetic drags of the window.
#include "attachments/file_drop_hint.h"
#include "attachments/file_drop_hit_test.h"
#include "attachments/file_drop_zone.h"
#include "file_drop/file_drop_hub.h"
#include "shell/window_file_drops.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window 400 × 300: an outer zone (0,0 300×200) holding a button and an inner zone
// (20,20 100×60) with a transparent gap, a second zone (0,220 300×60) below, and the hint.
struct DropWindow
{
    // The zones are placed so that each test point has one clear answer: (30,30) lies in inner and
    // outer, (200,150) in outer alone, (200,250) in second, and (350,100) in no zone, since the
    // zones end at x = 300.
    QWidget window;
    FileDropHub hub;
    QStringList received;
    FileDropZone *outer;
    FileDropZone *inner;
    FileDropZone *second;
    QPushButton *button;
    FileDropHint *hint;

    DropWindow()
    {
        window.resize(400, 300);
        auto *outerBody = new QWidget;
        button = new QPushButton(QStringLiteral("Open"), outerBody);
        button->setGeometry(150, 20, 100, 30);
        // Made before outer because both sit around outerBody: inner is placed in it, and outer
        // then takes it as content.
        inner = new FileDropZone(new QWidget, recorder("inner"), QStringLiteral("Attach here"),
                                 true, 4, &hub, outerBody);
        inner->setGeometry(20, 20, 100, 60);
        outer = new FileDropZone(outerBody, recorder("outer"), QStringLiteral("Attach to “Plan”"),
                                 true, 12, &hub, &window);
        outer->setGeometry(0, 0, 300, 200);
        second = new FileDropZone(nullptr, recorder("second"), QStringLiteral("Insert image"), true,
                                  0, &hub, &window);
        second->setGeometry(0, 220, 300, 60);
        hint = new FileDropHint(&hub, &window);
        // Starts at y = 280, exactly where the second zone ends (220 + 60), so the two do not
        // overlap.
        hint->setGeometry(0, 280, 400, 20);
        WindowFileDrops::install(&window);
        file_drop_hit_test::install(hub, &window);
        hub.start();
        window.show();
    }
    ~DropWindow() { hub.stop(); }

    // Makes a callback that logs zone name and file count, such as "inner:1". It captures this and
    // reads the zone pointers when it runs, which matters because inner's recorder is made before
    // outer is assigned. If outer or inner is still lit then, "!lit" is appended and the
    // comparison in the test fails.
    FileDropTarget::OnDrop recorder(const char *zone)
    {
        return [this, zone](const QList<DroppedFile> &files) {
            // The highlight is gone before the zone's work starts.
            received.append(QString::fromLatin1(zone) + ":" + QString::number(files.size()) +
                            (outer->highlighted() || inner->highlighted() ? "!lit" : ""));
        };
    }
};

} // namespace

class TestFileDropZone : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QMimeData _data;

    // Sends the event straight to the window and returns once it is handled, so a test can check
    // the result on the next line. A drag begins with enter set; further positions are moves.
    void drag(QWidget &window, QPoint at, bool enter = false)
    {
        if (enter) {
            QDragEnterEvent event(at, Qt::CopyAction, &_data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &event);
        } else {
            QDragMoveEvent event(at, Qt::CopyAction, &_data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &event);
        }
    }
    void drop(QWidget &window, QPoint at)
    {
        QDropEvent event(at, Qt::CopyAction, &_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    }

private slots:
    void initTestCase();
    void innerZoneLightsAndReceives();
    void zoneToZoneSwitchesInOneStepAndEmptySpaceShowsTheHint();
    void disabledZoneShowsTheHintAndPassesTheDropOut();
    void highlightNeverTakesTheMouse();
};

void TestFileDropZone::initTestCase()
{
    // One real file on disk, hence the count of 1 in each expected entry.
    _data.setUrls({QUrl::fromLocalFile(test_support::writeTestFile(_dir, "plan.txt", "x"))});
}

void TestFileDropZone::innerZoneLightsAndReceives()
{
    DropWindow w;
    drag(w.window, {30, 30}, true);
    QVERIFY(w.inner->highlighted());
    QVERIFY(!w.outer->highlighted());
    // A gap in the inner zone's content counts as the zone.
    drag(w.window, {110, 70});
    QVERIFY(w.inner->highlighted());
    drop(w.window, {110, 70});
    QCOMPARE(w.received, QStringList{"inner:1"});
    QVERIFY(!w.inner->highlighted());
    QVERIFY(!w.hub.dragging());
}

void TestFileDropZone::zoneToZoneSwitchesInOneStepAndEmptySpaceShowsTheHint()
{
    DropWindow w;
    drag(w.window, {200, 150}, true);
    QVERIFY(w.outer->highlighted());
    QVERIFY(!w.hint->shown());
    // A single move from outer to second, with no leave event between: the old zone must go dark
    // and the new one light up within this one event, without the hint appearing.
    drag(w.window, {200, 250});
    QVERIFY(!w.outer->highlighted());
    QVERIFY(w.second->highlighted());
    QCOMPARE(w.hint->opacity(), 0.0);
    drag(w.window, {350, 100});
    QVERIFY(!w.second->highlighted());
    QVERIFY(w.hint->shown());
    QCOMPARE(w.hint->opacity(), 1.0);
    QCOMPARE(w.hint->text(), QStringLiteral("Auf eine Aufgabe ziehen, um die Datei anzuhängen"));
    // A drop outside the zones reaches no recorder, yet it still ends the drag and hides the hint.
    drop(w.window, {350, 100});
    QVERIFY(w.received.isEmpty());
    QVERIFY(!w.hint->shown());
}

void TestFileDropZone::disabledZoneShowsTheHintAndPassesTheDropOut()
{
    DropWindow w;
    // The point (30,30) lies in both zones, so switching off inner leaves outer as the next
    // candidate.
    w.inner->setDropEnabled(false);
    drag(w.window, {30, 30}, true);
    QVERIFY(!w.inner->highlighted());
    // The outer zone takes over where the disabled one lies.
    QVERIFY(w.outer->highlighted());
    drop(w.window, {30, 30});
    QCOMPARE(w.received, QStringList{"outer:1"});

    w.outer->setDropEnabled(false);
    // The drop above ended the first drag, so this one enters anew. With both zones off nothing is
    // left to take the file, and the hint shows as it does over empty space.
    drag(w.window, {30, 30}, true);
    QVERIFY(!w.inner->highlighted());
    QVERIFY(!w.outer->highlighted());
    QVERIFY(w.hint->shown());
}

void TestFileDropZone::highlightNeverTakesTheMouse()
{
    DropWindow w;
    int clicks = 0;
    connect(w.button, &QPushButton::clicked, [&] { ++clicks; });
    drag(w.window, {200, 35}, true);
    QVERIFY(w.outer->highlighted());
    // childAt finds the topmost child at a point and passes over widgets transparent to the mouse,
    // so a highlight lying over the button must not be found here. The click below goes to the
    // button directly and shows that it still works during a drag.
    QCOMPARE(w.window.childAt(200, 35), w.button);
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

WEXO_WIDGET_TEST_MAIN(TestFileDropZone)
#include "tst_file_drop_zone.moc"
