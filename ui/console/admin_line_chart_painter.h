#pragma once

#include "console/admin_chart_series.h"
#include "translator.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// Paints the admin line chart in one pass: five grid lines with their values on the left, date
// labels below, the hovered day's line, the series in list order and the hovered markers. The
// scale always starts at 0 and rounds its top up to 4 × 1, 2, 5 or 10 × a power of ten.
// Lengths are logical pixels.
class AdminLineChartPainter
{
public:
    static constexpr qreal leftGutter = 36; // the plot starts here
    static constexpr qreal labelEnd = 28;   // the value labels end here
    static constexpr qreal topInset = 6;    // the highest grid line
    static constexpr qreal bottomBand = 22; // the date labels' room
    // The last day lies this far inside the right edge, so its marker shows whole; the grid
    // lines still run to the edge.
    static constexpr qreal rightRoom = 6;

    struct Plot
    {
        qreal width = 1;
        qreal height = 1;
        qreal bottom = 7; // the zero line
    };
    static Plot plotOf(const QSizeF &size);

    // The top of the scale for a largest value.
    static qint64 niceMax(qint64 largest);
    // The x of day i of n; a single day lies in the middle.
    static qreal xOf(qsizetype i, qsizetype n, const Plot &plot);
    static qreal yOf(qint64 value, qint64 top, const Plot &plot);
    // The five grid lines' labels from the bottom up: 0, top/4, top/2, 3·top/4, top, each with
    // the suffix ("500 €": a plain whole number, no grouping).
    static QStringList axisLabels(qint64 top, const QString &suffix);
    // The days that carry a date label: first, middle and last.
    static QList<qsizetype> labelledDays(qsizetype n);
    // "5. Mär" / "5. Mar" of the day as written.
    static QString dateLabel(const QDateTime &day, const Translator &texts);

    QList<QDateTime> days;
    QList<AdminChartSeries> series;
    std::optional<qsizetype> hoverIndex;
    QString valueSuffix;
    QColor gridColor;
    QColor mutedColor;
    QColor cardColor;
    QString fontFamily;
    Translator texts = Translator::english();

    // The largest value of every series (beyond the days too), at least 0.
    qint64 largestValue() const;
    void paint(QPainter &painter, const QSizeF &size) const;
    // By content: the same days, series, hovered day, colours, font, language and suffix paint
    // the same picture.
    bool shouldRepaint(const AdminLineChartPainter &old) const { return !(*this == old); }
    bool operator==(const AdminLineChartPainter &) const = default;

private:
    // One axis label, size 10 in the muted colour: left-aligned at the anchor, right-aligned
    // ending there, or centred on it; vertically centred on the anchor's y.
    void _label(QPainter &painter, const QString &text, const QPointF &anchor,
                Qt::Alignment alignment) const;
};
