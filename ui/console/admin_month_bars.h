#pragma once

#include "admin/admin_revenue_month.h"
#include "look/kit_widget.h"

#include <QList>

// Revenue per month as bars, the newest month right in the full accent and the others paler,
// each with its amount above and its short name below; a tooltip names the month and its sums.
class AdminMonthBars : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int amountHeight = 22;
    static constexpr int nameHeight = 22;
    static constexpr int maxBarWidth = 44;

    AdminMonthBars(const QList<AdminRevenueMonth> &months, int maxMonths, int barHeight,
                   bool showNet, QWidget *parent = nullptr);

    void setMonths(const QList<AdminRevenueMonth> &months, bool showNet);

    // The last maxMonths months, oldest first.
    static QList<AdminRevenueMonth> shownOf(const QList<AdminRevenueMonth> &months, int maxMonths);
    static qint64 valueOf(const AdminRevenueMonth &month, bool showNet);
    // A bar's height: 2 px for nothing or less, else its share of the tallest, at least 4.
    static qreal barHeightFor(qint64 value, qint64 maximum, int barHeight);
    static QString tooltipFor(const AdminRevenueMonth &month, bool showNet,
                              const Translator &texts);

    QList<AdminRevenueMonth> shown() const { return shownOf(_months, _maxMonths); }
    // The bar of the shown month at that position, in widget coordinates.
    QRectF barRect(qsizetype index) const;
    // Whether the amount above the shown month's bar is muted.
    bool amountMuted(qsizetype index) const;
    QColor barColour(qsizetype index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    qint64 _maximum() const;

    QList<AdminRevenueMonth> _months;
    int _maxMonths;
    int _barHeight;
    bool _showNet;
};
