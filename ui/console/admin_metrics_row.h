#pragma once

#include "admin/admin_dashboard_metrics.h"
#include "look/kit_widget.h"

#include <QStringList>

#include <optional>

class AdminMetricCard;
class AdminPeriodStrip;
class QGridLayout;

// The overview's two metric cards: accounts with their active share per period, and items with
// those added and changed per period. Without metrics every figure reads 0. From 900 px of
// width the cards stand side by side, equally wide and as tall as the taller; else stacked.
class AdminMetricsRow : public KitWidget
{
    Q_OBJECT

public:
    struct CardTexts
    {
        QString title;
        QString value;
        QString stripTitle;
        QStringList values;    // per period
        QStringList subValues; // per period
        bool operator==(const CardTexts &) const = default;
    };
    struct Texts
    {
        CardTexts users;
        CardTexts items;
        bool operator==(const Texts &) const = default;
    };
    static Texts textsFor(const std::optional<AdminDashboardMetrics> &metrics,
                          const Translator &texts);

    explicit AdminMetricsRow(const std::optional<AdminDashboardMetrics> &metrics,
                             QWidget *parent = nullptr);

    void setMetrics(const std::optional<AdminDashboardMetrics> &metrics);
    const Texts &texts() const { return _texts; }
    bool sideBySide() const { return _sideBySide; }
    AdminMetricCard *usersCard() const { return _usersCard; }
    AdminMetricCard *itemsCard() const { return _itemsCard; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void lookChanged() override;

private:
    void _show();
    void _arrange(bool sideBySide);

    std::optional<AdminDashboardMetrics> _metrics;
    Texts _texts;
    AdminPeriodStrip *_usersStrip;
    AdminPeriodStrip *_itemsStrip;
    AdminMetricCard *_usersCard;
    AdminMetricCard *_itemsCard;
    QGridLayout *_grid;
    bool _sideBySide = false;
    bool _arranged = false;
};
