// The tile's done toggle, its fade and the zoom button, as a user taps them.
#include "app_state/zoom_origin.h"
#include "home/board/node_tile.h"
#include "widget_test_environment.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

NodeTileLook look()
{
    NodeTileLook look;
    look.texts = Translator(false);
    look.accent = QColor(0xFF4F46E5);
    look.danger = Qt::red;
    look.warning = QColor(0xFFD97706);
    look.success = Qt::green;
    look.textMuted = Qt::gray;
    look.goalFacet = QColor(0xFF7C3AED);
    look.taskFacet = Qt::blue;
    return look;
}

NodePtr nodeWithStatus(const QString &status)
{
    Node node(QStringLiteral("n1"), QStringLiteral("Pack the boxes"));
    node.status = status;
    return std::make_shared<const Node>(node);
}

NodeTileFacts facts()
{
    NodeTileFacts facts;
    facts.lane = QStringLiteral("m");
    facts.childCount = 2;
    return facts;
}

// Lets the event loop run for the tile's whole fade and a little more.
void waitPastFade()
{
    QTimer later;
    later.setSingleShot(true);
    QSignalSpy done(&later, &QTimer::timeout);
    later.start(NodeTile::fadeMs + 120);
    QVERIFY(done.wait(2000));
}

} // namespace

class TestNodeTile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondTapDuringTheFadeDoesNothing();
    void doneNodeReopensAtOnce();
    void failedCompletionLeavesTheTileUsable();
    void removedTileCallsNothing();
    void zoomTapCapturesTheOriginFirst();
    void repaintsOnlyWhenTheModelChanges();
    void keptCardFollowsTheTile();
    void backToTheRecordShownBefore();

private:
    std::unique_ptr<NodeTile> _tile;
    int _toggles = 0;
};

void TestNodeTile::init()
{
    _toggles = 0;
    _tile = std::make_unique<NodeTile>();
    _tile->setInputs(nodeWithStatus(QStringLiteral("open")), facts(), look());
    _tile->resize(472, 332);
    _tile->onToggleDone = [this]() -> QCoro::Task<> {
        ++_toggles;
        co_return;
    };
    _tile->show();
    QVERIFY(QTest::qWaitForWindowExposed(_tile.get()));
}

void TestNodeTile::cleanup()
{
    _tile.reset();
}

void TestNodeTile::secondTapDuringTheFadeDoesNothing()
{
    const QPoint toggle = _tile->toggleBox().center().toPoint();
    QTest::mouseClick(_tile.get(), Qt::LeftButton, {}, toggle);
    QVERIFY(_tile->isCompleting());
    // Shown as done at once, and no longer taking the pointer.
    QCOMPARE(_tile->model().toggleIcon, Icon::CheckCircle);
    QVERIFY(_tile->model().shownDone);
    QVERIFY(_tile->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(_toggles, 0);
    _tile->handleToggleTap();
    QTRY_COMPARE(_toggles, 1);
    waitPastFade();
    QCOMPARE(_toggles, 1);
}

void TestNodeTile::doneNodeReopensAtOnce()
{
    _tile->setInputs(nodeWithStatus(QStringLiteral("done")), facts(), look());
    QTest::mouseClick(_tile.get(), Qt::LeftButton, {}, _tile->toggleBox().center().toPoint());
    QCOMPARE(_toggles, 1);
    QVERIFY(!_tile->isCompleting());
    QCOMPARE(_tile->paintedOpacity(), 1.0);
}

void TestNodeTile::failedCompletionLeavesTheTileUsable()
{
    // The state marks the node done, the write fails and the open node comes back.
    NodeTile *tile = _tile.get();
    tile->onToggleDone = [this, tile]() -> QCoro::Task<> {
        ++_toggles;
        tile->setInputs(nodeWithStatus(QStringLiteral("done")), facts(), look());
        tile->setInputs(nodeWithStatus(QStringLiteral("open")), facts(), look());
        co_return;
    };
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->toggleBox().center().toPoint());
    QTRY_COMPARE(_toggles, 1);
    QVERIFY(!tile->isCompleting());
    QCOMPARE(tile->paintedOpacity(), 1.0);
    QCOMPARE(tile->paintedScale(), 1.0);
    QVERIFY(!tile->model().shownDone);
    QVERIFY(!tile->testAttribute(Qt::WA_TransparentForMouseEvents));
    int taps = 0;
    tile->onTap = [&taps] { ++taps; };
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(taps, 1);

    // A completion that holds keeps the tile gone.
    tile->onToggleDone = [this, tile]() -> QCoro::Task<> {
        ++_toggles;
        tile->setInputs(nodeWithStatus(QStringLiteral("done")), facts(), look());
        co_return;
    };
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->toggleBox().center().toPoint());
    QTRY_COMPARE(_toggles, 2);
    QVERIFY(tile->isCompleting());
    QCOMPARE(tile->paintedOpacity(), 0.0);
}

