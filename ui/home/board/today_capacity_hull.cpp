/*
 * Traces the boundary of a set of grid cells into closed loops, rounds their corners and paints
 * them as a fill, a soft glow and a line. Cells file only the sides that have no neighbour; these
 * directed sides are chained end to start, reduced to corners and joined into one path. The
 * widget's setters store their values and request an update if something changed, while the path
 * itself is rebuilt from the cells on each paint event.
 */
#include "home/board/today_capacity_hull.h"

#include "home/board/board_layout.h"

#include <QPainter>
#include <QSet>

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace today_capacity_hull {

namespace {

// A directed cell side in grid corners, x counting columns and y rows. Its cell lies to the right
// of the walking direction on screen, so outer boundaries run clockwise and holes
// counter-clockwise.
struct Edge
{
    int x1, y1, x2, y2;
};

// Start vertices in the order they were first used, each with its edges in filing order.
class EdgeMap
{
public:
    void addEdge(const Edge &edge)
    {
        const quint64 key = keyOf(edge.x1, edge.y1);
        auto it = _index.find(key);
        if (it == _index.end()) {
            it = _index.emplace(key, _lists.size()).first;
            _lists.emplace_back();
        }
        _lists[it->second].push_back(edge);
    }

    // The first vertex in insertion order that still has an edge.
    std::vector<Edge> *firstNonEmpty()
    {
        // The cursor never goes back, which is enough because lists only shrink once walking
        // starts. An edge added later to a list already passed would not be found here.
        for (; _firstCandidate < _lists.size(); ++_firstCandidate)
            if (!_lists[_firstCandidate].empty())
                return &_lists[_firstCandidate];
        return nullptr;
    }

    std::vector<Edge> *at(int x, int y)
    {
        const auto it = _index.find(keyOf(x, y));
        return it == _index.end() ? nullptr : &_lists[it->second];
    }

private:
    // Both halves go through quint32 first: a negative y widened directly to 64 bits would
    // sign-extend and overwrite the half that holds x.
    static quint64 keyOf(int x, int y) { return (quint64(quint32(x)) << 32) | quint32(y); }

    // Holds positions in _lists rather than pointers, because _lists may reallocate while edges
    // are being added.
    std::map<quint64, size_t> _index;
    std::vector<std::vector<Edge>> _lists;
    size_t _firstCandidate = 0;
};

// Accepts exactly two integers: "1|2" gives row 1, column 2, while "1", "1|" and "a|2" give
// nothing and the caller skips them.
std::optional<std::pair<int, int>> parseCell(const QString &cell)
{
    const QStringList parts = cell.split(QLatin1Char('|'));
    if (parts.size() != 2)
        return std::nullopt;
    bool rowOk = false;
    bool columnOk = false;
    const int row = parts[0].toInt(&rowOk);
    const int column = parts[1].toInt(&columnOk);
    if (!rowOk || !columnOk)
        return std::nullopt;
    return std::pair{row, column};
}

} // namespace

std::optional<HullPath> buildTodayCapacityHullPath(const QStringList &cells, qreal rowHeight)
{
    if (cells.isEmpty())
        return std::nullopt;
    // Neighbours are looked up by text, so cells must be spelled the way QString::number writes
    // them.
    const QSet<QString> members(cells.begin(), cells.end());
    const auto has = [&members](int row, int column) {
        return members.contains(QString::number(row) + QLatin1Char('|') + QString::number(column));
    };

    EdgeMap edges;
    for (const QString &cell : cells) {
        const auto parsed = parseCell(cell);
        if (!parsed)
            continue;
        // A side shared by two members is filed by neither. A lone cell 0|0 files (0,0) to (1,0)
        // to (1,1) to (0,1) and back to (0,0); with 0|1 also present, the side from (1,0) to (1,1)
        // disappears.
        const auto [row, col] = *parsed;
        if (!has(row - 1, col))
            edges.addEdge({col, row, col + 1, row});
        if (!has(row, col + 1))
            edges.addEdge({col + 1, row, col + 1, row + 1});
        if (!has(row + 1, col))
            edges.addEdge({col + 1, row + 1, col, row + 1});
        if (!has(row, col - 1))
            edges.addEdge({col, row + 1, col, row});
    }

    // Shifting by half a gap puts the line mid-gap. With a row height of 100 and a gap of 10, y =
    // 1 gives 110 - 5 = 105, between row 0 ending at 100 and row 1 starting at 110.
    const qreal half = board_geometry::gap / 2;
    const qreal rowPitch = rowHeight + board_geometry::gap;
    const auto pointOf = [&](int x, int y) {
        return QPointF(x * board_geometry::columnPitch - half, y * rowPitch - half);
    };

    HullPath result;
    while (std::vector<Edge> *start = edges.firstNonEmpty()) {
        QList<QPointF> points;
        int x = start->front().x1;
        int y = start->front().y1;
        // Each step removes the edge it walks, so the walk must end. With distinct cells as many
        // edges enter a vertex as leave it, so it runs dry back at its start. Where cells touch
        // only at a corner, two edges leave that vertex and the one filed first is taken.
        while (std::vector<Edge> *out = edges.at(x, y)) {
            if (out->empty())
                break;
            // Copied, because the erase below invalidates a reference to the front element.
            const Edge edge = out->front();
            out->erase(out->begin());
            points.append(pointOf(edge.x1, edge.y1));
            x = edge.x2;
            y = edge.y2;
        }
        const QList<QPointF> corners = dropCollinearPoints(points);
        if (corners.size() > 2) {
            addRoundedPolygon(result.path, corners);
            result.loops.append(corners);
        }
    }
    if (result.loops.isEmpty())
        return std::nullopt;
    return result;
}

QList<QPointF> dropCollinearPoints(const QList<QPointF> &points)
{
    const qsizetype n = points.size();
    if (n < 3)
        return points;
    QList<QPointF> kept;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF &prev = points[(i + n - 1) % n];
        const QPointF &cur = points[i];
        const QPointF &next = points[(i + 1) % n];
        // The cross product is 0 on a straight run and non-zero at a turn. For (0,0), (10,0),
        // (20,0) it is 0 and the middle point goes; for (10,0), (20,0), (20,10) it is 100 and the
        // point stays. The modulo indexing treats the list as closed.
        const qreal cross = (cur.x() - prev.x()) * (next.y() - cur.y()) -
                            (cur.y() - prev.y()) * (next.x() - cur.x());
        if (std::abs(cross) > 0.001)
            kept.append(cur);
    }
    return kept;
}

