/*
 * Builds and paints a goal's statistics as a scrolling column, making its widgets afresh instead
 * of updating them in place. The constructor creates the scroll area, subscribes to node changes
 * and runs _rebuild(), which the subscription and a change of look run again. _rebuild() reads the
 * goal and its descendants from the board, has progress and burn-up worked out, turns them into
 * ZoomGoalStats and lays out widgets from that result. Tiles, legend items and the headline paint
 * values given once at construction, so new figures need new widgets.
 */
#include "zoom/zoom_goal_stats_sidebar.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "framing/ui_section_header.h"
#include "framing/ui_wrap_layout.h"
#include "icons/icon_view.h"
#include "insights/goal_burnup.h"
#include "statistics/stat_text.h"
#include "zoom/zoom_goal_burnup_chart.h"
#include "zoom/zoom_goal_burnup_painter.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal tileRatio = 1.75;

// The big percentage and the status after it, on one text baseline.
class HeadlineRow : public KitWidget
{
public:
    HeadlineRow(const QString &percent, const QString &status, const QColor &statusColor)
        : _percent(percent)
        , _status(status)
        , _statusColor(statusColor)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The 80 beyond the percentage asks for the gap of 10 and 70 of status text; a longer status
    // is elided in paintEvent().
    QSize sizeHint() const override
    {
        const QFontMetricsF big(look().font(30, 800));
        return QSize(int(std::ceil(big.horizontalAdvance(_percent))) + 80,
                     int(std::ceil(big.height())));
    }
    // No minimum width, so a long status cannot push the column beyond its fixed width.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont bigFont = look().font(30, 800);
        const QFontMetricsF big(bigFont);
        painter.setFont(bigFont);
        painter.setPen(look().onSurface);
        painter.drawText(QPointF(0, big.ascent()), _percent);
        const QFont smallFont = look().font(12, 600);
        // Both texts are drawn at the big font's ascent, which puts the small status on the
        // number's baseline; 10 is the gap between them.
        const qreal left = big.horizontalAdvance(_percent) + 10;
        painter.setFont(smallFont);
        painter.setPen(_statusColor);
        painter.drawText(QPointF(left, big.ascent()),
                         QFontMetricsF(smallFont).elidedText(_status, Qt::ElideRight,
                                                             std::max(0.0, width() - left)));
    }

private:
    QString _percent;
    QString _status;
    QColor _statusColor;
};

} // namespace

ZoomGoalStatTile::ZoomGoalStatTile(const QString &label, const QString &value,
                                   const QString &caption, std::optional<QColor> valueColor,
                                   QWidget *parent)
    : KitWidget(parent)
    , _label(label)
    , _value(value)
    , _caption(caption)
    , _valueColor(valueColor)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize ZoomGoalStatTile::sizeHint() const
{
    // 138 is about what each of two tiles gets in the column: 320 less the margins 1, 18 and 18
    // and the gap of 8 leaves 275, or 137.5 apiece.
    return QSize(138, heightForWidth(138));
}

QSize ZoomGoalStatTile::minimumSizeHint() const
{
    // Lets the grid shrink the tiles freely; paintEvent() then elides their texts.
    return QSize(0, 0);
}

int ZoomGoalStatTile::heightForWidth(int width) const
{
    // Rounds to the nearest pixel: 138 / 1.75 is 78.86, so 79.
    return int(std::lround(width / tileRatio));
}

void ZoomGoalStatTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    paintFrame(painter, QRectF(rect()), 10, kit_look::withAlpha(kit.card, 0.6), kit.divider);
    const qreal textWidth = width() - 20;
    qreal y = 8;
    // Draws one line of text and moves y below it, so the order of the three calls is the order
    // from top to bottom. The ascent is added because drawText() takes the baseline, not the top
    // edge.
    const auto line = [&](const QString &text, const QFont &font, const QColor &colour) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QPointF(10, y + metrics.ascent()),
                         metrics.elidedText(text, Qt::ElideRight, std::max(0.0, textWidth)));
        y += metrics.height() + 2;
    };
    line(_label, kit.font(11, 600), kit.muted);
    line(_value, kit.font(17, 700), _valueColor.value_or(kit.onSurface));
    line(_caption, kit.font(10.5, 400), kit.muted);
}

ZoomGoalLegendItem::ZoomGoalLegendItem(const QString &label, const QColor &color, bool dashed,
                                       QWidget *parent)
    : KitWidget(parent)
    , _label(label)
    , _color(color)
    , _dashed(dashed)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ZoomGoalLegendItem::sizeHint() const
{
    // 16 for the swatch, 5 for the gap, then the label; paintEvent() starts the label at 21 and
    // has to keep to the same sum.
    const QFontMetricsF metrics(look().font(11, 400));
    return QSize(int(std::ceil(16 + 5 + metrics.horizontalAdvance(_label))),
                 int(std::ceil(metrics.height())));
}

void ZoomGoalLegendItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal middle = height() / 2.0;
    // A dashed swatch is three bars of 4 at x 0, 6 and 12, ending at 16 like the solid one, which
    // is drawn in a single step.
    for (qreal x = 0; x < 16; x += _dashed ? 6 : 16)
        painter.fillRect(QRectF(x, middle - 1, _dashed ? 4 : 16, 2), _color);
    const QFont font = look().font(11, 400);
    painter.setFont(font);
    painter.setPen(look().muted);
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(21, (height() - metrics.height()) / 2 + metrics.ascent()), _label);
}

ZoomGoalStatsSidebar::ZoomGoalStatsSidebar(BoardStore &board, const Node &node, QWidget *parent)
    : KitWidget(parent)
    , _board(board)
    , _goalId(node.id)
{
    setFixedWidth(columnWidth);
    auto *outer = new QVBoxLayout(this);
    // The free pixel on the left is where paintEvent() draws the divider.
    outer->setContentsMargins(1, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // _rebuild() finds the scroll area by this name, so the two strings must stay equal.
    scroll->setObjectName(QStringLiteral("goalStatsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the tint from paintEvent() show through behind the content.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // Comes after the scroll area is made, since _rebuild() needs it.
    StateStore::subscribe(board, this, StateAspect::Nodes, [this] { _rebuild(); });
    _rebuild();
}

void ZoomGoalStatsSidebar::_rebuild()
{
    auto *scroll = findChild<QScrollArea *>(QStringLiteral("goalStatsScroll"));
    _content = new QWidget;
    _content->setAutoFillBackground(false);
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(18, 20, 18, 24);
    _column->setSpacing(0);
    // Cleared before the goal is looked up: if the goal has gone, stats() and chart() must not
    // keep old figures or a chart that is deleted with the former content.
    _chart = nullptr;
    _stats = {};
    const NodePtr goal = _board.findNodeById(_goalId);
    if (goal) {
        const KitLook &kit = look();
        // The board hands out pointers, while computeGoalBurnup() is given plain nodes, so each
        // descendant is copied.
        QList<Node> descendants;
        for (const NodePtr &node : _board.getSubtaskDescendants(_goalId))
            descendants.append(*node);
        const GoalProgress progress = _board.getGoalProgress(*goal);
        const GoalBurnup burnup = goal_burnup::computeGoalBurnup(*goal, descendants);
        _stats = zoom_goal_stats::statsOf(*goal, progress, burnup, descendants.size(), kit);

        _column->addWidget(
            new UiSectionHeader(kit.text(QStringLiteral("goal_stats_title")), kit.muted));
        _column->addWidget(new HeadlineRow(_stats.percent, _stats.status, _stats.statusColor));
        _column->addSpacing(12);
        _chart = new ZoomGoalBurnupChart(burnup, progress.behind);
        _column->addWidget(_chart);
        _column->addSpacing(8);
        auto *legend = new UiWrapLayout(12, 4);
        for (const ZoomGoalLegendParts &entry : std::as_const(_stats.legend))
            legend->addWidget(new ZoomGoalLegendItem(entry.label, entry.color, entry.dashed));
        _column->addLayout(legend);
        if (_stats.noHistoryNote) {
            _column->addSpacing(8);
            _column->addWidget(new StatText(kit.text(QStringLiteral("goal_chart_no_history")),
                                            {.size = 11, .color = kit.muted, .wrap = true}));
        }
        _column->addSpacing(20);
        _column->addWidget(
            new UiSectionHeader(kit.text(QStringLiteral("goal_stats_facts")), kit.muted));
        auto *grid = new QGridLayout;
        grid->setSpacing(8);
        for (qsizetype i = 0; i < _stats.tiles.size(); ++i) {
            const ZoomGoalStatTileParts &tile = _stats.tiles.at(i);
            // Fills the grid row by row, two to a row: tile 3 goes to row 1, column 1.
            grid->addWidget(
                new ZoomGoalStatTile(tile.label, tile.value, tile.caption, tile.valueColor),
                int(i / 2), int(i % 2));
        }
        _column->addLayout(grid);
        if (!_stats.recent.isEmpty()) {
            _column->addSpacing(20);
            _column->addWidget(
                new UiSectionHeader(kit.text(QStringLiteral("goal_stats_recent")), kit.muted));
            for (const ZoomGoalRecentRow &recent : std::as_const(_stats.recent)) {
                auto *row = new QHBoxLayout;
                row->setContentsMargins(0, 4, 0, 4);
                row->setSpacing(8);
                row->addWidget(new IconView(Icon::Check, 14, kit.success));
                // Stretch 1 gives the title the spare width, which pushes the date to the right
                // edge.
                row->addWidget(new StatText(recent.title, {.size = 12.5, .color = kit.onSurface}),
                               1);
                row->addWidget(new StatText(recent.date, {.size = 11, .color = kit.muted}));
                _column->addLayout(row);
            }
        }
    }
    // Takes up the spare height, so the sections stay together at the top when they are shorter
    // than the viewport. Without a goal it is all the column holds.
    _column->addStretch(1);
    scroll->setWidget(_content); // the former content goes with it
}

void ZoomGoalStatsSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const KitLook &kit = look();
    painter.fillRect(rect(), kit_look::withAlpha(kit.card, kit.dark ? 0.35 : 0.5));
    painter.fillRect(QRect(0, 0, 1, height()), kit.divider);
}
