/*
 * Computes where each board tile goes, without touching a widget. The row height comes from the
 * available height, each lane gives a span, and every item takes the first free block in a shared
 * grid of taken cells, scanning columns left to right and rows top to bottom. From the placements
 * follow the pixel rectangles, the cells counted into today's capacity and the board's size.
 * Arrow-key focus works on such rectangles alone and needs no grid.
 */
#include "home/board/board_layout.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <tuple>
#include <vector>

namespace board_layout {

// Columns come first: a large tile is four wide and two high. An unknown or empty lane takes a
// single cell, so every item can be placed.
BoardSpan spanOfLane(const QString &lane)
{
    if (lane == QLatin1String("l") || lane == QLatin1String("large"))
        return {4, 2};
    if (lane == QLatin1String("m") || lane == QLatin1String("medium"))
        return {2, 2};
    if (lane == QLatin1String("s") || lane == QLatin1String("small"))
        return {2, 1};
    return {1, 1};
}

// Height 800 leaves 768 inside the padding; less four gaps of 12 that is 720, or 144 a row. Height
// 500 would give 84 and is raised to 115, so the board becomes taller than the view and scrolls. A
// height of 32 or less keeps its padding, and the lower bound catches the negative result.
qreal rowHeightFor(qreal height)
{
    const qreal inner =
        height > 2 * board_geometry::padY ? height - 2 * board_geometry::padY : height;
    const qreal rowHeight = (inner - 4 * board_geometry::gap) / board_geometry::rows;
    return std::clamp(rowHeight, board_geometry::minRowHeight, board_geometry::maxRowHeight);
}

// A selection outranks the outline: every other tile drops to 0.35 whether it fits or not. The
// selected tile itself can still be dimmed to 0.5 when the outline is shown and it does not fit.
qreal focusOpacity(const std::optional<QString> &selectedId, const QString &id, OutlineFit outline)
{
    if (selectedId && *selectedId != id)
        return 0.35;
    if (outline.outlineShown && !outline.fitting)
        return 0.5;
    return 1;
}

} // namespace board_layout

namespace {

// Five rows of taken flags, each grown with free cells as far as a block reaches.
class Occupancy
{
public:
    bool isFree(int row, int column, int width, int height)
    {
        // Rows are fixed, so a block reaching below the last one is refused; columns have no such
        // limit.
        if (row + height > board_geometry::rows)
            return false;
        // Must come before the loops, which index cells that may not exist yet.
        grow(column + width);
        for (int y = row; y < row + height; ++y)
            for (int x = column; x < column + width; ++x)
                if (_rows[y][x])
                    return false;
        return true;
    }

    void markOccupied(int row, int column, int width, int height)
    {
        grow(column + width);
        for (int y = row; y < row + height; ++y)
            for (int x = column; x < column + width; ++x)
                _rows[y][x] = true;
    }

    // The first column with any free cell: no block can start to its left.
    int firstOpenColumn() const { return _firstOpen; }
    void advanceFirstOpen()
    {
        // Checking the first row's length is enough, because grow() brings all rows to the same
        // length.
        while (_firstOpen < int(_rows[0].size()) &&
               std::all_of(_rows.begin(), _rows.end(),
                           [this](const std::vector<bool> &r) { return r[_firstOpen]; }))
            ++_firstOpen;
    }

private:
    void grow(int end)
    {
        for (auto &row : _rows)
            if (int(row.size()) < end)
                row.resize(end, false);
    }

    std::array<std::vector<bool>, board_geometry::rows> _rows;
    int _firstOpen = 0;
};

} // namespace

