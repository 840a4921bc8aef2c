// The hub between the window's drop feed and the drop zones.
#include "file_drop/file_drop_hub.h"
#include "files/file_drop_source.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Two zones side by side and a third inside the first: (0..100) outer, (20..40) inner,
// (200..300) second; x decides.
struct Board
{
    FileDropTarget outer, inner, second;
    QStringList received;

    // The callbacks and the hit test hold this, so a Board must not be copied or moved. The tests
    // declare it before the hub, which makes it outlive the hub.
    Board()
    {
        outer.onDrop = [this](const QList<DroppedFile> &files) { record("outer", files); };
        inner.onDrop = [this](const QList<DroppedFile> &files) { record("inner", files); };
        second.onDrop = [this](const QList<DroppedFile> &files) { record("second", files); };
    }
    // Notes the zone and the number of files, not their names: two files dropped on the outer zone
    // give "outer:2".
    void record(const char *zone, const QList<DroppedFile> &files)
    {
        received.append(QString::fromLatin1(zone) + ":" + QString::number(files.size()));
    }
    FileDropHub::HitTest hitTest()
    {
        return [this](QPointF p) -> FileDropTarget * {
            // The inner zone is asked first because it lies within the outer one: x = 30 fits both
            // ranges and the first match wins. The upper bounds are exclusive, so x = 40 is outer
            // again and x = 100 is no zone.
            if (p.x() >= 20 && p.x() < 40)
                return &inner;
            if (p.x() >= 0 && p.x() < 100)
                return &outer;
            if (p.x() >= 200 && p.x() < 300)
                return &second;
            return nullptr;
        };
    }
};

// Makes an item that is a file; the last field is the folder mark. Nothing is created on disk
// under the path.
DropItem file(const QString &path, qint64 size)
{
    return DropItem{path, QStringLiteral("text/plain"), size, false};
}

} // namespace

// The events go through FileDropSource::instance(), which all tests share, so each test that
// starts a hub stops it again at its end.
class TestFileDropHub : public QObject
{
    Q_OBJECT

private slots:
    void startingTwiceSubscribesOnce();
    void stopWithoutStartOnlyResets();
    void hoverFollowsZonesAndLeaveResets();
    void dropGoesToTheZoneUnderThePoint_data();
    void dropGoesToTheZoneUnderThePoint();
    void dragIsOverBeforeTheZoneWorks();
    void zoneGoneWhileHoveredReadsAsNone();
};

void TestFileDropHub::startingTwiceSubscribesOnce()
{
    Board board;
    FileDropHub hub;
    hub.setHitTest(board.hitTest());
    hub.start();
    hub.start();
    FileDropSource::instance().drop({50, 5}, {file("/tmp/a.txt", 3)});
    // Two subscriptions would deliver the one drop twice and leave two entries here.
    QCOMPARE(board.received, QStringList{"outer:1"});

    // A single stop() is enough although start() ran twice: starts are not counted. The hub can be
    // started again afterwards.
    hub.stop();
    QVERIFY(!hub.isListening());
    FileDropSource::instance().drop({50, 5}, {file("/tmp/a.txt", 3)});
    QCOMPARE(board.received.size(), 1);

    hub.start();
    FileDropSource::instance().drop({50, 5}, {file("/tmp/a.txt", 3)});
    QCOMPARE(board.received.size(), 2);
    hub.stop();
}

void TestFileDropHub::stopWithoutStartOnlyResets()
{
    FileDropHub hub;
    QSignalSpy dragging(&hub, &FileDropHub::draggingChanged);
    hub.stop();
    QVERIFY(!hub.dragging());
    QVERIFY(!hub.hoveredTarget());
    // The hub was not dragging before, so stop() changes nothing and must not send the signal.
    QCOMPARE(dragging.size(), 0);
    // No window, no zone.
    QVERIFY(!hub.targetAt({50, 5}));
}

