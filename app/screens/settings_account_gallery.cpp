#include "screens/settings_account_gallery.h"

#include "attachments/kit_image_loader.h"
#include "board/nodes/node_list.h"
#include "board/store/board_store.h"
#include "files/file_dialogs.h"
#include "framing/kit_window_stack.h"
#include "look/kit_look_provider.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "settings_window/account/settings_account_calls.h"
#include "settings_window/account/settings_account_controller.h"
#include "settings_window/account/settings_account_delete_controller.h"
#include "settings_window/account/settings_account_delete_dialog.h"
#include "settings_window/account/settings_account_section.h"
#include "settings_window/account/settings_export_card.h"
#include "settings_window/account/settings_export_controller.h"
#include "workspaces/workspaces_store.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace settings_account_gallery {

namespace {

// Serves both as the key in the picture cache and as the session's avatar address; the two must
// match for the portrait to be found. Names under .invalid never resolve, so it can't be fetched.
const QString settingsAccountGalleryAvatar = QStringLiteral("https://gallery.invalid/lena.png");

// Lena's account: every call answers at once, the deletion is refused.
class SettingsAccountGalleryCalls : public SettingsAccountCalls
{
public:
    bool isGuestSession() const override { return false; }
    QCoro::Task<Result<void>> updateProfile(std::optional<QString>, QString) override
    {
        co_return Result<void>();
    }
    QCoro::Task<Result<void>> updatePassword(QString) override { co_return Result<void>(); }
    QCoro::Task<Result<void>> sendPasswordResetEmail(QString) override { co_return Result<void>(); }
    QCoro::Task<Result<void>> uploadAvatarImage(QByteArray, QString, QString) override
    {
        co_return Result<void>();
    }
    QCoro::Task<Result<void>> removeAvatarImage() override { co_return Result<void>(); }
    // The one call here that fails; the delete-error picture confirms its dialog against it.
    QCoro::Task<Result<void>> deleteAccount() override
    {
        co_return BackendFailure::local(QStringLiteral("The server could not be reached."));
    }
    QCoro::Task<Result<void>> signOut() override { co_return Result<void>(); }
};

// One stateless instance serves every picture, so nothing carries over from one to the next.
std::shared_ptr<SettingsAccountCalls> settingsAccountGalleryCalls()
{
    static const std::shared_ptr<SettingsAccountCalls> calls =
        std::make_shared<SettingsAccountGalleryCalls>();
    return calls;
}

// A save dialog that stays open, or answers with a path at once.
class SettingsAccountGalleryDialogs : public FileDialogs
{
public:
    explicit SettingsAccountGalleryDialogs(bool stayOpen)
        : _stayOpen(stayOpen)
    {}
    QCoro::Task<std::optional<OpenedFile>> openFile(std::optional<TypeGroup>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<QString> saveFile(QString suggestedName, std::optional<TypeGroup>) override
    {
        if (_stayOpen) {
            // The timer lives in the coroutine's frame, so it survives the suspension. The wait is
            // long but not endless: after an hour the call goes on and returns the path below.
            QTimer never;
            never.start(std::chrono::hours(1));
            co_await never;
        }
        // Only names a path in the temporary folder; no file is created here.
        co_return QDir::temp().filePath(suggestedName);
    }

private:
    bool _stayOpen;
};

// Sections and cards are given a pointer or reference to these dialogs, so both variants are
// statics that outlive them.
SettingsAccountGalleryDialogs &settingsAccountGalleryDialogs(bool stayOpen)
{
    static SettingsAccountGalleryDialogs open(true);
    static SettingsAccountGalleryDialogs answering(false);
    return stayOpen ? open : answering;
}

// A portrait for the avatar, kept in the picture cache as if it had been fetched.
void rememberSettingsAccountGalleryAvatar()
{
    // A new QImage has undefined pixels; the gradient below covers the whole square before
    // anything else is drawn.
    QImage image(140, 140, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 140);
    sky.setColorAt(0, QColor(0xFF7DD3FC));
    sky.setColorAt(1, QColor(0xFF0EA5E9));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFFDE68A));
    p.drawEllipse(QPointF(70, 58), 26, 28);
    p.setBrush(QColor(0xFF1E293B));
    // The shoulders are centred below the lower edge: they span y 102 to 198, so only the part
    // down to 140 shows. The head ends at y 86, which leaves a gap of sky between them.
    p.drawEllipse(QPointF(70, 150), 50, 48);
    // Painting has to end before the image is handed on to the cache.
    p.end();
    kit_image_loader::remember(QUrl(settingsAccountGalleryAvatar), QSize(140, 140), image);
}