BoardLayout layoutBoard(const QList<BoardLayoutItem> &items, const QSizeF &available)
{
    using namespace board_geometry;
    BoardLayout layout;
    const qreal height = available.height();
    layout.availableHeight = height > 2 * padY ? height - 2 * padY : height;
    layout.rowHeight = board_layout::rowHeightFor(height);
    const qreal r = layout.rowHeight;

    Occupancy occupancy;
    QSet<QString> seen;
    seen.reserve(items.size());
    layout.tiles.reserve(items.size());
    for (const BoardLayoutItem &item : items) {
        // The first occurrence wins. The placements keep the order of the distinct ids, and a
        // caller that pairs them by index must drop repeats the same way.
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        const BoardSpan span = board_layout::spanOfLane(item.lane);
        // Columns left of the first open one are full, so starting there finds the same place
        // as starting at column 0.
        int column = occupancy.firstOpenColumn();
        int row = 0;
        // Always ends: beyond the last taken column everything is free, and no span is higher than
        // the board. A small tile can therefore fill a hole left by earlier, larger ones.
        for (;; ++column) {
            bool found = false;
            for (row = 0; row <= rows - span.rows; ++row) {
                if (occupancy.isFree(row, column, span.columns, span.rows)) {
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        occupancy.markOccupied(row, column, span.columns, span.rows);
        occupancy.advanceFirstOpen();

        BoardTilePlacement tile;
        tile.id = item.id;
        tile.column = column;
        tile.row = row;
        tile.span = span;
        // Gaps inside a span belong to the tile. With rows of 144, a 2 by 2 tile at column 1, row
        // 1 gets x 242, y 156, width 472 and height 300.
        tile.rect = QRectF(column * columnPitch, row * (r + gap),
                           span.columns * cellWidth + (span.columns - 1) * gap,
                           span.rows * r + (span.rows - 1) * gap);
        // Nodes that are not open never count as fitting, even when the state says they do.
        tile.fitting = item.fittingToday && item.open;
        if (tile.fitting) {
            for (int y = row; y < row + span.rows; ++y)
                for (int x = column; x < column + span.columns; ++x)
                    layout.fittingCells.append(QString::number(y) + QLatin1Char('|') +
                                               QString::number(x));
            ++layout.fittingCount;
        }
        layout.usedColumns = std::max(layout.usedColumns, column + span.columns);
        layout.tiles.append(tile);
    }

    const int u = layout.usedColumns;
    const qreal contentWidth = u == 0 ? 0 : u * cellWidth + (u - 1) * gap;
    const qreal width = available.width();
    const qreal availableWidth = width > 2 * padX ? width - 2 * padX : width;
    // Width 1000 leaves 960. Four columns take 956, so the board fills 960; five take 1198, so it
    // becomes 1222 and scrolls with some slack at the right end.
    const qreal boardWidth =
        contentWidth >= availableWidth ? contentWidth + rightSlack : availableWidth;
    const qreal boardHeight = std::max(layout.availableHeight, rows * r + 4 * gap);
    layout.boardSize = QSizeF(boardWidth, boardHeight);
    return layout;
}

namespace board_layout {

std::optional<qsizetype> focusNeighbour(const QList<QRectF> &tiles, qsizetype from, int key)
{
    // A caller may pass -1 for a tile it did not find.
    if (from < 0 || from >= tiles.size())
        return std::nullopt;
    const QRectF &here = tiles.at(from);
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        QList<qsizetype> order(tiles.size());
        std::iota(order.begin(), order.end(), 0);
        // The list may come in any order, so reading order is built from the positions. Sorting
        // indices keeps the result valid for the caller's list.
        std::stable_sort(order.begin(), order.end(), [&tiles](qsizetype a, qsizetype b) {
            const QRectF &l = tiles.at(a);
            const QRectF &r = tiles.at(b);
            return l.top() != r.top() ? l.top() < r.top() : l.left() < r.left();
        });
        const qsizetype at = order.indexOf(from) + (key == Qt::Key_Right ? 1 : -1);
        if (at < 0 || at >= order.size())
            return std::nullopt;
        return order.at(at);
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return std::nullopt;
    const bool down = key == Qt::Key_Down;
    std::optional<qsizetype> best;
    std::tuple<bool, qreal, qreal> bestScore;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const QRectF &there = tiles.at(i);
        // The distance between facing edges. Tiles beside this one or on the wrong side give a
        // clearly negative value and are skipped; the half pixel allows for rounding.
        const qreal gap = down ? there.top() - here.bottom() : here.top() - there.bottom();
        if (i == from || gap < -0.5)
            continue;
        const bool sameColumns = there.left() < here.right() && here.left() < there.right();
        // Compared left to right, and false sorts before true: a tile in shared columns 168 away
        // beats one in other columns 12 away. Then the smaller distance wins, then the closer
        // centre.
        const std::tuple<bool, qreal, qreal> score{
            !sameColumns, gap, std::abs(there.center().x() - here.center().x())};
        // The strict comparison leaves a full tie with the tile listed first.
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

} // namespace board_layout
