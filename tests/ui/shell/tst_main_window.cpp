// The main window hands its file drags to the drop hub, which finds the zone under the pointer.
#include "attachments/file_drop_zone.h"
#include "file_drop/file_drop_hub.h"
#include "shell/main_window.h"
#include "test_files.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A page 400 × 300 in the window: an outer zone (0,0 300×200) around a disabled inner zone
// (20,20 100×60) and an enabled one (150,20 100×60); a sibling zone on top of the outer one's
// lower part (0,150 300×100).
struct Scene
{
    // Declared before the window, which holds its address, so the hub is destroyed after it.
    FileDropHub hub;
    MainWindow window{nullptr, &hub};
    // One entry per delivered drop, as zone name and file count: two files on the nested zone give
    // "nested:2".
    QStringList received;
    // Plain pointers into the page's widget tree, which owns the zones. They are valid as long as
    // the scene's window is.
    FileDropZone *outer, *disabled, *nested, *onTop;

    Scene()
    {
        auto *page = new QWidget;
        page->setFixedSize(400, 300);
        auto *body = new QWidget;
        disabled = zone("disabled", body, false);
        disabled->setGeometry(20, 20, 100, 60);
        nested = zone("nested", body);
        nested->setGeometry(150, 20, 100, 60);
        // The inner zones are children of body, and the outer zone takes body as its content,
        // which makes them nested in it.
        outer = new FileDropZone(body, recorder("outer"), "Outer", true, 12, &hub, page);
        outer->setGeometry(0, 0, 300, 200);
        // Created after the outer zone with the same parent, so Qt stacks it above. The two
        // overlap from y 150 to 200, and this order decides who gets a drop there.
        onTop = zone("onTop", page);
        onTop->setGeometry(0, 150, 300, 100);
        window.setPage(page);
        window.resize(400, 300);
        window.show();
        hub.start();
    }
    // Runs before the members are destroyed, so the hub stops while window and zones still exist.
    ~Scene() { hub.stop(); }

    FileDropZone *zone(const char *name, QWidget *parent, bool enabled = true)
    {
        return new FileDropZone(new QWidget, recorder(name), name, enabled, 4, &hub, parent);
    }
    // The callback keeps the scene's address and the bare name pointer. The scene must stay where
    // it is, and the name must outlive the zone, as the string literals used here do.
    FileDropTarget::OnDrop recorder(const char *name)
    {
        return [this, name](const QList<DroppedFile> &files) {
            received.append(QString::fromLatin1(name) + ":" + QString::number(files.size()));
        };
    }
    // Events are sent to the window, so a point within a zone has to be mapped to window
    // coordinates first.
    QPoint at(FileDropZone *zone, QPoint local) const { return zone->mapTo(&window, local); }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // Filled once and shared by the tests. Drag events merely point to their data, so it has to
    // outlive them.
    QMimeData _files;
    QMimeData _folders;

    // Delivers the event directly to the window, with no real drag by the platform. sendEvent
    // returns after handling, so checks can follow at once. A leave event ignores point and data,
    // and a type other than the three named is sent as a drop.
    void send(QWidget &window, QEvent::Type type, QPoint at, QMimeData *data)
    {
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &event);
        } else if (type == QEvent::DragMove) {
            QDragMoveEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &event);
        } else if (type == QEvent::DragLeave) {
            QDragLeaveEvent event;
            QApplication::sendEvent(&window, &event);
        } else {
            QDropEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &event);
        }
    }

private slots:
    void initTestCase()
    {
        _files.setUrls({QUrl::fromLocalFile(test_support::writeTestFile(_dir, "a.txt", "a")),
                        QUrl::fromLocalFile(test_support::writeTestFile(_dir, "b.txt", "b"))});
        QDir(_dir.path()).mkdir("folder");
        _folders.setUrls({QUrl::fromLocalFile(_dir.filePath("folder"))});
    }

    // A width of 520 is raised to 720, while the height of 420 is taken as asked.
    void neverNarrowerThanTheBoardNeeds()
    {
        FileDropHub hub;
        MainWindow window(nullptr, &hub);
        window.resize(520, 420);
        QCOMPARE(window.width(), 720);
        QCOMPARE(window.height(), 420);
    }

    void hoverFollowsTheZonesAndLeaveResets()
    {
        Scene s;
        send(s.window, QEvent::DragEnter, s.at(s.nested, {10, 10}), &_files);
        QVERIFY(s.hub.dragging());
        QCOMPARE(s.hub.hoveredTarget(), s.nested->target());
        // Over the disabled zone the enclosing one is hovered.
        send(s.window, QEvent::DragMove, s.at(s.disabled, {10, 10}), &_files);
        QCOMPARE(s.hub.hoveredTarget(), s.outer->target());
        // This point is (10,160) in the page, inside the outer zone as well as the one on top, and
        // the upper one must win.
        send(s.window, QEvent::DragMove, s.at(s.onTop, {10, 10}), &_files);
        QCOMPARE(s.hub.hoveredTarget(), s.onTop->target());
        // Both top-level zones end at x 300, so at 350 nothing is hovered, yet the drag goes on.
        send(s.window, QEvent::DragMove, {350, 100}, &_files);
        QVERIFY(s.hub.dragging());
        QCOMPARE(s.hub.hoveredTarget(), nullptr);
        send(s.window, QEvent::DragLeave, {}, &_files);
        QVERIFY(!s.hub.dragging());
        QVERIFY(s.received.isEmpty());
    }

    void dropGoesToTheZoneUnderThePoint_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("folders");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("nested wins over its outer zone")
            << "nested" << false << QStringList{"nested:2"};
        QTest::newRow("disabled passes to the outer zone")
            << "disabled" << false << QStringList{"outer:2"};
        QTest::newRow("the zone on top of an overlap")
            << "onTop" << false << QStringList{"onTop:2"};
        // "none" is not a key of the map in the test, which then drops at (350,100), beside the
        // zones.
        QTest::newRow("no zone") << "none" << false << QStringList{};
        // The nested zone is enabled and hit, but folders are not handed on, so its callback does
        // not run.
        QTest::newRow("only folders") << "nested" << true << QStringList{};
    }

    void dropGoesToTheZoneUnderThePoint()
    {
        QFETCH(QString, where);
        QFETCH(bool, folders);
        QFETCH(QStringList, received);
        Scene s;
        const QMap<QString, FileDropZone *> zones{
            {"nested", s.nested}, {"disabled", s.disabled}, {"onTop", s.onTop}};
        const QPoint point =
            zones.contains(where) ? s.at(zones[where], {10, 10}) : QPoint(350, 100);
        QMimeData *data = folders ? &_folders : &_files;
        // The drag enters beside the zones and the drop follows without a move. The target must
        // therefore come from the drop's own point, not from the zone hovered last.
        send(s.window, QEvent::DragEnter, {350, 100}, data);
        send(s.window, QEvent::Drop, point, data);
        QCOMPARE(s.received, received);
        // A drop ends the drag in every row, even where no zone received anything.
        QVERIFY(!s.hub.dragging());
    }
};

WEXO_WIDGET_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