// Gives every picture the same profile, two workspaces and a small board. Call it before making
// widgets over the state, so that they find the data in place.
void fillSettingsAccountGalleryState(AppState &state)
{
    const ScreenStores stores = ScreenStores::of(state);
    stores.session.setProfileEmail(QStringLiteral("lena.berg@example.org"));
    stores.session.setLoadedProfile(QStringLiteral("Lena Berg"), std::nullopt);
    stores.workspaces.setWorkspaces(
        {Workspace(QStringLiteral("ws-home"), QStringLiteral("Zuhause")),
         Workspace(QStringLiteral("ws-studio"), QStringLiteral("Studio"))});
    // Must be the id of a workspace set above; the nodes below carry the same id and so belong to
    // the current workspace.
    stores.workspaces.setWorkspaceId(QStringLiteral("ws-home"));
    QList<Node> nodes;
    // Makes "Task 0" to "Task 11", each with its own id.
    for (int i = 0; i < 12; ++i) {
        Node node(QStringLiteral("node-gallery-%1").arg(i), QStringLiteral("Task %1").arg(i));
        node.workspaceId = QStringLiteral("ws-home");
        nodes.append(node);
    }
    board_fixture::seedNodes(stores.board, NodeList::fromNodes(nodes));
}

// Puts the content at a fixed width at the top centre of a new page. The layouts make the content
// a child of the page, so deleting the page deletes it too. The caller takes over the page, which
// has no parent yet.
QWidget *settingsAccountGalleryPage(QWidget *content, int width)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    // Has Qt paint a style sheet background on this plain widget.
    page->setAttribute(Qt::WA_StyledBackground);
    // With no content the page stays blank and the width is ignored, as the picture with only a
    // dialog needs.
    if (!content)
        return page;
    content->setFixedWidth(width);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    auto *row = new QHBoxLayout;
    // Equal stretches on both sides centre the content. At width 680 the margins bring the page to
    // 744, so a window of 760 leaves 8 on each side.
    row->addStretch();
    row->addWidget(content);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return page;
}

// The order matters: the portrait is cached before the session learns its address, and the session
// is complete before the section is built on it.
SettingsAccountSection *settingsAccountGallerySection(AppState &state)
{
    fillSettingsAccountGalleryState(state);
    rememberSettingsAccountGalleryAvatar();
    const ScreenStores stores = ScreenStores::of(state);
    stores.session.setAvatarUrl(settingsAccountGalleryAvatar);
    return new SettingsAccountSection({.session = stores.session,
                                       .messages = stores.messages,
                                       .workspaces = stores.workspaces,
                                       .exporter = stores.exporter},
                                      {.calls = settingsAccountGalleryCalls(),
                                       .guestAccount = nullptr,
                                       .files = &settingsAccountGalleryDialogs(false),
                                       .goToAuth = {}});
}

} // namespace

QList<ScreenEntry> pages()
{
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list{
        {QStringLiteral("settings-account"), at,
         [](AppState &state, AppRouter &, bool) {
             SettingsAccountSection *section = settingsAccountGallerySection(state);
             SettingsAccountController &c = section->controller();
             // Both actions run before the page is shown. The password is set first because
             // updatePassword takes no argument and has to find it in the controller.
             c.saveAccountChanges();
             c.setNewPassword(QStringLiteral("abc"));
             c.updatePassword();
             return settingsAccountGalleryPage(section, 680);
         },
         QSize(760, 1400)},
        {QStringLiteral("settings-account-delete-error"), at,
         [](AppState &state, AppRouter &, bool) {
             auto *page = settingsAccountGalleryPage(nullptr, 0);
             fillSettingsAccountGalleryState(state);
             // The builder returns before the stage puts the page into its window, so the dialog
             // waits for the event loop, which the stage runs after showing the window. With the
             // page as context, the call is dropped if the page is deleted first.
             QTimer::singleShot(0, page, [page] {
                 SettingsAccountDeleteDialog *dialog = SettingsAccountDeleteDialog::open(
                     page, settingsAccountGalleryCalls(), kit_look::current().translator(), {});
                 // Opening may yield no dialog, and then there is nothing to confirm.
                 if (dialog)
                     dialog->controller().confirm();
             });
             return page;
         }},
    };
    for (bool running : {true, false}) {
        const QString name = running ? QStringLiteral("settings-export-running")
                                     : QStringLiteral("settings-export-done");
        // The flag is captured by value, since the builder runs long after this loop has ended.
        list.append({name, at, [running](AppState &state, AppRouter &, bool) {
                         fillSettingsAccountGalleryState(state);
                         const ScreenStores stores = ScreenStores::of(state);
                         auto *card =
                             new SettingsExportCard(stores.workspaces, stores.exporter,
                                                    settingsAccountGalleryDialogs(running));
                         // With running true, a request for a file stays unanswered and the export
                         // waits there. With false, it gets a path at once and can go on.
                         card->controller().runExport(QStringLiteral("json"));
                         return settingsAccountGalleryPage(card, 600);
                     }});
    }
    // The four pictures become eight entries. Their builders ignore the dark flag, because the
    // colours come from the theme the stage applies.
    return screen_looks::inBothLooks(list);
}

} // namespace settings_account_gallery
