/*
 * Connects the chart painter and the tooltip to pointer events. The pointer never changes the
 * hovered day here: _report hands it to the owner's onHover, and the chart follows once the owner
 * passes a day back through setHoverIndex or setInputs. Both lead to _apply, which builds a fresh
 * painter from the inputs and the look, compares it with the current one and, if they differ,
 * repaints and updates the tooltip.
 */
#include "console/admin_line_chart.h"

#include "console/admin_chart_tooltip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

AdminLineChart::AdminLineChart(Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _inputs(std::move(inputs))
    , _tooltip(new AdminChartTooltip(this))
{
    setObjectName(QStringLiteral("adminLineChart"));
    // Without tracking, Qt reports moves only while a mouse button is held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _tooltip->hide();
    _apply();
}

void AdminLineChart::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    _apply();
}

void AdminLineChart::setHoverIndex(std::optional<qsizetype> index)
{
    if (index == _inputs.hoverIndex)
        return;
    _inputs.hoverIndex = index;
    _apply();
}

std::optional<qsizetype> AdminLineChart::indexAt(qreal x, qsizetype dayCount, qreal width)
{
    if (dayCount <= 0)
        return std::nullopt;
    if (dayCount == 1)
        return 0;
    // The inverse of the painter's xOf, rounded to the nearest day. For width 442 the plot is 400
    // wide; with 5 days, x 150 gives (150 - 36) / 400 × 4 = 1.14, so day 1. Points in the gutters
    // are clamped to the first or last day.
    const qreal plotWidth = AdminLineChartPainter::plotOf(QSizeF(width, 1)).width;
    const qreal share =
        std::clamp((x - AdminLineChartPainter::leftGutter) / plotWidth, qreal(0), qreal(1));
    return qsizetype(std::lround(share * qreal(dayCount - 1)));
}

qreal AdminLineChart::tooltipLeft(qreal x, qreal width)
{
    if (x + tooltipGap + AdminChartTooltip::cardWidth > width)
        return x - tooltipGap - AdminChartTooltip::cardWidth;
    return x + tooltipGap;
}

void AdminLineChart::_apply()
{
    // Done before the comparison below, because the height is not part of the painter and a change
    // of it alone would be missed.
    if (height() != _inputs.height)
        setFixedHeight(_inputs.height);
    const KitLook &kit = look();
    AdminLineChartPainter painter;
    painter.days = _inputs.days;
    painter.series = _inputs.series;
    painter.hoverIndex = _inputs.hoverIndex;
    painter.valueSuffix = _inputs.valueSuffix;
    painter.gridColor = kit.divider;
    painter.mutedColor = kit.muted;
    painter.cardColor = kit.card;
    painter.fontFamily = kit.fontFamily;
    painter.texts = kit.translator();
    // Leaving here also skips the tooltip, which is fine since its days, series, hovered day and
    // language are all among the compared fields.
    if (!painter.shouldRepaint(_painter))
        return;
    _painter = std::move(painter);
    ++_repaints;
    update();

    const std::optional<qsizetype> &hovered = _inputs.hoverIndex;
    // An index outside the days, for example after a shorter list arrived, counts as no hover; the
    // painter applies the same bounds.
    if (!hovered || *hovered < 0 || *hovered >= _inputs.days.size()) {
        _tooltip->hide();
        return;
    }
    _tooltip->setContent(
        AdminChartTooltip::contentFor(_inputs.days, _inputs.series, *hovered, kit.translator()));
    _placeTooltip();
    _tooltip->show();
    _tooltip->raise();
}

void AdminLineChart::_placeTooltip()
{
    if (!_inputs.hoverIndex || _inputs.days.isEmpty())
        return;
    const AdminLineChartPainter::Plot plot = AdminLineChartPainter::plotOf(QSizeF(size()));
    const qreal x = AdminLineChartPainter::xOf(*_inputs.hoverIndex, _inputs.days.size(), plot);
    _tooltip->placeCard(QPoint(int(std::lround(tooltipLeft(x, width()))), 0));
}

void AdminLineChart::_report(qreal x)
{
    if (_inputs.onHover)
        _inputs.onHover(indexAt(x, _inputs.days.size(), width()));
}

void AdminLineChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    _painter.paint(painter, QSizeF(size()));
}

void AdminLineChart::mouseMoveEvent(QMouseEvent *event)
{
    _report(event->position().x());
    KitWidget::mouseMoveEvent(event);
}

void AdminLineChart::mousePressEvent(QMouseEvent *event)
{
    _report(event->position().x());
    KitWidget::mousePressEvent(event);
}

void AdminLineChart::leaveEvent(QEvent *event)
{
    if (_inputs.onHover)
        _inputs.onHover(std::nullopt);
    KitWidget::leaveEvent(event);
}

void AdminLineChart::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    // The hovered day's x depends on the width, but a resize leaves the painter's fields alone, so
    // the card is moved from here rather than through _apply.
    _placeTooltip();
}

void AdminLineChart::lookChanged()
{
    _apply();
}
