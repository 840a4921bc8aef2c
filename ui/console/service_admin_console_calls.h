/*
 * Binds the console's abstract calls to the program's services, so the console can be given this
 * object wherever it expects AdminConsoleCalls. The object keeps no state beyond its links to the
 * two services.
 */
#pragma once

#include "console/admin_console_calls.h"

class AdminService;
class AppInfoService;

// The console's calls over the program's own services.
class ServiceAdminConsoleCalls : public AdminConsoleCalls
{
public:
    // Both must outlive the calls; without an AppInfoService no version is read again.
    ServiceAdminConsoleCalls(AdminService &admin, AppInfoService *appInfo);

    // Results come wrapped twice: the task ends when the request does, and the Result tells
    // success from failure. The optional inside lets a successful answer still carry no metrics.
    QCoro::Task<Result<std::optional<AdminDashboardMetrics>>> fetchMetrics() override;
    QCoro::Task<Result<QList<AdminUser>>> fetchUsers() override;
    QCoro::Task<Result<AdminRevenueSummary>> fetchRevenue() override;
    QCoro::Task<Result<QList<AppAnnouncement>>> fetchAnnouncements() override;
    QCoro::Task<Result<QString>> fetchAppVersion() override;
    QCoro::Task<Result<QJsonObject>> syncPaddle() override;
    QCoro::Task<Result<void>> resendEmailConfirmation(QString email) override;
    QCoro::Task<Result<void>> deleteAnnouncement(QString id) override;
    QCoro::Task<Result<void>> createUser(QString email, QString password) override;
    QCoro::Task<Result<void>> deleteUser(QString userId) override;
    // The one call without a Result: a caller can wait for it but cannot learn whether it worked.
    QCoro::Task<> reloadPublishedVersion() override;
    QCoro::Task<Result<AdminUserDetail>> fetchUserDetail(QString userId) override;
    QCoro::Task<Result<void>> saveAnnouncement(AppAnnouncement announcement,
                                               bool republish) override;
    QCoro::Task<Result<QString>> uploadAnnouncementImage(PickedAttachment file) override;
    QCoro::Task<Result<qint64>> sendEmail(QString body, QString subject,
                                          QStringList userIds) override;
    QCoro::Task<Result<void>> setAppVersion(QString version) override;

private:
    AdminService &_admin;
    // May be null, unlike the reference above, and is tested before use.
    AppInfoService *_appInfo;
};
