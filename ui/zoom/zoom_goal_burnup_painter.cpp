/*
 * Maps burn-up days and fractions to pixels and draws the chart in layers. frameOf fixes the plot
 * area, and xOf and yOf place each layer in it. dayAt and valueAt go the other way, from a pointer
 * position to a day and its fraction, and are static so that the chart widget can use them without
 * a painter. paint draws grid, labels, target pace and today first, then the actual line and the
 * forecast, and the read-out last so that it lies on top.
 */
#include "zoom/zoom_goal_burnup_painter.h"

#include "look/kit_look.h"
#include "time/local_calendar.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QDate dayOf(const QDateTime &instant)
{
    return local_calendar::dateOf(instant);
}

// Counts steps between days, not days: a window from the 1st to the 31st spans 30, and a one-day
// window spans 0. Callers that divide by it must check for 0.
qint64 spanOf(const GoalBurnup &burnup)
{
    return local_calendar::daysBetween(dayOf(burnup.windowStart), dayOf(burnup.windowEnd));
}

QPen pen(const QColor &colour, qreal width)
{
    QPen line(colour, width);
    // Qt's default square cap adds half the pen width at both ends. At 1.5 px a dash of 4 would
    // grow to 5.5 and the gap of 3 shrink to 1.5.
    line.setCapStyle(Qt::FlatCap);
    return line;
}

} // namespace

// A canvas of 284 by 190 gives right 274 and bottom 170, so the plot is 238 by 148. Anything up to
// 46 wide or 42 high leaves no plot, and paint then draws nothing.
std::optional<ZoomGoalBurnupPainter::Frame> ZoomGoalBurnupPainter::frameOf(const QSizeF &size)
{
    const Frame frame{size.width() - rightGap, size.height() - bottomGap};
    if (frame.plotWidth() <= 0 || frame.plotHeight() <= 0)
        return std::nullopt;
    return frame;
}

// A window without a span puts each day at the left edge, which avoids a division by zero. Day 15
// of 30 in a 238 px plot lies at 36 + 119 = 155. The result is not clamped, so a day outside the
// window falls outside the plot.
qreal ZoomGoalBurnupPainter::xOf(const GoalBurnup &burnup, const Frame &frame, const QDate &day)
{
    const qint64 span = spanOf(burnup);
    if (span <= 0)
        return leftEdge;
    const qint64 days = local_calendar::daysBetween(dayOf(burnup.windowStart), day);
    return leftEdge + frame.plotWidth() * double(days) / double(span);
}

// Zero lies at the bottom and 1 at topEdge; with bottom 170, one half gives 170 - 74 = 96.
// Clamping keeps a projection above 100 % on the top line.
qreal ZoomGoalBurnupPainter::yOf(const Frame &frame, double fraction)
{
    return frame.bottom - frame.plotHeight() * std::clamp(fraction, 0.0, 1.0);
}

double ZoomGoalBurnupPainter::valueAt(const GoalBurnup &burnup, const QDate &day)
{
    const QList<GoalBurnupPoint> &points = burnup.points;
    // Without a subtask history, two points stand for a straight line. From 0.2 to 0.6 over ten
    // days, day five gives 0.4; days outside the points take the nearer end's value. Two points on
    // one day have no slope, so the last one counts.
    if (!burnup.subtaskMode && points.size() == 2) {
        const QDate first = dayOf(points.first().day);
        const qint64 span = local_calendar::daysBetween(first, dayOf(points.last().day));
        if (span < 1)
            return points.last().fraction;
        const double f =
            std::clamp(double(local_calendar::daysBetween(first, day)) / double(span), 0.0, 1.0);
        return points.first().fraction + (points.last().fraction - points.first().fraction) * f;
    }
    // Keeps the fraction of the latest point not after the day, so the points must be in ascending
    // order. Of several points on one day the last one wins, and a day before the first point
    // gives 0.
    double value = 0;
    for (const GoalBurnupPoint &point : points) {
        if (day < dayOf(point.day))
            break;
        value = point.fraction;
    }
    return value;
}

// The inverse of xOf, rounded to the nearest day: x = 155 at width 284 is halfway, so day 15 of a
// span of 30. The margins count as the first or last day, and a chart without plot width gives the
// first.
QDate ZoomGoalBurnupPainter::dayAt(const GoalBurnup &burnup, qreal x, qreal width)
{
    const qreal plot = width - leftEdge - rightGap;
    const qreal f = plot > 0 ? std::clamp((x - leftEdge) / plot, 0.0, 1.0) : 0.0;
    return dayOf(burnup.windowStart).addDays(std::llround(f * double(spanOf(burnup))));
}

