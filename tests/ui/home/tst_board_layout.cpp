// Placement, row height, board size, fitting cells and focus opacity of the board.
#include "home/board/board_layout.h"
#include "test_registry.h"

#include <QTest>

namespace {

// Gives the items the ids n0, n1 and so on. They must differ, because the layout drops a later
// item whose id it has already seen.
QList<BoardLayoutItem> itemsOf(const QStringList &lanes)
{
    QList<BoardLayoutItem> items;
    for (int i = 0; i < lanes.size(); ++i)
        items.append({QStringLiteral("n%1").arg(i), lanes[i]});
    return items;
}

// Each tile as "column,row wxh".
QStringList placesOf(const BoardLayout &layout)
{
    QStringList places;
    for (const BoardTilePlacement &tile : layout.tiles)
        places.append(QStringLiteral("%1,%2 %3x%4")
                          .arg(tile.column)
                          .arg(tile.row)
                          .arg(tile.span.columns)
                          .arg(tile.span.rows));
    return places;
}

} // namespace

class TestBoardLayout : public QObject
{
    Q_OBJECT

private slots:
    void placesFirstFitColumnByColumn_data();
    void placesFirstFitColumnByColumn();
    void keepsTheFirstOfTwoEqualIds();
    void rowHeightAndBoardSize_data();
    void rowHeightAndBoardSize();
    void fittingCellsOnlyOfOpenFittingTiles();
    void focusOpacity_data();
    void focusOpacity();
    void focusNeighbour_data();
    void focusNeighbour();
};

// The board has five rows, and a tile takes the first free place going down each column, then on
// to the next. With three m tiles, two fill rows 0 to 3 of column 0; the third needs two rows,
// finds only row 4 and moves to column 2. The xs tile then still fits into row 4 of column 0.
void TestBoardLayout::placesFirstFitColumnByColumn_data()
{
    QTest::addColumn<QStringList>("lanes");
    QTest::addColumn<QStringList>("places");
    QTest::newRow("three m then xs") << QStringList{"m", "m", "m", "xs"}
                                     << QStringList{"0,0 2x2", "0,2 2x2", "2,0 2x2", "0,4 1x1"};
    QTest::newRow("l then s") << QStringList{"l", "s"} << QStringList{"0,0 4x2", "0,2 2x1"};
    QTest::newRow("long spellings")
        << QStringList{"large", "medium", "small"} << QStringList{"0,0 4x2", "0,2 2x2", "0,4 2x1"};
    QTest::newRow("unknown or no lane is 1x1")
        << QStringList{"huge", "", "xs"} << QStringList{"0,0 1x1", "0,1 1x1", "0,2 1x1"};
    // A later small tile fills the hole an earlier column left.
    QTest::newRow("hole filled from column 0")
        << QStringList{"l", "m", "m", "m", "s"}
        << QStringList{"0,0 4x2", "0,2 2x2", "2,2 2x2", "4,0 2x2", "0,4 2x1"};
}

void TestBoardLayout::placesFirstFitColumnByColumn()
{
    QFETCH(QStringList, lanes);
    QFETCH(QStringList, places);
    const BoardLayout layout = layoutBoard(itemsOf(lanes), QSizeF(1600, 1000));
    QCOMPARE(placesOf(layout), places);
}

// The second "a" is left out and takes up no cell: "b" stands directly under the first one, at row
// 2, and the medium size of the first "a" is kept.
void TestBoardLayout::keepsTheFirstOfTwoEqualIds()
{
    const QList<BoardLayoutItem> items{{"a", "m"}, {"b", "xs"}, {"a", "xs"}};
    const BoardLayout layout = layoutBoard(items, QSizeF(1600, 1000));
    QCOMPARE(layout.tiles.size(), 2);
    QCOMPARE(layout.tiles[0].id, QStringLiteral("a"));
    QCOMPARE(placesOf(layout), (QStringList{"0,0 2x2", "0,2 1x1"}));
}

// A row is a fifth of the view's height less 32 for the border and 48 for four gaps of 12, held
// between 115 and 160. The board is as high as its rows, 5 * 115 + 48 = 623, or as the view less
// 32 if that is more. In the wide case six l tiles stand in three pairs side by side, with s under
// the first, giving 2892 plus 24, or 2916.
void TestBoardLayout::rowHeightAndBoardSize_data()
{
    QTest::addColumn<QSizeF>("available");
    QTest::addColumn<QStringList>("lanes");
    QTest::addColumn<qreal>("rowHeight");
    QTest::addColumn<QSizeF>("board");
    // H' 568, (568 - 48) / 5 = 104, raised; the board is higher than the view.
    QTest::newRow("H 600") << QSizeF(1000, 600) << QStringList{"xs"} << 115.0 << QSizeF(960, 623);
    // H' 968, 184 lowered; the board takes the view's height.
    QTest::newRow("H 1000") << QSizeF(1000, 1000) << QStringList{"xs"} << 160.0 << QSizeF(960, 968);
    // Seven columns are 1682 wide, wider than 1560: the slack is added.
    QTest::newRow("wider than the view")
        << QSizeF(1600, 1000) << QStringList{"l", "l", "l", "l", "l", "l", "s"} << 160.0
        << QSizeF(3 * 956 + 2 * 12 + 24, 968);
    // Even without tiles the board keeps five rows of the least height, 623. Its width is the full
    // 30, without the 40 taken off in the wider views.
    QTest::newRow("no tiles") << QSizeF(30, 30) << QStringList{} << 115.0 << QSizeF(30, 623);
}

