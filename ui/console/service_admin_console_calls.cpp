/*
 * Carries the admin console's requests to AdminService, one service call per request, so the
 * console depends only on the AdminConsoleCalls interface. Most methods are ordinary functions,
 * not coroutines: they hand back the very task the service made, so results and errors reach the
 * console unchanged. Only the reload of the published version goes to AppInfoService instead, and
 * that one is a coroutine of its own because the service may be absent.
 */
#include "console/service_admin_console_calls.h"

#include "services/admin_service.h"
#include "services/app_info_service.h"

ServiceAdminConsoleCalls::ServiceAdminConsoleCalls(AdminService &admin, AppInfoService *appInfo)
    : _admin(admin)
    , _appInfo(appInfo)
{}

QCoro::Task<Result<std::optional<AdminDashboardMetrics>>> ServiceAdminConsoleCalls::fetchMetrics()
{
    // Returned without co_return, so no second coroutine frame wraps the service's task.
    return _admin.fetchMetrics();
}

QCoro::Task<Result<QList<AdminUser>>> ServiceAdminConsoleCalls::fetchUsers()
{
    return _admin.fetchUsers();
}

QCoro::Task<Result<AdminRevenueSummary>> ServiceAdminConsoleCalls::fetchRevenue()
{
    return _admin.fetchRevenue();
}

QCoro::Task<Result<QList<AppAnnouncement>>> ServiceAdminConsoleCalls::fetchAnnouncements()
{
    return _admin.fetchAnnouncements();
}

QCoro::Task<Result<QString>> ServiceAdminConsoleCalls::fetchAppVersion()
{
    return _admin.fetchAppVersion();
}

QCoro::Task<Result<QJsonObject>> ServiceAdminConsoleCalls::syncPaddle()
{
    return _admin.syncPaddle();
}

QCoro::Task<Result<void>> ServiceAdminConsoleCalls::resendEmailConfirmation(QString email)
{
    // The argument arrived by value and is not needed here again, so it is moved on rather than
    // copied.
    return _admin.resendEmailConfirmation(std::move(email));
}

QCoro::Task<Result<void>> ServiceAdminConsoleCalls::deleteAnnouncement(QString id)
{
    return _admin.deleteAnnouncement(std::move(id));
}

QCoro::Task<Result<void>> ServiceAdminConsoleCalls::createUser(QString email, QString password)
{
    return _admin.createUser(std::move(email), std::move(password));
}

QCoro::Task<Result<void>> ServiceAdminConsoleCalls::deleteUser(QString userId)
{
    return _admin.deleteUser(std::move(userId));
}

QCoro::Task<> ServiceAdminConsoleCalls::reloadPublishedVersion()
{
    // With a null service the body ends without suspending, so the caller awaits a task that is
    // already finished. Otherwise the task ends once loadVersion has; its outcome is not passed
    // on, as the return type carries none.
    if (_appInfo)
        co_await _appInfo->loadVersion();
}

QCoro::Task<Result<AdminUserDetail>> ServiceAdminConsoleCalls::fetchUserDetail(QString userId)
{
    return _admin.fetchUserDetail(std::move(userId));
}

QCoro::Task<Result<void>> ServiceAdminConsoleCalls::saveAnnouncement(AppAnnouncement announcement,
                                                                     bool republish)
{
    return _admin.saveAnnouncement(std::move(announcement), republish);
}

QCoro::Task<Result<QString>>
ServiceAdminConsoleCalls::uploadAnnouncementImage(PickedAttachment file)
{
    return _admin.uploadAnnouncementImage(std::move(file));
}

QCoro::Task<Result<qint64>> ServiceAdminConsoleCalls::sendEmail(QString body, QString subject,
                                                                QStringList userIds)
{
    // Body comes before subject here and in the service call. Both are QStrings, so swapping them
    // would still compile.
    return _admin.sendEmail(std::move(body), std::move(subject), std::move(userIds));
}

QCoro::Task<Result<void>> ServiceAdminConsoleCalls::setAppVersion(QString version)
{
    return _admin.setAppVersion(std::move(version));
}
