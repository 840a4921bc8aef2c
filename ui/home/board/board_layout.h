#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The board's geometry in logical pixels: a band of five rows that grows to the right.
namespace board_geometry {
constexpr int rows = 5;
constexpr qreal cellWidth = 230;
constexpr qreal gap = 12;
constexpr qreal columnPitch = cellWidth + gap;
constexpr qreal minRowHeight = 115;
constexpr qreal maxRowHeight = 160;
constexpr qreal padX = 20; // each side of the horizontal scroll view
constexpr qreal padY = 16; // above and below in the vertical scroll view
constexpr qreal rightSlack = 24;
constexpr qreal revealMargin = 24;
} // namespace board_geometry

// Columns and rows a tile spans, by the lane of its container score.
struct BoardSpan
{
    int columns = 1;
    int rows = 1;

    bool operator==(const BoardSpan &) const = default;
};

// One node as the layout sees it.
struct BoardLayoutItem
{
    QString id = {};
    QString lane = {};
    bool open = true;          // status "open"
    bool fittingToday = false; // the state counts it into today's capacity
};

struct BoardTilePlacement
{
    QString id;
    int column = 0;
    int row = 0;
    BoardSpan span;
    QRectF rect; // board coordinates
    bool fitting = false;
};

struct BoardLayout
{
    qreal rowHeight = board_geometry::minRowHeight;
    qreal availableHeight = 0; // H': the height less the vertical padding
    QList<BoardTilePlacement> tiles;
    int usedColumns = 0;
    QSizeF boardSize;
    QStringList fittingCells; // "row|column", rows outer, columns inner, tile by tile
    int fittingCount = 0;
};

namespace board_layout {

BoardSpan spanOfLane(const QString &lane);
// Row height for the grid's whole height (before its padding).
qreal rowHeightFor(qreal height);
// Whether the outline is shown and whether the tile fits it.
struct OutlineFit
{
    bool outlineShown = false;
    bool fitting = false;
};

// The focus opacity of one tile.
qreal focusOpacity(const std::optional<QString> &selectedId, const QString &id, OutlineFit outline);

// The tile the focus moves to from tile `from` on an arrow key (Qt::Key_Left .. Key_Down):
// left and right step through reading order (rows top to bottom, each left to right); up and
// down go to the nearest tile above or below, one in the same columns first. None at an edge
// or for another key.
std::optional<qsizetype> focusNeighbour(const QList<QRectF> &tiles, qsizetype from, int key);

} // namespace board_layout

// Places the items first-fit, column by column, in the order given; an id seen before is
// skipped. `available` is the largest size the grid's parent allows.
BoardLayout layoutBoard(const QList<BoardLayoutItem> &items, const QSizeF &available);