ZoomGoalBurnupPainter::ZoomGoalBurnupPainter(Inputs inputs)
    : _in(std::move(inputs))
{}

void ZoomGoalBurnupPainter::_dashed(QPainter &painter, const QPointF &from, const QPointF &to)
{
    constexpr qreal dash = 4;
    constexpr qreal gap = 3;
    const QLineF segment(from, to);
    const qreal length = segment.length();
    if (length <= 0)
        return;
    // Positions are pixels along the segment, turned into fractions for pointAt. A length of 16
    // gives dashes 0 to 4, 7 to 11 and 14 to 16.
    for (qreal at = 0; at < length; at += dash + gap) {
        const qreal end = std::min(at + dash, length);
        painter.drawLine(segment.pointAt(at / length), segment.pointAt(end / length));
    }
}

// The point is the label's top, from which the ascent leads down to the baseline drawText expects.
// alignRight wins over centerX. The right bound is applied last, so a label wider than the bounds
// sticks out on the left.
void ZoomGoalBurnupPainter::_text(QPainter &painter, const QString &text, const QPointF &at,
                                  int placement, std::optional<qreal> clampLeft,
                                  std::optional<qreal> clampRight)
{
    const QFontMetricsF metrics(painter.font());
    const qreal width = metrics.horizontalAdvance(text);
    qreal x = at.x();
    qreal y = at.y();
    if (placement & alignRight)
        x -= width;
    else if (placement & centerX)
        x -= width / 2;
    if (clampLeft)
        x = std::max(x, *clampLeft);
    if (clampRight && x + width > *clampRight)
        x = *clampRight - width;
    if (placement & centerY)
        y -= metrics.height() / 2;
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

void ZoomGoalBurnupPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const std::optional<Frame> frame = frameOf(size);
    if (!frame)
        return;
    const GoalBurnup &burnup = _in.burnup;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        painter.setPen(pen(_in.gridColor, 1));
        painter.drawLine(QPointF(leftEdge, yOf(*frame, f)), QPointF(frame->right, yOf(*frame, f)));
    }

    painter.setFont(_in.labelFont);
    painter.setPen(_in.labelColor);
    const double fractions[] = {0.0, 0.5, 1.0};
    for (qsizetype i = 0; i < std::min<qsizetype>(3, _in.percentLabels.size()); ++i)
        _text(painter, _in.percentLabels.at(i), QPointF(30, yOf(*frame, fractions[i])),
              alignRight | centerY);
    _text(painter, _in.startLabel, QPointF(leftEdge, frame->bottom + 5), topLeft);
    _text(painter, _in.endLabel, QPointF(frame->right, frame->bottom + 5), alignRight);

    // The target pace rises evenly from 0 on the start day to 100 % on the end day, so it needs
    // both; the solid upright marks the end day.
    if (burnup.goalStartDay && burnup.goalEndDay) {
        const qreal startX = xOf(burnup, *frame, dayOf(*burnup.goalStartDay));
        const qreal endX = xOf(burnup, *frame, dayOf(*burnup.goalEndDay));
        painter.setPen(pen(kit_look::withAlpha(_in.mutedColor, 0.7), 1.2));
        _dashed(painter, QPointF(startX, frame->bottom), QPointF(endX, topEdge));
        painter.setPen(pen(kit_look::withAlpha(_in.mutedColor, 0.35), 1));
        painter.drawLine(QPointF(endX, topEdge), QPointF(endX, frame->bottom));
    }

    const QDate today = dayOf(burnup.today);
    // xOf does not clamp, so a today outside the window would be drawn beside the plot. The label
    // sits above the plot and is pushed inwards near either edge.
    if (today >= dayOf(burnup.windowStart) && today <= dayOf(burnup.windowEnd)) {
        const qreal x = xOf(burnup, *frame, today);
        painter.setPen(pen(kit_look::withAlpha(_in.mutedColor, 0.5), 1));
        painter.drawLine(QPointF(x, topEdge), QPointF(x, frame->bottom));
        painter.setPen(_in.labelColor);
        _text(painter, _in.todayLabel, QPointF(x, 6), centerX, leftEdge, frame->right);
    }

    _paintActual(painter, *frame);
    _paintForecast(painter, *frame);
    _paintReadout(painter, *frame);
    painter.restore();
}

