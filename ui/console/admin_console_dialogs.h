#pragma once

#include "admin/admin_user.h"
#include "client/result.h"
#include "records/app_announcement.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One admin dialog, shown as a modal window when run: true when its action succeeded, false or
// none (dismissed) otherwise. Each dialog runs its own backend call and shows its own errors.
using AdminDialogRun = std::function<QCoro::Task<std::optional<bool>>()>;

// A question whose confirmation runs an action; the dialog stays open while the action fails.
struct AdminConfirmRequest
{
    QString title;
    QString message;
    QString confirmLabel;
    std::function<QCoro::Task<Result<void>>()> action;
};

// The dialogs the console opens, each made for one showing. An empty entry opens nothing: the
// console's action then ends as a dismissed dialog would.
struct AdminConsoleDialogs
{
    std::function<AdminDialogRun()> createUser;
    // Given the published version.
    std::function<AdminDialogRun(const QString &version)> version;
    std::function<AdminDialogRun(const AdminConfirmRequest &request)> confirm;
    // Only asks; the console sends the link on true.
    std::function<AdminDialogRun(const AdminUser &user)> resendConfirmation;
    // Its answer is not read.
    std::function<AdminDialogRun(const AdminUser &user)> userDetail;
    // Deletes an account or a demo guest itself.
    std::function<AdminDialogRun(const AdminUser &user)> deleteUser;
    // Writes to the accounts given, in their order; sets queued when some mails only wait in the
    // backend's queue for the mail server.
    std::function<AdminDialogRun(const QList<AdminUser> &recipients, std::shared_ptr<bool> queued)>
        composeMail;
    // The editor; none writes a new announcement.
    std::function<AdminDialogRun(const std::optional<AppAnnouncement> &announcement)> announcement;
    // As users see it; its answer is not read.
    std::function<AdminDialogRun(const AppAnnouncement &announcement)> previewAnnouncement;
};
