#pragma once

#include "insights/goal_burnup.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// Paints a goal's burn-up: grid, target pace, today, the actual line with its area, the forecast
// and the read-out of a hovered day. Days are local calendar days, so a window across a
// daylight-saving change counts every date once.
class ZoomGoalBurnupPainter
{
public:
    struct Inputs
    {
        GoalBurnup burnup;
        QColor lineColor;
        QColor mutedColor;
        QColor gridColor;
        QColor labelColor;
        QColor cardColor;
        QColor readoutColor;
        QString startLabel;
        QString endLabel;
        QString todayLabel;
        QStringList percentLabels; // at 0, 50 and 100 %
        std::optional<QDate> hoveredDay;
        std::optional<double> hoveredValue;
        QString hoverText;
        QFont labelFont;
        QFont hoverFont;
    };

    static constexpr qreal leftEdge = 36;
    static constexpr qreal rightGap = 10;
    static constexpr qreal topEdge = 22;
    static constexpr qreal bottomGap = 20;

    // The plot area of a canvas; none when the canvas is too small to hold one.
    struct Frame
    {
        qreal right = 0;
        qreal bottom = 0;
        qreal plotWidth() const { return right - leftEdge; }
        qreal plotHeight() const { return bottom - topEdge; }
    };
    static std::optional<Frame> frameOf(const QSizeF &size);

    // Where a day and a fraction lie in the frame.
    static qreal xOf(const GoalBurnup &burnup, const Frame &frame, const QDate &day);
    static qreal yOf(const Frame &frame, double fraction);

    // The fraction done on a day: a step through the history, else the straight line between
    // the start and the current value.
    static double valueAt(const GoalBurnup &burnup, const QDate &day);
    // The day under a pointer at x in a chart of the given width.
    static QDate dayAt(const GoalBurnup &burnup, qreal x, qreal width);

    explicit ZoomGoalBurnupPainter(Inputs inputs);
    void paint(QPainter &painter, const QSizeF &size) const;

    enum TextPlacement {
        topLeft = 0,
        alignRight = 1,
        centerX = 2,
        centerY = 4,
    };

private:
    // A dashed straight segment: 4 px dashes, 3 px gaps, the last one cut at the end.
    static void _dashed(QPainter &painter, const QPointF &from, const QPointF &to);
    // One label in the painter's font and pen; clampLeft and clampRight keep it within bounds.
    static void _text(QPainter &painter, const QString &text, const QPointF &at, int placement,
                      std::optional<qreal> clampLeft = std::nullopt,
                      std::optional<qreal> clampRight = std::nullopt);
    void _paintActual(QPainter &painter, const Frame &frame) const;
    void _paintForecast(QPainter &painter, const Frame &frame) const;
    void _paintReadout(QPainter &painter, const Frame &frame) const;

    Inputs _in;
};