void TestNodeTile::removedTileCallsNothing()
{
    QTest::mouseClick(_tile.get(), Qt::LeftButton, {}, _tile->toggleBox().center().toPoint());
    QVERIFY(_tile->isCompleting());
    _tile->retire();
    waitPastFade();
    QCOMPARE(_toggles, 0);

    // Deleted outright within the fade: nothing either.
    init();
    QTest::mouseClick(_tile.get(), Qt::LeftButton, {}, _tile->toggleBox().center().toPoint());
    _tile.reset();
    waitPastFade();
    QCOMPARE(_toggles, 0);
}

void TestNodeTile::zoomTapCapturesTheOriginFirst()
{
    ZoomOrigin::take();
    std::optional<QRectF> originAtZoom;
    _tile->onZoom = [&originAtZoom] { originAtZoom = ZoomOrigin::peek(); };
    QTest::mouseClick(_tile.get(), Qt::LeftButton, {}, _tile->zoomBox().center().toPoint());
    QVERIFY(originAtZoom);
    QCOMPARE(originAtZoom->size(), QSizeF(472, 332));
    QCOMPARE(originAtZoom->topLeft(), QPointF(_tile->mapToGlobal(QPoint(0, 0))));
    QCOMPARE(_toggles, 0);
}

void TestNodeTile::repaintsOnlyWhenTheModelChanges()
{
    QTRY_VERIFY(_tile->paintCount() > 0);
    QCoreApplication::processEvents();
    const int painted = _tile->paintCount();
    // A new record with the same content paints nothing.
    _tile->setInputs(nodeWithStatus(QStringLiteral("open")), facts(), look());
    QCoreApplication::processEvents();
    QCOMPARE(_tile->paintCount(), painted);
    Node renamed = *nodeWithStatus(QStringLiteral("open"));
    renamed.title = QStringLiteral("Pack the books");
    _tile->setInputs(std::make_shared<const Node>(renamed), facts(), look());
    QTRY_VERIFY(_tile->paintCount() > painted);
}

void TestNodeTile::keptCardFollowsTheTile()
{
    // A repaint at rest copies the card painted before; whatever the card shows must paint it
    // anew.
    const QImage first = _tile->grab().toImage();
    QCOMPARE(_tile->grab().toImage(), first);

    Node renamed = *nodeWithStatus(QStringLiteral("open"));
    renamed.title = QStringLiteral("Pack the books");
    _tile->setInputs(std::make_shared<const Node>(renamed), facts(), look());
    const QImage retitled = _tile->grab().toImage();
    QVERIFY(retitled != first);

    // Narrower: the right edge (its border) lies where the wider card had its inside.
    _tile->resize(400, 332);
    const QImage narrower = _tile->grab().toImage();
    const qreal ratio = narrower.devicePixelRatio();
    const QPoint edge(int(399 * ratio), int(166 * ratio));
    QVERIFY(narrower.pixel(edge) != retitled.pixel(edge));
}

void TestNodeTile::backToTheRecordShownBefore()
{
    // An undo and a redo in turn: the tile goes back and forth between two records, taking the
    // state it showed before back. What it shows must be the record given, never the other.
    const NodePtr packed = _tile->node();
    const QImage packedCard = _tile->grab().toImage();
    Node renamed = *packed;
    renamed.title = QStringLiteral("Pack the books");
    const NodePtr books = std::make_shared<const Node>(renamed);
    _tile->setInputs(books, facts(), look());
    const QImage booksCard = _tile->grab().toImage();
    QVERIFY(booksCard != packedCard);
    QCoreApplication::processEvents();

    const int painted = _tile->paintCount();
    _tile->setInputs(packed, facts(), look());
    QCOMPARE(_tile->model().title, QStringLiteral("Pack the boxes"));
    QTRY_VERIFY(_tile->paintCount() > painted);
    QCOMPARE(_tile->grab().toImage(), packedCard);
    _tile->setInputs(books, facts(), look());
    QCOMPARE(_tile->grab().toImage(), booksCard);

    // The record before with other facts, or resized meanwhile: shown as it is now.
    NodeTileFacts more = facts();
    more.commentCount = 3;
    _tile->setInputs(packed, more, look());
    QCOMPARE(_tile->model().title, QStringLiteral("Pack the boxes"));
    QVERIFY(_tile->grab().toImage() != packedCard);
    _tile->setInputs(books, facts(), look());
    _tile->resize(400, 332);
    _tile->setInputs(packed, more, look());
    NodeTile fresh;
    fresh.setInputs(packed, more, look());
    fresh.resize(400, 332);
    _tile->clearFocus(); // the fresh tile has no focus ring
    QCOMPARE(_tile->grab().toImage(), fresh.grab().toImage());
}

WEXO_WIDGET_TEST_MAIN(TestNodeTile)
#include "tst_node_tile.moc"