void TestBoardLayout::rowHeightAndBoardSize()
{
    QFETCH(QSizeF, available);
    QFETCH(QStringList, lanes);
    QFETCH(qreal, rowHeight);
    QFETCH(QSizeF, board);
    const BoardLayout layout = layoutBoard(itemsOf(lanes), available);
    QCOMPARE(layout.rowHeight, rowHeight);
    QCOMPARE(layout.boardSize, board);
    // The row without tiles has no first tile to look at.
    if (!layout.tiles.isEmpty()) {
        // A 1x1 tile at the start; a 2-row tile is 2r + 12 high, a 4-column one 956 wide.
        QCOMPARE(layout.tiles[0].rect.top(), 0.0);
        // Gaps inside a tile count towards its height: at a row height of 160 an l tile is 2 * 160
        // + 12 = 332 high, an xs tile at 115 just 115.
        QCOMPARE(layout.tiles[0].rect.height(),
                 layout.tiles[0].span.rows * rowHeight + (layout.tiles[0].span.rows - 1) * 12);
    }
}

void TestBoardLayout::fittingCellsOnlyOfOpenFittingTiles()
{
    const QList<BoardLayoutItem> items{{"m", "m", true, true},
                                       {"done", "xs", false, true},
                                       {"later", "xs", true, false},
                                       {"s", "s", true, true}};
    const BoardLayout layout = layoutBoard(items, QSizeF(1600, 1000));
    // Cells are written "row|column", the other way round from placesOf. The m tile gives the four
    // cells of rows 0 and 1; the s tile, under the two small ones, gives the two of row 4.
    QCOMPARE(layout.fittingCells, (QStringList{"0|0", "0|1", "1|0", "1|1", "4|0", "4|1"}));
    // Counts tiles, not cells: two, although they cover six cells.
    QCOMPARE(layout.fittingCount, 2);
    // Both flags of an item must be set. One alone, as with "done", does not make the tile
    // fitting.
    QVERIFY(!layout.tiles[1].fitting);
}

// The cases in order of precedence: another tile selected gives 0.35, even where outline and fit
// alone would give 1.0; then an outline the tile does not fit gives 0.5, also for the selected
// tile itself; everything else is 1.0. An empty optional means nothing is selected.
void TestBoardLayout::focusOpacity_data()
{
    QTest::addColumn<std::optional<QString>>("selected");
    QTest::addColumn<bool>("outline");
    QTest::addColumn<bool>("fitting");
    QTest::addColumn<qreal>("opacity");
    const std::optional<QString> other = QStringLiteral("other");
    const std::optional<QString> self = QStringLiteral("me");
    QTest::newRow("another selected, fitting") << other << true << true << 0.35;
    QTest::newRow("another selected, no outline") << other << false << false << 0.35;
    QTest::newRow("outline, not fitting") << std::optional<QString>() << true << false << 0.5;
    QTest::newRow("itself selected, not fitting") << self << true << false << 0.5;
    QTest::newRow("outline, fitting") << std::optional<QString>() << true << true << 1.0;
    QTest::newRow("nothing") << std::optional<QString>() << false << false << 1.0;
}

void TestBoardLayout::focusOpacity()
{
    QFETCH(std::optional<QString>, selected);
    QFETCH(bool, outline);
    QFETCH(bool, fitting);
    QFETCH(qreal, opacity);
    QCOMPARE(board_layout::focusOpacity(selected, QStringLiteral("me"),
                                        {.outlineShown = outline, .fitting = fitting}),
             opacity);
}

void TestBoardLayout::focusNeighbour_data()
{
    // A wide tile on top (columns 0-1), two below it, one further right in the top row:
    //   [ wide  ][ d ]
    //   [ b ][ c ]
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to"); // -1: none
    // The numbers are places in the tile list: 0 is the wide tile, 1 is b, 2 is c and 3 is d.
    // Reading order is therefore 0, 3, 1, 2, and left and right follow it without wrapping round
    // at the ends.
    QTest::newRow("right in reading order") << 0 << int(Qt::Key_Right) << 3;
    QTest::newRow("right wraps to the next row") << 3 << int(Qt::Key_Right) << 1;
    QTest::newRow("left from the first") << 0 << int(Qt::Key_Left) << -1;
    QTest::newRow("right from the last") << 2 << int(Qt::Key_Right) << -1;
    // The wide tile's centre is at 236, those below at 115 and 357, both 121 away. On such a tie
    // the earlier tile in the list wins.
    QTest::newRow("down under a wide tile, the first of two as close")
        << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("up from the right one") << 2 << int(Qt::Key_Up) << 0;
    // No tile lies below d's own columns, so the nearest in the row below is taken: c, centred at
    // 357, rather than b at 115.
    QTest::newRow("down from the top right, no tile under it") << 3 << int(Qt::Key_Down) << 2;
    QTest::newRow("up from the top row") << 3 << int(Qt::Key_Up) << -1;
    QTest::newRow("another key") << 0 << int(Qt::Key_Tab) << -1;
}

void TestBoardLayout::focusNeighbour()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    // In layout order (column by column), not reading order.
    const QList<QRectF> tiles{QRectF(0, 0, 472, 100), QRectF(0, 112, 230, 100),
                              QRectF(242, 112, 230, 100), QRectF(484, 0, 230, 100)};
    const std::optional<qsizetype> next = board_layout::focusNeighbour(tiles, from, key);
    // Tests whether there is a value, not the value itself, so the valid index 0 is not mistaken
    // for "none".
    QCOMPARE(next ? int(*next) : -1, to);
}

WEXO_TEST_APPLESS_MAIN(TestBoardLayout)
#include "tst_board_layout.moc"
