#pragma once

#include "admin/admin_dashboard_metrics.h"
#include "console/admin_chart_series.h"
#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QDateTime>

#include <optional>

class AdminChartLegend;
class AdminFaintBox;
class AdminLineChart;
class AdminTimeframeSelector;
class IconView;
class QGridLayout;
class QLabel;
class StatText;

// The overview's history: accounts (registered and active) and item activity per day as two
// line charts over the chosen range (the last 30 or 90 days, or all since the first
// registration), sharing one hovered day. It keeps the range and the hovered day while it is
// shown; new metrics keep both, a new range clears the day. From 900 px the two panels stand
// side by side, else stacked.
class AdminTrendsCard : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 220;

    // What the two charts show for the visible days.
    struct Panels
    {
        QList<QDateTime> days;
        QList<AdminChartSeries> users;
        QList<AdminChartSeries> items;
        QString usersToday; // empty without days
        QString itemsToday;
    };
    static Panels panelsFor(const QList<AdminDailyPoint> &visible, const KitLook &look);

    explicit AdminTrendsCard(const std::optional<AdminDashboardMetrics> &metrics,
                             QWidget *parent = nullptr);

    void setMetrics(const std::optional<AdminDashboardMetrics> &metrics);
    const QString &range() const { return _range; }
    const std::optional<qsizetype> &hoverIndex() const { return _hoverIndex; }
    // How often the card's view was built anew (a new range, new metrics, a new hovered day).
    int builds() const { return _builds; }
    bool panelsSideBySide() const { return _sideBySide; }
    AdminLineChart *usersChart() const { return _usersChart; }
    AdminLineChart *itemsChart() const { return _itemsChart; }
    AdminTimeframeSelector *selector() const { return _selector; }
    QLabel *emptyText() const { return _empty; }
    QWidget *panels() const { return _panels; }

    static QList<AdminDailyPoint> visibleOf(const QList<AdminDailyPoint> &points,
                                            const QString &range);
    void setRange(const QString &range);
    // A chart's report: stored and shown in both charts only when it differs.
    void hover(std::optional<qsizetype> index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void lookChanged() override;

private:
    // The points of the range, in day order: the last 30 or 90, or for "all" everything from
    // the first registration on (at least the last point).
    QList<AdminDailyPoint> _visible(const QList<AdminDailyPoint> &points) const;

    void _build();
    void _texts();
    void _arrange(int width);
    AdminFaintBox *_panel(const QString &objectName, Icon icon, StatText *title, StatText *today,
                          AdminChartLegend *legend, AdminLineChart *chart);

    std::optional<AdminDashboardMetrics> _metrics;
    QString _range = QStringLiteral("30d");
    std::optional<qsizetype> _hoverIndex;
    int _builds = 0;
    bool _sideBySide = false;
    bool _headerWrapped = false;
    bool _arranged = false;

    QGridLayout *_header;
    QWidget *_titleBlock;
    StatText *_title;
    StatText *_subtitle;
    AdminTimeframeSelector *_selector;
    QLabel *_empty;
    QWidget *_panels;
    QGridLayout *_panelGrid;
    AdminFaintBox *_usersPanel;
    AdminFaintBox *_itemsPanel;
    StatText *_usersTitle;
    StatText *_itemsTitle;
    StatText *_usersToday;
    StatText *_itemsToday;
    AdminChartLegend *_usersLegend;
    AdminChartLegend *_itemsLegend;
    AdminLineChart *_usersChart;
    AdminLineChart *_itemsChart;
    StatText *_footnote;
    QList<IconView *> _icons;
};
