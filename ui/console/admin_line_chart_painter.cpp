/*
 * Turns days and series into a picture using a few pure geometry functions. plotOf derives the
 * plot area from the size, niceMax picks the top of the scale from the largest value, and xOf and
 * yOf map a day and a value into that area. The line chart widget uses plotOf and xOf too, for hit
 * testing and placing its tooltip, so a change to them moves both together. Within paint the order
 * is the stacking: grid and labels first, then the hover line, then the series with their markers.
 */
#include "console/admin_line_chart_painter.h"

#include "look/kit_look.h"
#include "time/date_utils.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

AdminLineChartPainter::Plot AdminLineChartPainter::plotOf(const QSizeF &size)
{
    Plot plot;
    // At least 1 in each direction, so a tiny widget never yields a zero or negative plot to
    // divide by. A height of 220 gives 220 - 22 - 6 = 192, with the zero line at 198.
    plot.width = std::max(size.width() - leftGutter - rightRoom, 1.0);
    plot.height = std::max(size.height() - bottomBand - topInset, 1.0);
    plot.bottom = topInset + plot.height;
    return plot;
}

// Rounds a quarter of the largest value up to a step of 1, 2, 5 or 10 times a power of ten and
// returns four steps. For 130 the quarter is 32.5, the power 10 and the ratio 3.25, so the factor
// is 5 and the top 200. Values up to 4 give 4, which keeps the labels whole and the top above
// zero.
qint64 AdminLineChartPainter::niceMax(qint64 largest)
{
    if (largest <= 4)
        return 4;
    const double quarter = double(largest) / 4;
    double power = std::pow(10.0, std::floor(std::log10(quarter)));
    // log10 may land a hair above a power of ten for a value just below it.
    if (power > quarter)
        power /= 10;
    const double ratio = quarter / power;
    const int factor = ratio <= 1 ? 1 : ratio <= 2 ? 2 : ratio <= 5 ? 5 : 10;
    return qint64(std::llround(4 * factor * power));
}

qreal AdminLineChartPainter::xOf(qsizetype i, qsizetype n, const Plot &plot)
{
    if (n <= 1)
        return leftGutter + plot.width / 2;
    // n days span n - 1 gaps, so the first lies on the left gutter and the last at the plot's
    // right end; one day would divide by zero and is handled above.
    return leftGutter + plot.width * qreal(i) / qreal(n - 1);
}

// The top must not be zero; niceMax guarantees at least 4.
qreal AdminLineChartPainter::yOf(qint64 value, qint64 top, const Plot &plot)
{
    return plot.bottom - double(value) / double(top) * plot.height;
}

QStringList AdminLineChartPainter::axisLabels(qint64 top, const QString &suffix)
{
    QStringList labels;
    for (int i = 0; i <= 4; ++i)
        labels.append(QString::number(qint64(std::llround(double(i) * double(top) / 4))) + suffix);
    return labels;
}

QList<qsizetype> AdminLineChartPainter::labelledDays(qsizetype n)
{
    // Short runs are listed separately so no day is labelled twice. For 30 days the result is 0,
    // 15 and 29.
    if (n >= 3)
        return {0, n / 2, n - 1};
    if (n == 2)
        return {0, 1};
    if (n == 1)
        return {0};
    return {};
}

QString AdminLineChartPainter::dateLabel(const QDateTime &day, const Translator &texts)
{
    return date_utils::formatDateLabel(day.date(), texts.isGerman());
}

qint64 AdminLineChartPainter::largestValue() const
{
    qint64 largest = 0;
    for (const AdminChartSeries &line : series) {
        for (qint64 value : line.values)
            largest = std::max(largest, value);
    }
    return largest;
}