void TestFileDropHub::hoverFollowsZonesAndLeaveResets()
{
    Board board;
    FileDropHub hub;
    hub.setHitTest(board.hitTest());
    hub.start();
    QSignalSpy hovered(&hub, &FileDropHub::hoveredTargetChanged);
    QSignalSpy dragging(&hub, &FileDropHub::draggingChanged);
    FileDropSource &source = FileDropSource::instance();

    source.dragMoved({50, 5});
    QVERIFY(hub.dragging());
    QCOMPARE(hub.hoveredTarget(), &board.outer);
    // Moving inside one zone tells nobody.
    source.dragMoved({60, 9});
    // The one signal so far is for entering the outer zone.
    QCOMPARE(hovered.size(), 1);
    source.dragMoved({30, 9});
    QCOMPARE(hub.hoveredTarget(), &board.inner);
    source.dragMoved({250, 9});
    QCOMPARE(hub.hoveredTarget(), &board.second);
    // x = 150 lies in the gap between the zones: the drag goes on, but over nothing.
    source.dragMoved({150, 9});
    QVERIFY(hub.dragging());
    QVERIFY(!hub.hoveredTarget());
    // Four changes: outer, inner, second, none.
    QCOMPARE(hovered.size(), 4);
    source.dragLeft();
    QVERIFY(!hub.dragging());
    // One change when the first move began the drag and one when it left the window.
    QCOMPARE(dragging.size(), 2);
    hub.stop();
}

void TestFileDropHub::dropGoesToTheZoneUnderThePoint_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<QList<DropItem>>("items");
    QTest::addColumn<QStringList>("received");

    const QList<DropItem> two{file("/tmp/a.txt", 1), file("/tmp/b.txt", 2)};
    QTest::newRow("outer") << 80.0 << two << QStringList{"outer:2"};
    QTest::newRow("inner wins over outer") << 30.0 << two << QStringList{"inner:2"};
    QTest::newRow("no zone") << 150.0 << two << QStringList{};
    // A folder yields no file, and the zone is then not called at all: the list stays empty
    // instead of holding "outer:0".
    QTest::newRow("only folders") << 80.0 << QList<DropItem>{DropItem{"/tmp", {}, {}, true}}
                                  << QStringList{};
}

void TestFileDropHub::dropGoesToTheZoneUnderThePoint()
{
    QFETCH(qreal, x);
    QFETCH(QList<DropItem>, items);
    QFETCH(QStringList, received);
    Board board;
    FileDropHub hub;
    hub.setHitTest(board.hitTest());
    hub.start();
    // The last hover was elsewhere: the drop point decides.
    FileDropSource::instance().dragMoved({250, 0});
    FileDropSource::instance().drop({x, 0}, items);
    // Had the hub used the zone hovered last, at x = 250, the first row would give "second:2"
    // instead of "outer:2".
    QCOMPARE(board.received, received);
    hub.stop();
}

void TestFileDropHub::dragIsOverBeforeTheZoneWorks()
{
    Board board;
    FileDropHub hub;
    hub.setHitTest(board.hitTest());
    // Both start out opposite to what is expected, so the test also fails if the callback does not
    // run.
    bool draggingAtDrop = true;
    FileDropTarget *hoveredAtDrop = &board.second;
    // Replaces the recording callback to look at the hub from inside the drop. A zone may start
    // long work or open something there, and by then the hub must already have cleared its drag
    // state.
    board.outer.onDrop = [&](const QList<DroppedFile> &) {
        draggingAtDrop = hub.dragging();
        hoveredAtDrop = hub.hoveredTarget();
    };
    hub.start();
    FileDropSource::instance().dragMoved({50, 0});
    FileDropSource::instance().drop({50, 0}, {file("/tmp/a.txt", 1)});
    QVERIFY(!draggingAtDrop);
    QVERIFY(!hoveredAtDrop);
    hub.stop();
}

void TestFileDropHub::zoneGoneWhileHoveredReadsAsNone()
{
    auto *zone = new FileDropTarget;
    FileDropHub hub;
    // After the delete this function still holds the old pointer, so no further drag or drop may
    // be sent in this test.
    hub.setHitTest([zone](QPointF) { return zone; });
    hub.start();
    FileDropSource::instance().dragMoved({1, 1});
    QCOMPARE(hub.hoveredTarget(), zone);
    delete zone;
    // The hub has to notice the deletion by itself and return null, as no event tells it that the
    // zone is gone.
    QVERIFY(!hub.hoveredTarget());
    hub.stop();
}

WEXO_TEST_GUILESS_MAIN(TestFileDropHub)
#include "tst_file_drop_hub.moc"
