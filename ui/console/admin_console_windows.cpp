#include "console/admin_console_windows.h"

#include "console/admin_announcement_dialog.h"
#include "console/admin_compose_mail_dialog.h"
#include "console/admin_confirm_dialog.h"
#include "console/admin_user_detail_dialog.h"
#include "framing/kit_window_host.h"
#include "help/announcement_dialog.h"
#include "prompts/one_shot_answer.h"

#include <QPointer>

#include <memory>

namespace admin_console_windows {

AdminDialogRun previewRun(QWidget *from, AppState &state, AppAnnouncement announcement)
{
    QPointer<QWidget> anchor(from);
    AppState *shownState = &state;
    return [anchor, shownState, announcement]() -> QCoro::Task<std::optional<bool>> {
        const QPointer<KitWindowHost> host = anchor ? KitWindowHost::of(anchor) : nullptr;
        if (!host)
            co_return std::nullopt;
        OneShotAnswer<std::optional<bool>> answer;
        const auto give = answer.giver();
        const auto window = std::make_shared<QPointer<QWidget>>();
        auto *dialog = new AnnouncementDialog(*shownState, announcement, [host, window, give] {
            give(false);
            if (host && *window)
                host->close(*window);
        });
        *window = dialog;
        KitWindowHost::Options options;
        options.onClosed = [give] { give(std::nullopt); };
        if (!host->open(dialog, std::move(options)))
            co_return std::nullopt;
        const std::optional<bool> result = co_await answer;
        co_return result;
    };
}

void fillDialogs(AdminConsoleDialogs &dialogs, QWidget *anchor, AppState &state,
                 AdminConsoleCalls &calls)
{
    const QPointer<QWidget> from(anchor);
    AppState *shownState = &state;
    AdminConsoleCalls *to = &calls;
    if (!dialogs.userDetail)
        dialogs.userDetail = [from, to](const AdminUser &user) {
            return AdminConsoleDialog::runner(
                from, [user, to] { return new AdminUserDetailDialog(user, *to); });
        };
    if (!dialogs.confirm)
        dialogs.confirm = [from](const AdminConfirmRequest &request) {
            return AdminConsoleDialog::runner(
                from, [request] { return new AdminConfirmDialog(request); });
        };
    if (!dialogs.version)
        dialogs.version = [from, to](const QString &version) {
            return AdminConsoleDialog::runner(
                from, [version, to] { return new AdminVersionDialog(version, *to); });
        };
    if (!dialogs.composeMail)
        dialogs.composeMail = [from, to](const QList<AdminUser> &recipients) {
            return AdminConsoleDialog::runner(
                from, [recipients, to] { return new AdminComposeMailDialog(recipients, *to); });
        };
    if (!dialogs.announcement)
        dialogs.announcement = [from, to,
                                shownState](const std::optional<AppAnnouncement> &announcement) {
            return AdminConsoleDialog::runner(from, [announcement, to, shownState] {
                auto *editor = new AdminAnnouncementDialog(announcement, *to, {});
                // The draft shows over the editor, which stays as it was.
                const QPointer<AdminAnnouncementDialog> over(editor);
                editor->setPreview([over, shownState](const AppAnnouncement &draft) {
                    if (over)
                        previewRun(over, *shownState, draft)();
                });
                return editor;
            });
        };
    if (!dialogs.previewAnnouncement)
        dialogs.previewAnnouncement = [from, shownState](const AppAnnouncement &announcement) {
            return previewRun(from, *shownState, announcement);
        };
}

} // namespace admin_console_windows
