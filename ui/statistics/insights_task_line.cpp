/*
 * Draws the clickable rows of a card and reports a click through a callback. The base widget keeps
 * the callback, paints the hover fill and the focus frame and runs the callback on a tap; the row
 * built on it measures its texts for the layout and paints them over that highlight. Measuring and
 * painting repeat the same font sizes, insets and gap, so a change to one has to be made in the
 * other.
 */
#include "statistics/insights_task_line.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal insetX = 4;
constexpr qreal insetY = 5;
constexpr qreal taskLineGap = 10;
} // namespace

InsightsTappable::InsightsTappable(std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent)
    , _onTap(std::move(onTap))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTappable(true);
}

void InsightsTappable::paintHighlight(QPainter &painter) const
{
    if (isHovered())
        paintFrame(painter, QRectF(rect()), 8, kit_look::withAlpha(look().muted, 0.1),
                   Qt::transparent);
    if (hasFocus())
        paintFocusFrame(painter, QRectF(rect()), 8);
}

void InsightsTappable::tapped(const QPointF &)
{
    // Calling an empty std::function throws, so an entry without an action ignores the tap.
    if (_onTap)
        _onTap();
}

InsightsTaskLine::InsightsTaskLine(const QString &title, const QString &subtitle,
                                   const QString &trailing, const QColor &trailingColor,
                                   std::function<void()> onTap, QWidget *parent)
    : InsightsTappable(std::move(onTap), parent)
    , _title(title)
    , _subtitle(subtitle)
    , _trailing(trailing)
    , _trailingColor(trailingColor)
{}

QSize InsightsTaskLine::sizeHint() const
{
    // The subtitle counts for the height but not for the width: a long one is cut with an ellipsis
    // instead of widening the row.
    const QFontMetricsF title(look().font(12.5, 500));
    const QFontMetricsF subtitle(look().font(11, 400));
    const QFontMetricsF trailing(look().font(12, 600));
    const qreal column = title.height() + (_subtitle.isEmpty() ? 0 : subtitle.height());
    return QSize(int(std::ceil(2 * insetX + title.horizontalAdvance(_title) + taskLineGap +
                               trailing.horizontalAdvance(_trailing))),
                 int(std::ceil(2 * insetY + std::max(column, trailing.height()))));
}

QSize InsightsTaskLine::minimumSizeHint() const
{
    // Width zero lets a layout squeeze the row below the width of its texts, which paintEvent then
    // shortens. The height is kept.
    return QSize(0, sizeHint().height());
}

void InsightsTaskLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    paintHighlight(painter);

    const QFont trailingFont = kit.font(12, 600);
    const QFontMetricsF trailing(trailingFont);
    const qreal trailingWidth = trailing.horizontalAdvance(_trailing);
    const qreal right = width() - insetX;
    painter.setFont(trailingFont);
    painter.setPen(_trailingColor);
    // drawText takes the baseline, hence the ascent added to the top of the centred text.
    painter.drawText(
        QPointF(right - trailingWidth, (height() - trailing.height()) / 2 + trailing.ascent()),
        _trailing);

    // The trailing text keeps its full width and the left column gets the rest. In a row 200 wide
    // with a trailing text of 40 that is 196 - 40 - 10 - 4 = 142; a narrower row stops at zero.
    const qreal textWidth = std::max(0.0, right - trailingWidth - taskLineGap - insetX);
    const QFont titleFont = kit.font(12.5, 500);
    const QFontMetricsF title(titleFont);
    const QFont subtitleFont = kit.font(11, 400);
    const QFontMetricsF subtitle(subtitleFont);
    const qreal column = title.height() + (_subtitle.isEmpty() ? 0 : subtitle.height());
    qreal y = (height() - column) / 2;
    painter.setFont(titleFont);
    painter.setPen(kit.onSurface);
    painter.drawText(QPointF(insetX, y + title.ascent()),
                     title.elidedText(_title, Qt::ElideRight, textWidth));
    if (!_subtitle.isEmpty()) {
        y += title.height();
        painter.setFont(subtitleFont);
        painter.setPen(kit.muted);
        painter.drawText(QPointF(insetX, y + subtitle.ascent()),
                         subtitle.elidedText(_subtitle, Qt::ElideRight, textWidth));
    }
}
