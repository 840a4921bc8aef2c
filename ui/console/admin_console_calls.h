#pragma once

#include "admin/admin_dashboard_metrics.h"
#include "admin/admin_revenue_summary.h"
#include "admin/admin_user.h"
#include "admin/admin_user_detail.h"
#include "client/result.h"
#include "files/picked_attachment.h"
#include "records/app_announcement.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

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
    // The empty detail when the reply holds none.
    virtual QCoro::Task<Result<AdminUserDetail>> fetchUserDetail(QString userId) = 0;
    virtual QCoro::Task<Result<void>> saveAnnouncement(AppAnnouncement announcement,
                                                       bool republish) = 0;
    // The stored image's address ("" when the reply names none).
    virtual QCoro::Task<Result<QString>> uploadAnnouncementImage(PickedAttachment file) = 0;
    // The number sent; "admin_mail_partial_failure:<failed>" when some did not go out.
    virtual QCoro::Task<Result<qint64>> sendEmail(QString body, QString subject,
                                                  QStringList userIds) = 0;
    virtual QCoro::Task<Result<void>> setAppVersion(QString version) = 0;
};
