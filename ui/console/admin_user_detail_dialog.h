#pragma once

#include "admin/admin_user.h"
#include "console/admin_console_dialog.h"
#include "icons/icon.h"

struct AdminChartSeries;
class AdminChartLegend;
class AdminLineChart;
class AdminUserDetailModel;
class QVBoxLayout;

// One account's or guest's usage: who, when, how much, which features, and the last 30 days'
// activity. It loads after its first frame and only reads.
class AdminUserDetailDialog : public AdminConsoleDialog
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 760;
    static constexpr qreal bodyShare = 0.68;
    static constexpr int chartHeight = 170;

    // calls must outlive the dialog.
    AdminUserDetailDialog(AdminUser user, AdminConsoleCalls &calls, QWidget *parent = nullptr);

    AdminUserDetailModel &model() const { return *_model; }
    UiBusySpinner *spinner() const { return _spinner; }
    // Null until the detail arrived.
    QWidget *body() const { return _body; }
    // Null without daily entries.
    AdminLineChart *chart() const { return _chart; }
    // How often the body was built.
    int builds() const { return _builds; }
    // The one chip builder of the facts and the features.
    static QWidget *chip(const QString &text, bool active, Icon icon);

protected:
    void refresh() override;
    void showEvent(QShowEvent *event) override;

private:
    void _build();
    QList<AdminChartSeries> _series() const;

    AdminUserDetailModel *_model;
    QPushButton *_close;
    QWidget *_loading;
    UiBusySpinner *_spinner;
    QWidget *_body = nullptr;
    AdminLineChart *_chart = nullptr;
    AdminChartLegend *_legend = nullptr;
    bool _started = false;
    // The look the body was built in: a new one builds it again.
    std::optional<KitLook> _builtLook;
    int _builds = 0;
};
