#pragma once

#include "console/admin_chart_series.h"
#include "console/admin_line_chart_painter.h"
#include "look/kit_widget.h"

#include <QDateTime>

#include <functional>
#include <optional>

class AdminChartTooltip;

// Whole numbers of one or more series over a run of days, with the read-out of the hovered day.
// It keeps no hovered day of its own: its owner passes one in and hears every pointer report,
// so two charts can share one day. Colours, font and language follow the kit's look; it repaints
// only when what it paints changed.
class AdminLineChart : public KitWidget
{
    Q_OBJECT

public:
    // Every pointer move, press and drag over the chart reports its day, also an unchanged one;
    // leaving reports none.
    using Hover = std::function<void(std::optional<qsizetype> index)>;

    struct Inputs
    {
        QList<QDateTime> days; // oldest first
        QList<AdminChartSeries> series;
        std::optional<qsizetype> hoverIndex;
        Hover onHover;
        int height = 220;    // with the date labels' band
        QString valueSuffix; // after each value on the left axis: " €" for money
    };

    static constexpr int tooltipGap = 12;

    explicit AdminLineChart(Inputs inputs, QWidget *parent = nullptr);

    const Inputs &inputs() const { return _inputs; }
    void setInputs(Inputs inputs);
    void setHoverIndex(std::optional<qsizetype> index);
    const AdminLineChartPainter &painter() const { return _painter; }
    // Shown while a day within the days is hovered.
    AdminChartTooltip *tooltip() const { return _tooltip; }
    // How often a change asked for a new painting.
    int repaints() const { return _repaints; }

    // The day under a pointer at x of a chart of this width; none without days.
    static std::optional<qsizetype> indexAt(qreal x, qsizetype dayCount, qreal width);
    // The tooltip card's left edge beside the point at x: to the right, or to the left of the
    // point when it would pass the width.
    static qreal tooltipLeft(qreal x, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void lookChanged() override;

private:
    void _apply();
    void _placeTooltip();
    void _report(qreal x);

    Inputs _inputs;
    AdminLineChartPainter _painter;
    AdminChartTooltip *_tooltip;
    int _repaints = 0;
};
