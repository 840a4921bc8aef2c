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

class BackendClient;

// The admin console's one way to the backend: every operation is one call of the server function
// "admin-dashboard" whose body begins with "action". The server authorises each call again; the
// client sends only the signed-in user's credentials. Holds no state, so any number of calls may
// run at once.
//
// Only status 200 succeeds. A failure's text is the reply's "message", else
// "admin_<action>_failed_<status>"; a failure without any reply keeps the transport's text; a
// reply member of the wrong type fails with the reader's type error. Each failure writes one
// debug line under "wexo.backend"; no request or reply body is ever logged (a new account's
// password travels in one).
class AdminService
{
public:
    // client must outlive the service.
    explicit AdminService(BackendClient &client);

    AdminService(const AdminService &) = delete;
    AdminService &operator=(const AdminService &) = delete;

    // The reply as a map (an object; anything else is the empty map), or the failure.
    QCoro::Task<Result<QJsonObject>> _call(QString action, QJsonObject extras = {});

    // "" when none is published.
    QCoro::Task<Result<QString>> fetchAppVersion();
    QCoro::Task<Result<QList<AppAnnouncement>>> fetchAnnouncements();
    // Computed at the local time the reply arrived; a backend without billing data answers a
    // summary that is not configured, which is no failure.
    QCoro::Task<Result<AdminRevenueSummary>> fetchRevenue();
    // Accounts, then guests.
    QCoro::Task<Result<QList<AdminUser>>> fetchUsers();
    // None when the reply holds no "metrics" object.
    QCoro::Task<Result<std::optional<AdminDashboardMetrics>>> fetchMetrics();
    // The reply as it is ("payments", "adjustments_error").
    QCoro::Task<Result<QJsonObject>> syncPaddle();
    QCoro::Task<Result<void>> saveAnnouncement(AppAnnouncement announcement, bool republish);
    // The stored image's address ("" when the reply names none).
    QCoro::Task<Result<QString>> uploadAnnouncementImage(PickedAttachment file);
    // The number of mails sent; when any recipient failed, the failure
    // "admin_mail_partial_failure:<number failed>", although the others went out.
    QCoro::Task<Result<qint64>> sendEmail(QString body, QString subject, QStringList userIds);
    QCoro::Task<Result<void>> deleteUser(QString userId);
    QCoro::Task<Result<void>> createUser(QString email, QString password);
    QCoro::Task<Result<void>> deleteAnnouncement(QString id);
    // The confirmation link leads back to the configured backend's sign-in callback.
    QCoro::Task<Result<void>> resendEmailConfirmation(QString email);
    QCoro::Task<Result<void>> setAppVersion(QString version);
    // The empty detail when the reply holds no "detail" object.
    QCoro::Task<Result<AdminUserDetail>> fetchUserDetail(QString userId);

    // A failure's text when the server sent no message of its own.
    static QString failureText(const QString &action, int status);
    // The failure text of a bulk mail of which some mails did not go out.
    static QString partialMailFailure(qsizetype failed);

private:
    QCoro::Task<Result<void>> _send(QString action, QJsonObject extras);

    BackendClient &_client;
};
