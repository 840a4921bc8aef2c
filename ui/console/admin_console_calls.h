#pragma once

#include "admin/admin_dashboard_metrics.h"
#include "admin/admin_revenue_summary.h"
#include "admin/admin_user.h"
#include "client/result.h"
#include "services/app_announcement.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the admin console asks of the backend. The program answers over its AdminService and
// AppInfoService (ServiceAdminConsoleCalls); tests answer over fakes. Every call may run beside
// the others.
class AdminConsoleCalls
{
public:
    virtual ~AdminConsoleCalls() = default;

    // None when the reply holds no metrics.
    virtual QCoro::Task<Result<std::optional<AdminDashboardMetrics>>> fetchMetrics() = 0;
    // Accounts and guests mixed.
    virtual QCoro::Task<Result<QList<AdminUser>>> fetchUsers() = 0;
    // A backend without billing data answers a summary that is not configured, no failure.
    virtual QCoro::Task<Result<AdminRevenueSummary>> fetchRevenue() = 0;
    virtual QCoro::Task<Result<QList<AppAnnouncement>>> fetchAnnouncements() = 0;
    // "" when none is published.
    virtual QCoro::Task<Result<QString>> fetchAppVersion() = 0;
    // The reply as it is ("payments", "adjustments_error").
    virtual QCoro::Task<Result<QJsonObject>> syncPaddle() = 0;
    virtual QCoro::Task<Result<void>> resendEmailConfirmation(QString email) = 0;
    virtual QCoro::Task<Result<void>> deleteAnnouncement(QString id) = 0;
    virtual QCoro::Task<Result<void>> createUser(QString email, QString password) = 0;
    virtual QCoro::Task<Result<void>> deleteUser(QString userId) = 0;
    // Reads the published version again where the program shows it to its users; never fails.
    virtual QCoro::Task<> reloadPublishedVersion() = 0;
};
