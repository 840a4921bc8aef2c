#pragma once

#include "console/admin_console_calls.h"

#include <functional>

// The console's backend for the pictures: every call answers at once, with what the gallery
// put in or an empty success.
class FixtureConsoleCalls : public AdminConsoleCalls
{
public:
    std::function<std::optional<AdminDashboardMetrics>()> metrics = [] {
        return std::optional<AdminDashboardMetrics>(AdminDashboardMetrics());
    };
    std::function<QList<AdminUser>()> users = [] { return QList<AdminUser>(); };
    std::function<AdminRevenueSummary()> revenue = [] { return AdminRevenueSummary(); };
    std::function<QList<AppAnnouncement>()> announcements = [] { return QList<AppAnnouncement>(); };
    std::function<AdminUserDetail()> userDetail = [] { return AdminUserDetail(); };
    // The refusals a server would answer; empty: the call succeeds.
    QString createUserRefusal;
    QString deleteUserRefusal;
    // A bulk mail's failure; empty: every mail goes out.
    QString sendEmailFailure;

    QCoro::Task<Result<std::optional<AdminDashboardMetrics>>> fetchMetrics() override;
    QCoro::Task<Result<QList<AdminUser>>> fetchUsers() override;
    QCoro::Task<Result<AdminRevenueSummary>> fetchRevenue() override;
    QCoro::Task<Result<QList<AppAnnouncement>>> fetchAnnouncements() override;
    QCoro::Task<Result<QString>> fetchAppVersion() override;
    QCoro::Task<Result<QJsonObject>> syncPaddle() override;
    QCoro::Task<Result<void>> resendEmailConfirmation(QString) override;
    QCoro::Task<Result<void>> deleteAnnouncement(QString) override;
    QCoro::Task<Result<void>> createUser(QString, QString) override;
    QCoro::Task<Result<void>> deleteUser(QString) override;
    QCoro::Task<> reloadPublishedVersion() override;
    QCoro::Task<Result<AdminUserDetail>> fetchUserDetail(QString) override;
    QCoro::Task<Result<void>> saveAnnouncement(AppAnnouncement, bool) override;
    QCoro::Task<Result<QString>> uploadAnnouncementImage(PickedAttachment) override;
    QCoro::Task<Result<qint64>> sendEmail(QString, QString, QStringList userIds) override;
    QCoro::Task<Result<void>> setAppVersion(QString) override;
};
