#pragma once

#include "console/admin_chart_series.h"
#include "look/kit_widget.h"

// The series of a chart by name: a short bar in each series' colour and its label, small and
// muted, running on into further lines when the width runs out.
class AdminChartLegend : public KitWidget
{
    Q_OBJECT

public:
    explicit AdminChartLegend(QWidget *parent = nullptr);

    void setSeries(const QList<AdminChartSeries> &series);
    // Where each entry's swatch starts for a width, in series order.
    QList<QPointF> entryOrigins(qreal width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override { updateGeometry(); }

private:
    qreal _entryWidth(const AdminChartSeries &line) const;
    qreal _lineHeight() const;

    QList<AdminChartSeries> _series;
};
