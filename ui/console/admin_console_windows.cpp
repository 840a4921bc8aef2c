/*
 * Connects the table of dialog makers to the concrete dialogs and shows announcement previews.
 * Everything happens in two steps: calling an entry only packs its arguments into an
 * AdminDialogRun, and running that builds the dialog and opens it on the window stack found
 * through the anchor. The anchor is held weakly, so a run started after it has gone ends with
 * none. The opener and the calls are held as plain pointers and have to stay alive.
 */
#include "console/admin_console_windows.h"

#include "console/admin_announcement_dialog.h"
#include "console/admin_compose_mail_dialog.h"
#include "console/admin_confirm_dialog.h"
#include "console/admin_user_detail_dialog.h"
#include "framing/kit_window_stack.h"
#include "help/announcement_dialog.h"
#include "prompts/one_shot_answer.h"

#include <QPointer>

#include <memory>

namespace admin_console_windows {

AdminDialogRun previewRun(QWidget *from, UrlOpener *opener, AppAnnouncement announcement)
{
    QPointer<QWidget> anchor(from);
    return [anchor, opener, announcement]() -> QCoro::Task<std::optional<bool>> {
        const QPointer<KitWindowStack> windows = anchor ? KitWindowStack::of(anchor) : nullptr;
        if (!windows)
            co_return std::nullopt;
        OneShotAnswer<std::optional<bool>> answer;
        const auto give = answer.giver();
        // The close callback is needed to construct the dialog, before there is a pointer to it.
        // It therefore shares this box, which is filled right after construction. The box holds a
        // weak pointer, so the dialog and its callback do not keep each other alive.
        const auto window = std::make_shared<QPointer<QWidget>>();
        auto *dialog = new AnnouncementDialog(opener, announcement, [windows, window, give] {
            // The answer false goes out before the close, as onClosed offers none. Neither counts
            // as a success for the caller.
            give(false);
            if (windows && *window)
                windows->close(*window);
        });
        *window = dialog;
        KitWindowStack::Options options;
        options.onClosed = [give] { give(std::nullopt); };
        if (!windows->open(dialog, std::move(options)))
            co_return std::nullopt;
        const std::optional<bool> result = co_await answer;
        co_return result;
    };
}

void fillDialogs(AdminConsoleDialogs &dialogs, QWidget *anchor, UrlOpener *opener,
                 AdminConsoleCalls &calls)
{
    const QPointer<QWidget> from(anchor);
    AdminConsoleCalls *to = &calls;
    if (!dialogs.userDetail)
        dialogs.userDetail = [from, to](const AdminUser &user) {
            // The user is copied into the maker because the dialog is built only when the run
            // starts, when the caller's reference may be gone. The entries below copy their
            // arguments for the same reason.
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
        dialogs.composeMail = [from, to](const QList<AdminUser> &recipients,
                                         std::shared_ptr<bool> queued) {
            return AdminConsoleDialog::runner(from, [recipients, to, queued] {
                auto *dialog = new AdminComposeMailDialog(recipients, *to);
                // The flag is shared with whoever asked for the dialog, so it can still be read
                // after the dialog has been deleted.
                dialog->mail().reportQueuedTo(queued);
                return dialog;
            });
        };
    if (!dialogs.announcement)
        dialogs.announcement = [from, to,
                                opener](const std::optional<AppAnnouncement> &announcement) {
            return AdminConsoleDialog::runner(from, [announcement, to, opener] {
                auto *editor = new AdminAnnouncementDialog(announcement, *to, {});
                // The draft shows over the editor, which stays as it was.
                const QPointer<AdminAnnouncementDialog> over(editor);
                // The editor is the preview's anchor, so the preview lands on the same window
                // stack. The pointer is weak because the editor itself holds this callback. The
                // returned task is dropped on purpose: the preview runs on alone and its answer is
                // not needed.
                editor->setPreview([over, opener](const AppAnnouncement &draft) {
                    if (over)
                        previewRun(over, opener, draft)();
                });
                return editor;
            });
        };
    if (!dialogs.previewAnnouncement)
        dialogs.previewAnnouncement = [from, opener](const AppAnnouncement &announcement) {
            return previewRun(from, opener, announcement);
        };
}

} // namespace admin_console_windows
