#pragma once

#include "admin/admin_dashboard_metrics.h"
#include "admin/admin_revenue_summary.h"
#include "admin/admin_user.h"
#include "client/result.h"
#include "console/admin_console_dialogs.h"
#include "records/app_announcement.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AdminConsoleCalls;
class SessionStore;
class StateMessages;
class UrlOpener;

// What the console reads of the program: the signed-in session, the snack bars and the opener of
// the announcements' links. All outlive the console.
struct AdminConsoleStores
{
    SessionStore &session;
    StateMessages &messages;
    UrlOpener *urlOpener = nullptr;
};

// The admin console without its widgets: the data of the backend's "admin-dashboard", the
// console's view state, its loads and the actions behind its buttons and dialogs. It belongs to
// its screen: results that arrive after it is gone are dropped. Nothing is asked of the backend
// unless the signed-in user is the configured administrator.
//
// Loads may overlap (a reload after a dialog while the refresh runs). Each load is numbered and
// only the newest one applies what it read and ends the loading, so an older answer arriving
// last never brings back what a newer one removed.
class AdminDashboardController : public QObject
{
    Q_OBJECT

public:
    // The sync's snack bars, in milliseconds.
    static constexpr int syncDoneMs = 4000;
    static constexpr int syncNoRefundsMs = 10000;

    // calls must outlive the controller.
    AdminDashboardController(AdminConsoleStores stores, AdminConsoleCalls &calls,
                             AdminConsoleDialogs dialogs, QObject *parent = nullptr);

    // The dialogs it opens; the screen fills the entries it was given none for.
    AdminConsoleDialogs &dialogs() { return _dialogs; }
    // The state's administrator test unless one is given (pictures and tests give their own).
    void setAdminTest(std::function<bool()> isAdmin);
    bool isAdmin() const;
    // The signed-in address: the account table's own row.
    QString currentEmail() const;

    const std::optional<AdminDashboardMetrics> &metrics() const { return _metrics; }
    // Loaded users that are no guests / that are, in the reply's order.
    const QList<AdminUser> &accounts() const { return _accounts; }
    const QList<AdminUser> &guests() const { return _guests; }
    const AdminRevenueSummary &revenue() const { return _revenue; }
    const QList<AppAnnouncement> &announcements() const { return _announcements; }
    const QString &appVersion() const { return _appVersion; }
    bool isLoading() const { return _loading; }
    bool isSyncing() const { return _syncing; }
    // The first failure of the last finished load, shown as it came; none after a clean one.
    const std::optional<QString> &error() const { return _error; }
    const QString &query() const { return _query; }
    // "overview", "revenue", "users" or "announcements".
    const QString &tab() const { return _tab; }
    bool showGuests() const { return _showGuests; }
    const QSet<QString> &selectedIds() const { return _selectedIds; }
    // The progress indicator stands for the content while loading until metrics once arrived.
    bool showsProgress() const { return _loading && !_metrics; }
    // Whether any load was started.
    bool hasStarted() const { return _loadsStarted > 0; }
    // How many loads applied what they read; the views take new data when it moves.
    quint64 loadsApplied() const { return _loadsApplied; }

    // Changing the tab keeps the search, the selection, the guest switch and the data.
    void setTab(const QString &key);
    void setShowGuests(bool showGuests);
    void setQuery(const QString &query);
    void setSelectedIds(const QSet<QString> &ids);

    // The header's actions.
    void refresh();
    void addUser();
    void editVersion();
    // The users tab's actions on accounts and guests.
    void deleteUser(const AdminUser &user);
    void composeMail(const QList<AdminUser> &recipients);
    void resendConfirmation(const AdminUser &user);
    void openDetail(const AdminUser &user);
    void syncPaddle();
    // The announcements card's actions.
    void createAnnouncement();
    void editAnnouncement(const AppAnnouncement &announcement);
    void previewAnnouncement(const AppAnnouncement &announcement);
    void deleteAnnouncement(const AppAnnouncement &announcement);

    // Reads the five parts at once and applies them together; nothing without the administrator.
    QCoro::Task<> loadData();

    // A failure's text as the console shows it, untranslated.
    static QString failureText(const BackendFailure &failure);

signals:
    void changed();

private:
    // Awaits one part: its value, or none with the failure's text appended to errors.
    template<typename T>
    static QCoro::Task<std::optional<T>> _loadPart(QCoro::Task<Result<T>> part,
                                                   QStringList *errors);
    // Shows the dialog; on true the success text in a snack bar and a reload. The key is asked
    // for once the dialog has closed, as what it did may choose it.
    QCoro::Task<> _runDialog(AdminDialogRun dialog, std::function<QString()> successKey);
    QCoro::Task<> _runDialog(AdminDialogRun dialog, QString successKey);
    // The version dialog; afterwards, whatever its answer, the program reads the version again.
    QCoro::Task<> _editVersion();
    QCoro::Task<> _deleteAnnouncement(AppAnnouncement announcement);
    QCoro::Task<> _resendConfirmation(AdminUser user);
    QCoro::Task<> _openDetail(AdminUser user);
    // The bulk mail; on true "admin_mail_sent_success" (or queued) and a reload.
    QCoro::Task<> _composeMail(QList<AdminUser> recipients);
    // Pulls the payments into the backend, tells how many, and reloads.
    QCoro::Task<> _syncPaddle();

    void _changed();

    AdminConsoleStores _stores;
    AdminConsoleCalls &_calls;
    AdminConsoleDialogs _dialogs;
    std::function<bool()> _isAdmin;

    std::optional<AdminDashboardMetrics> _metrics;
    QList<AdminUser> _accounts;
    QList<AdminUser> _guests;
    AdminRevenueSummary _revenue;
    QList<AppAnnouncement> _announcements;
    QString _appVersion;
    bool _loading = false;
    bool _syncing = false;
    std::optional<QString> _error;
    QString _query;
    QString _tab = QStringLiteral("overview");
    bool _showGuests = false;
    QSet<QString> _selectedIds;
    quint64 _loadsStarted = 0;
    quint64 _loadsApplied = 0;
};
