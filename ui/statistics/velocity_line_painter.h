#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// The weekly ratios as a line over guides at 0, 50 and 100 %, scaled up to 125 %: dots with
// their percentage above, week labels below, and no line across a week without data.
class VelocityLinePainter
{
public:
    // Where things go on a canvas; texts are placed by an anchor, their extent measured when
    // painted.
    struct Guide
    {
        qreal y = 0;
        QString label; // its right edge 6 left of the plot, centred on the line
    };
    struct Label
    {
        qsizetype index = 0;
        QPointF anchor; // week labels: centre of the top edge; values: centre of the bottom edge
        QString text;
    };
    struct Layout
    {
        QList<Guide> guides;
        QList<QLineF> segments;
        QList<QPointF> dots;
        QList<Label> weekLabels;
        QList<Label> valueLabels;
        bool isEmpty() const { return guides.isEmpty(); }
    };

    static constexpr qreal plotLeft = 34;
    static constexpr qreal bottomBand = 20;
    static constexpr qreal topMargin = 14;
    static constexpr qreal dotRadius = 3.5;

    QList<std::optional<double>> values; // oldest week first
    QStringList labels;
    QColor lineColor;
    QColor gridColor;
    QColor labelColor;
    QColor valueColor;

    Layout layout(const QSizeF &size) const;
    void paint(QPainter &painter, const QSizeF &size) const;
    // By content: a painter with the same values, labels and colours draws the same.
    bool shouldRepaint(const VelocityLinePainter &old) const { return !(*this == old); }
    bool operator==(const VelocityLinePainter &) const = default;
};
