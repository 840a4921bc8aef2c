/*
 * Turns weekly ratios into a line chart in two steps: layout computes guides, segments, dots and
 * text anchors from the size alone, and paint measures the texts and draws the result. An empty
 * layout means there is nothing to draw.
 */
#include "statistics/velocity_line_painter.h"

#include "statistics/insights_parts.h"
#include "statistics/velocity_parts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

QFont velocityChartFont(int weight)
{
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

VelocityLinePainter::Layout VelocityLinePainter::layout(const QSizeF &size) const
{
    Layout layout;
    const qreal plotWidth = size.width() - plotLeft;
    const qreal plotHeight = size.height() - bottomBand - topMargin;
    // Without values or room for a plot the layout stays empty, guides included, and paint stops
    // early.
    if (plotWidth <= 0 || plotHeight <= 0 || values.isEmpty())
        return layout;
    // Canvas y grows downwards, so larger ratios get a smaller y. With a top of 1.25 and a plot
    // 126 high, a ratio of 1.0 lies at 14 + 126 - 100.8 = 39.2.
    const auto yOf = [plotHeight](double value) {
        return topMargin + plotHeight - (value / velocity_parts::chartTop) * plotHeight;
    };
    for (double guide : {0.0, 0.5, 1.0})
        layout.guides.append(
            {yOf(guide), QString::number(insights_parts::percentOf(guide)) + QStringLiteral(" %")});

    const qsizetype count = values.size();
    // The weeks span the plot from edge to edge: twelve weeks over a width of 220 stand 20 apart.
    // A single week goes to the middle, which also avoids a division by zero.
    const auto xOf = [count, plotWidth](qsizetype i) {
        return count <= 1 ? plotLeft + plotWidth / 2
                          : plotLeft + double(i) * plotWidth / double(count - 1);
    };
    std::optional<QPointF> previous;
    for (qsizetype i = 0; i < count; ++i) {
        const qreal x = xOf(i);
        // From seven weeks on only every second one is labelled: 0, 2, 4, 6, 8 and 10 of twelve. A
        // missing label gives an empty text.
        if (count < 7 || i % 2 == 0)
            layout.weekLabels.append({i, QPointF(x, size.height() - 15), labels.value(i)});
        const std::optional<double> &value = values.at(i);
        if (!value) {
            // Forgetting the last dot breaks the line here; the next week with a value starts a
            // new one.
            previous.reset();
            continue;
        }
        // Only the position is capped at the chart's top. The label below takes the full ratio.
        const QPointF dot(x, yOf(std::min(*value, velocity_parts::chartTop)));
        if (previous)
            layout.segments.append(QLineF(*previous, dot));
        layout.dots.append(dot);
        layout.valueLabels.append(
            {i, QPointF(x, dot.y() - 5), QString::number(insights_parts::percentOf(*value))});
        previous = dot;
    }
    return layout;
}

void VelocityLinePainter::paint(QPainter &painter, const QSizeF &size) const
{
    // The last week's point lies on the plot's right edge: room beside it keeps its dot and
    // value inside the widget, while the guide lines still run to the edge.
    constexpr qreal velocityChartRightRoom = 14;
    const Layout shape = layout(QSizeF(size.width() - velocityChartRightRoom, size.height()));
    if (shape.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = velocityChartFont(400);
    const QFontMetricsF label(labelFont);
    painter.setFont(labelFont);
    for (const Guide &guide : shape.guides) {
        painter.setPen(QPen(gridColor, 1));
        painter.drawLine(QPointF(plotLeft, guide.y), QPointF(size.width(), guide.y));
        painter.setPen(labelColor);
        const qreal width = label.horizontalAdvance(guide.label);
        painter.drawText(
            QPointF(plotLeft - 6 - width, guide.y - label.height() / 2 + label.ascent()),
            guide.label);
    }
    // Font and pen are still those the guide loop set last.
    for (const Label &week : shape.weekLabels)
        painter.drawText(QPointF(week.anchor.x() - label.horizontalAdvance(week.text) / 2,
                                 week.anchor.y() + label.ascent()),
                         week.text);
    QPen line(lineColor, 2);
    line.setCapStyle(Qt::RoundCap);
    painter.setPen(line);
    for (const QLineF &segment : shape.segments)
        painter.drawLine(segment);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lineColor);
    for (const QPointF &dot : shape.dots)
        painter.drawEllipse(dot, dotRadius, dotRadius);
    const QFont valueFont = velocityChartFont(600);
    const QFontMetricsF value(valueFont);
    painter.setFont(valueFont);
    painter.setPen(valueColor);
    for (const Label &above : shape.valueLabels) {
        const qreal width = value.horizontalAdvance(above.text);
        // Moves a label left when it would cross the right edge: 30 wide and centred at 290 on a
        // canvas of 300, it starts at 270 instead of 275.
        painter.drawText(QPointF(std::min(above.anchor.x() - width / 2, size.width() - width),
                                 above.anchor.y() - value.descent()),
                         above.text);
    }
    painter.restore();
}
