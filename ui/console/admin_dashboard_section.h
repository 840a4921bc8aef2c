#pragma once

#include "console/admin_announcements_card.h"
#include "console/admin_console_dialogs.h"
#include "console/admin_dashboard_controller.h"
#include "look/kit_widget.h"

class AdminConsoleCalls;
class AdminErrorBanner;
class AdminGuestTable;
class AdminRevenueSection;
class AdminUserTable;
class AdminHeaderBar;
class AdminMetricsRow;
class AdminSegmentSwitch;
class AdminTrendsCard;
class UiBusySpinner;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The administrator's console in the home page's admin section: the header bar over the chosen
// tab's content on the page background. Anyone else sees one muted line saying the console is
// for administrators, and nothing is asked of the backend for them. The first load starts after
// the first frame; until metrics arrive a load shows a progress indicator in place of the
// content, later loads keep the content and turn only the refresh into an indicator.
class AdminDashboardSection : public KitWidget
{
    Q_OBJECT

public:
    // calls must outlive the section; an empty dialog entry opens nothing.
    AdminDashboardSection(AdminConsoleStores stores, AdminConsoleCalls &calls,
                          AdminConsoleDialogs dialogs = {}, QWidget *parent = nullptr);

    AdminDashboardController &controller() const { return *_controller; }
    // Pictures and tests give their own administrator test.
    void setAdminTest(std::function<bool()> isAdmin);

    QLabel *restrictedText() const { return _restricted; }
    QWidget *console() const { return _console; }
    AdminHeaderBar *headerBar() const { return _header; }
    UiBusySpinner *progress() const { return _progress; }
    QScrollArea *content() const { return _scroll; }
    // Null while no load failed.
    AdminErrorBanner *errorBanner() const { return _banner; }
    // The selected tab's body; the overview's parts are null on the other tabs.
    QWidget *tabBody() const { return _tabBody; }
    AdminMetricsRow *metricsRow() const { return _metricsRow; }
    AdminTrendsCard *trendsCard() const { return _trendsCard; }
    AdminSegmentSwitch *usersSwitch() const { return _usersSwitch; }
    // The revenue tab's section, and the users tab's tables; null on the other tabs.
    AdminRevenueSection *revenueSection() const { return _revenueSection; }
    AdminUserTable *userTable() const { return _userTable; }
    AdminGuestTable *guestTable() const { return _guestTable; }
    // Null on the other tabs.
    AdminAnnouncementsCard *announcementsCard() const { return _announcementsCard; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void lookChanged() override;

private:
    void _refresh();
    void _maybeLoad();
    void _showTab();
    void _showData();
    QWidget *_overviewTab();
    QWidget *_usersTab();
    QStringList _usersSwitchLabels() const;
    void _fillAccountTabs();
    void _showAccountTabs();
    QWidget *_announcementsTab();
    AdminAnnouncementsCard::Inputs _announcementsInputs() const;

    AdminDashboardController *_controller;
    QLabel *_restricted;
    QWidget *_console;
    AdminHeaderBar *_header;
    UiBusySpinner *_progress;
    QWidget *_progressPage;
    QScrollArea *_scroll;
    QVBoxLayout *_column;
    AdminErrorBanner *_banner = nullptr;
    QWidget *_tabBody = nullptr;
    QString _shownTab;
    quint64 _shownData = 0;
    AdminMetricsRow *_metricsRow = nullptr;
    AdminTrendsCard *_trendsCard = nullptr;
    AdminSegmentSwitch *_usersSwitch = nullptr;
    AdminRevenueSection *_revenueSection = nullptr;
    AdminUserTable *_userTable = nullptr;
    AdminGuestTable *_guestTable = nullptr;
    quint64 _shownRevenue = 0;
    AdminAnnouncementsCard *_announcementsCard = nullptr;
    bool _shownOnce = false;
    bool _firstFrameDrawn = false;
};