void AdminLineChartPainter::_label(QPainter &painter, const QString &text, const QPointF &anchor,
                                   Qt::Alignment alignment) const
{
    QFont font(fontFamily.isEmpty() ? QFont().family() : fontFamily);
    font.setPixelSize(10);
    const QFontMetricsF metrics(font);
    qreal x = anchor.x();
    const qreal width = metrics.horizontalAdvance(text);
    if (alignment & Qt::AlignRight)
        x -= width;
    else if (alignment & Qt::AlignHCenter)
        x -= width / 2;
    painter.setFont(font);
    painter.setPen(mutedColor);
    // drawText expects the baseline, not the centre. With a height of 12 and an ascent of 9, an
    // anchor at 100 puts the baseline at 103 and the text between 94 and 106.
    painter.drawText(QPointF(x, anchor.y() - metrics.height() / 2 + metrics.ascent()), text);
}

void AdminLineChartPainter::paint(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Plot plot = plotOf(size);
    const qint64 top = niceMax(largestValue());
    const qreal right = std::max(size.width(), leftGutter + plot.width);

    const QStringList labels = axisLabels(top, valueSuffix);
    for (int i = 0; i <= 4; ++i) {
        const qreal y = plot.bottom - plot.height * i / 4;
        painter.setPen(QPen(kit_look::withAlpha(gridColor, 0.6), 1));
        painter.drawLine(QPointF(leftGutter, y), QPointF(right, y));
        _label(painter, labels.at(i), QPointF(labelEnd, y), Qt::AlignRight);
    }
    const qsizetype n = days.size();
    // Without days the grid and its value labels remain; the early return needs its own restore to
    // match the save.
    if (n == 0) {
        painter.restore();
        return;
    }

    const qreal dateY = size.height() - 9;
    for (qsizetype i : labelledDays(n)) {
        // The outer labels are aligned inwards so they do not stick out past the first and last
        // day; a single day keeps its label centred.
        Qt::Alignment alignment = Qt::AlignHCenter;
        if (n >= 2 && i == 0)
            alignment = Qt::AlignLeft;
        else if (n >= 2 && i == n - 1)
            alignment = Qt::AlignRight;
        _label(painter, dateLabel(days.at(i), texts), QPointF(xOf(i, n, plot), dateY), alignment);
    }

    if (hoverIndex && *hoverIndex >= 0 && *hoverIndex < n) {
        const qreal x = xOf(*hoverIndex, n, plot);
        painter.setPen(QPen(kit_look::withAlpha(mutedColor, 0.5), 1));
        painter.drawLine(QPointF(x, topInset), QPointF(x, plot.bottom));
    }

    for (const AdminChartSeries &line : series) {
        // A series may be shorter or longer than the days. Extra values are dropped, and as x
        // still uses n, 5 values over 7 days end at the fifth day.
        const qsizetype count = std::min(n, line.values.size());
        if (count == 0)
            continue;
        QPainterPath path;
        path.moveTo(xOf(0, n, plot), yOf(line.values.at(0), top, plot));
        for (qsizetype i = 1; i < count; ++i)
            path.lineTo(xOf(i, n, plot), yOf(line.values.at(i), top, plot));
        painter.setPen(QPen(line.color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        if (count == 1) {
            // A line through one point draws nothing: the single day shows as a dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(line.color);
            painter.drawEllipse(path.currentPosition(), 3, 3);
        } else {
            painter.drawPath(path);
        }
        // Bounded by count, not n: a series without a value on the hovered day gets no marker,
        // though the hover line is drawn.
        if (hoverIndex && *hoverIndex >= 0 && *hoverIndex < count) {
            const QPointF point(xOf(*hoverIndex, n, plot),
                                yOf(line.values.at(*hoverIndex), top, plot));
            painter.setPen(Qt::NoPen);
            // The larger disc in the card's colour leaves a ring of 2 pixels around the marker,
            // setting it off from the line beneath.
            painter.setBrush(cardColor);
            painter.drawEllipse(point, 6, 6);
            painter.setBrush(line.color);
            painter.drawEllipse(point, 4, 4);
        }
    }
    painter.restore();
}
