#pragma once

#include "insights/throughput_summary.h"
#include "look/kit_widget.h"
#include "statistics/velocity_card.h"
#include "statistics/velocity_line_painter.h"
#include "statistics/velocity_parts.h"

class IconView;
class StatText;

// The ratios of the summary's weeks as a line, oldest week left.
class VelocityLineChart : public KitWidget
{
    Q_OBJECT

public:
    VelocityLineChart(const QList<ThroughputWeek> &weeks, qreal height, QWidget *parent = nullptr);

    void setWeeks(const QList<ThroughputWeek> &weeks);
    const VelocityLinePainter &painter() const { return _painter; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    void _repaintWith(VelocityLinePainter painter);

    QList<ThroughputWeek> _weeks;
    VelocityLinePainter _painter;
};

// The velocity as one figure with its trend or why it does not apply yet, a note when it is kept
// within its bounds, and the chart of the last twelve weeks.
class VelocityHeadlineCard : public VelocityCard
{
    Q_OBJECT

public:
    explicit VelocityHeadlineCard(const ThroughputSummary &summary, QWidget *parent = nullptr);

    void setSummary(const ThroughputSummary &summary);
    const VelocityHeadlineParts &values() const { return _values; }
    VelocityLineChart *chart() const { return _chart; }

protected:
    void lookChanged() override;

private:
    void _show();

    ThroughputSummary _summary;
    VelocityHeadlineParts _values;
    StatText *_your;
    IconView *_info;
    StatText *_figure;
    StatText *_side;
    StatText *_bounded;
    QWidget *_boundedGap;
    VelocityLineChart *_chart;
};