void ZoomGoalBurnupPainter::_paintActual(QPainter &painter, const Frame &frame) const
{
    const GoalBurnup &burnup = _in.burnup;
    if (burnup.points.isEmpty())
        return;
    const auto pointOf = [&](const GoalBurnupPoint &p) {
        return QPointF(xOf(burnup, frame, dayOf(p.day)), yOf(frame, p.fraction));
    };
    QPainterPath line(pointOf(burnup.points.first()));
    for (qsizetype i = 1; i < burnup.points.size(); ++i) {
        const QPointF next = pointOf(burnup.points.at(i));
        // An extra corner at the new day with the old fraction makes a step: progress stays level
        // until the day it changed. Without history the points are joined directly.
        if (burnup.subtaskMode)
            line.lineTo(next.x(), yOf(frame, burnup.points.at(i - 1).fraction));
        line.lineTo(next);
    }
    // Copies the open line and closes it along the bottom edge, so the stroke drawn later does not
    // outline the filled area.
    QPainterPath area = line;
    area.lineTo(xOf(burnup, frame, dayOf(burnup.points.last().day)), frame.bottom);
    area.lineTo(xOf(burnup, frame, dayOf(burnup.points.first().day)), frame.bottom);
    area.closeSubpath();
    painter.fillPath(area, kit_look::withAlpha(_in.lineColor, 0.14));

    // A line without subtask history is drawn paler, at 0.6 instead of full opacity.
    QPen stroke(kit_look::withAlpha(_in.lineColor, burnup.subtaskMode ? 1.0 : 0.6), 2);
    stroke.setJoinStyle(Qt::RoundJoin);
    stroke.setCapStyle(Qt::RoundCap);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    painter.setPen(Qt::NoPen);
    painter.setBrush(_in.lineColor);
    painter.drawEllipse(pointOf(burnup.points.last()), 3.5, 3.5);
    painter.setBrush(Qt::NoBrush);
}

void ZoomGoalBurnupPainter::_paintForecast(QPainter &painter, const Frame &frame) const
{
    const GoalBurnup &burnup = _in.burnup;
    const QDate today = dayOf(burnup.today);
    const QDate end = dayOf(burnup.windowEnd);
    // There is no forecast without a positive pace, for a reached goal, or once today is at the
    // window's end, as nothing is left to draw it across.
    if (!burnup.velocityPerWeek || *burnup.velocityPerWeek <= 0 || burnup.progress >= 1 ||
        today >= end)
        return;
    QPointF target;
    // If the goal will not be reached within the window, the line ends at the right edge at the
    // projected fraction. Progress 0.4 at 0.07 a week with 20 days left gives 0.4 + 0.01 * 20 =
    // 0.6. Otherwise it meets the 100 % line on the expected day.
    if (!burnup.eta || dayOf(*burnup.eta) > end) {
        const double projected =
            burnup.progress +
            *burnup.velocityPerWeek / 7 * double(local_calendar::daysBetween(today, end));
        target = QPointF(xOf(burnup, frame, end), yOf(frame, projected));
    } else {
        target = QPointF(xOf(burnup, frame, dayOf(*burnup.eta)), topEdge);
    }
    painter.setPen(pen(kit_look::withAlpha(_in.lineColor, 0.55), 1.5));
    _dashed(painter, QPointF(xOf(burnup, frame, today), yOf(frame, burnup.progress)), target);
}

void ZoomGoalBurnupPainter::_paintReadout(QPainter &painter, const Frame &frame) const
{
    if (!_in.hoveredDay || !_in.hoveredValue)
        return;
    const qreal x = xOf(_in.burnup, frame, *_in.hoveredDay);
    painter.setPen(pen(kit_look::withAlpha(_in.lineColor, 0.5), 1));
    painter.drawLine(QPointF(x, topEdge), QPointF(x, frame.bottom));
    const QPointF dot(x, yOf(frame, *_in.hoveredValue));
    painter.setPen(Qt::NoPen);
    painter.setBrush(_in.lineColor);
    painter.drawEllipse(dot, 4, 4);
    painter.setBrush(_in.cardColor);
    painter.drawEllipse(dot, 2, 2);

    painter.setFont(_in.hoverFont);
    const QFontMetricsF metrics(_in.hoverFont);
    const qreal tw = metrics.horizontalAdvance(_in.hoverText);
    const qreal th = metrics.height();
    // Centres the box on the day, then holds it inside the plot. With text 80 wide the box is 92:
    // at x = 50 it moves from 4 to 36, and at x = 270 from 224 back to 182 when right is 274.
    qreal left = std::max(x - tw / 2 - 6, leftEdge);
    if (left + tw + 12 > frame.right)
        left = frame.right - tw - 12;
    const QRectF box(left, 0, tw + 12, th + 6);
    painter.setPen(pen(_in.gridColor, 1));
    // The opaque card colour hides the today label where the box covers it.
    painter.setBrush(_in.cardColor);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(_in.readoutColor);
    _text(painter, _in.hoverText, QPointF(left + 6, 3), topLeft);
}