void addRoundedPolygon(QPainterPath &path, const QList<QPointF> &points)
{
    constexpr qreal maxRadius = 14;
    const qsizetype n = points.size();
    bool started = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF &prev = points[(i + n - 1) % n];
        const QPointF &cur = points[i];
        const QPointF &next = points[(i + 1) % n];
        const QPointF d = cur - prev;
        const QPointF e = next - cur;
        const qreal l1 = std::hypot(d.x(), d.y());
        const qreal l2 = std::hypot(e.x(), e.y());
        // Guards the divisions by l1 and l2 below against coinciding points.
        if (l1 < 0.01 || l2 < 0.01)
            continue;
        // At most half the shorter side, so the curves at both ends of a side cannot overlap:
        // sides of 20 and 100 give a radius of 10, longer ones stop at 14.
        const qreal radius = std::min(std::min(l1, l2) / 2, maxRadius);
        const QPointF a = cur - d / l1 * radius;
        const QPointF b = cur + e / l2 * radius;
        if (!started)
            path.moveTo(a);
        else
            path.lineTo(a);
        path.quadTo(cur, b);
        started = true;
    }
    // Closing draws the last straight side back to where the first corner's curve began.
    if (started)
        path.closeSubpath();
}

} // namespace today_capacity_hull

void TodayCapacityHullPainter::paint(QPainter &painter, const QSizeF &size) const
{
    Q_UNUSED(size)
    if (cells.isEmpty())
        return;
    const auto hull = today_capacity_hull::buildTodayCapacityHullPath(cells, rowHeight);
    if (!hull)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath filled = hull->path;
    // Holes run against the outer loop, so their winding cancels to 0: an empty cell ringed by
    // eight members stays unfilled.
    filled.setFillRule(Qt::WindingFill);
    QColor fill = color;
    fill.setAlphaF(dark ? 0.10f : 0.07f);
    painter.fillPath(filled, fill);
    // A soft glow without a blur pass: a few wide, faint strokes, widest first.
    const qreal glowAlpha = dark ? 0.35 : 0.22;
    constexpr std::array<std::pair<qreal, qreal>, 4> glow{
        {{15, 0.12}, {11, 0.2}, {7, 0.3}, {3, 0.45}}};
    // The strokes overlap, so the glow grows stronger towards the line. In dark mode the widest
    // has an alpha of 0.35 * 0.12 = 0.042, the narrowest about 0.16.
    for (const auto &[width, share] : glow) {
        QColor c = color;
        c.setAlphaF(float(glowAlpha * share));
        painter.strokePath(hull->path, QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    QColor line = color;
    line.setAlphaF(dark ? 0.90f : 0.75f);
    painter.strokePath(hull->path, QPen(line, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

bool TodayCapacityHullPainter::shouldRepaint(const TodayCapacityHullPainter &old) const
{
    if (old.rowHeight != rowHeight || old.color != color || old.dark != dark)
        return true;
    if (old.cells.size() != cells.size())
        return true;
    // Compared as a set, so a mere change of order causes no repaint.
    const QSet<QString> oldCells(old.cells.begin(), old.cells.end());
    for (const QString &cell : cells)
        if (!oldCells.contains(cell))
            return true;
    return false;
}

TodayCapacityHull::TodayCapacityHull(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TodayCapacityHull::setInputs(const QStringList &cells, qreal rowHeight, const QColor &color,
                                  bool dark)
{
    TodayCapacityHullPainter next{cells, rowHeight, color, dark};
    // Has to be asked before the move below replaces the old inputs.
    const bool repaint = next.shouldRepaint(_painter);
    _painter = std::move(next);
    if (repaint)
        update();
}

void TodayCapacityHull::setOrigin(const QPointF &origin)
{
    if (origin == _origin)
        return;
    _origin = origin;
    update();
}

void TodayCapacityHull::paintEvent(QPaintEvent *)
{
    ++_paintCount;
    QPainter painter(this);
    painter.translate(_origin);
    _painter.paint(painter, size());
}
