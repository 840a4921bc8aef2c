/*
 * Answers the console's calls from values held in the object, so pages run without a server. Reads
 * run a callable that the gallery sets beforehand; writes report success and keep nothing, unless
 * a refusal or failure text is set. No coroutine here awaits anything, so each result is ready
 * when the call returns.
 */
#include "screens/fixture_console_calls.h"

QCoro::Task<Result<std::optional<AdminDashboardMetrics>>> FixtureConsoleCalls::fetchMetrics()
{
    // The callable runs on each fetch, so it may answer differently the next time.
    co_return metrics();
}

QCoro::Task<Result<QList<AdminUser>>> FixtureConsoleCalls::fetchUsers()
{
    co_return users();
}

QCoro::Task<Result<AdminRevenueSummary>> FixtureConsoleCalls::fetchRevenue()
{
    co_return revenue();
}

QCoro::Task<Result<QList<AppAnnouncement>>> FixtureConsoleCalls::fetchAnnouncements()
{
    co_return announcements();
}

QCoro::Task<Result<QString>> FixtureConsoleCalls::fetchAppVersion()
{
    co_return QStringLiteral("2.4.0");
}

QCoro::Task<Result<QJsonObject>> FixtureConsoleCalls::syncPaddle()
{
    co_return QJsonObject();
}

QCoro::Task<Result<void>> FixtureConsoleCalls::resendEmailConfirmation(QString)
{
    co_return Result<void>();
}

QCoro::Task<Result<void>> FixtureConsoleCalls::deleteAnnouncement(QString)
{
    co_return Result<void>();
}

QCoro::Task<Result<void>> FixtureConsoleCalls::createUser(QString, QString)
{
    // An empty text means success; any other text becomes the failure's message.
    if (!createUserRefusal.isEmpty())
        co_return Result<void>(BackendFailure::local(createUserRefusal));
    co_return Result<void>();
}

QCoro::Task<Result<void>> FixtureConsoleCalls::deleteUser(QString)
{
    if (!deleteUserRefusal.isEmpty())
        co_return Result<void>(BackendFailure::local(deleteUserRefusal));
    co_return Result<void>();
}

QCoro::Task<> FixtureConsoleCalls::reloadPublishedVersion()
{
    // This statement makes the function a coroutine; without it no task would be returned.
    co_return;
}

QCoro::Task<Result<AdminUserDetail>> FixtureConsoleCalls::fetchUserDetail(QString)
{
    co_return userDetail();
}

QCoro::Task<Result<void>> FixtureConsoleCalls::saveAnnouncement(AppAnnouncement, bool)
{
    co_return Result<void>();
}

QCoro::Task<Result<QString>> FixtureConsoleCalls::uploadAnnouncementImage(PickedAttachment)
{
    co_return QString();
}

QCoro::Task<Result<qint64>> FixtureConsoleCalls::sendEmail(QString, QString, QStringList userIds)
{
    if (!sendEmailFailure.isEmpty())
        co_return BackendFailure::local(sendEmailFailure);
    // Reports each recipient as reached: three ids give 3.
    co_return qint64(userIds.size());
}

QCoro::Task<Result<void>> FixtureConsoleCalls::setAppVersion(QString)
{
    co_return Result<void>();
}
