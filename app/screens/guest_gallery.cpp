/*
 * Lists the guest pictures: the start screen while opening and after a refusal, the account dialog
 * in three states, the settings card and the home page of a guest. Each entry holds a builder that
 * runs only when its picture is wanted, so the builders capture by value or use the one shared
 * calls object. No server is needed: coroutines here play the slow, the refused and the successful
 * answer. The finished list goes through inBothLooks for the light and dark versions.
 */
#include "screens/guest_gallery.h"

#include "auth/guest_account_calls.h"
#include "auth/guest_account_controller.h"
#include "auth/guest_account_dialog.h"
#include "auth/guest_start_controller.h"
#include "auth/guest_start_screen.h"
#include "framing/kit_window_stack.h"
#include "home/home_page.h"
#include "screens/board_gallery.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "settings_window/account/guest_account_settings_card.h"

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace guest_gallery {

namespace {

// A guest session that is still opening while the picture is taken.
QCoro::Task<Result<void>> guestGalleryOpening()
{
    // The timer lives in the coroutine's frame, so it keeps running while the coroutine is
    // suspended. Success would follow only after an hour, and until then the start screen keeps
    // waiting.
    QTimer never;
    never.start(std::chrono::hours(1));
    co_await never;
    co_return Result<void>();
}

// Has nothing to wait for: a QCoro task starts at once, so the failure is there as soon as the
// call returns.
QCoro::Task<Result<void>> guestGalleryRefused()
{
    co_return BackendFailure::local(QStringLiteral("Connection refused"));
}

// A guest whose link goes out at once.
class GuestGalleryCalls : public GuestAccountCalls
{
public:
    QCoro::Task<Result<void>> linkGuestEmail(QString) override { co_return Result<void>(); }
    QCoro::Task<Result<void>> setPasswordAfterGuestLink(QString) override
    {
        co_return Result<void>();
    }
    // Holds even after a link or a password has gone through, so the guest controls keep their
    // guest state.
    bool isGuestSession() const override { return true; }
};

// One object for all pictures, made at first use and kept until the program ends, so it outlives
// the widgets that are given a reference or pointer to it. It has no data of its own, so one
// picture cannot change another.
GuestGalleryCalls &guestGalleryCalls()
{
    static GuestGalleryCalls calls;
    return calls;
}

// Puts the content in the middle of a page, at the top. Null gives a bare page without a layout,
// which the dialog pictures use as the ground to open over.
QWidget *guestGalleryPage(QWidget *content)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    if (!content)
        return page;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 48, 32, 32);
    // Centred by stretches, not by alignment: wrapped lines are then measured at the card's
    // own width.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(content);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return page;
}

enum class DialogPicture { account, sent, passwordError };

// Brings a dialog into the wanted state by filling its fields and submitting, as a user would,
// then opens it over an empty page.
QWidget *guestGalleryDialog(DialogPicture picture)
{
    auto *dialog =
        new GuestAccountDialog(guestGalleryCalls(), picture == DialogPicture::passwordError);
    const auto fill = [dialog](const char *name, const QString &text) {
        // The names are the object names of the dialog's line edits. findChild returns null for a
        // name that none of them carries, so a rename there has to be made here too.
        dialog->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
    };
    switch (picture) {
    case DialogPicture::account:
        fill("guestAccountEmail", QStringLiteral("lena.berg@example.org"));
        break;
    case DialogPicture::sent:
        fill("guestAccountEmail", QStringLiteral("lena.berg@example.org"));
        // Comes after the filling, so the address is in the form by then; the link call answers
        // with success at once.
        dialog->controller().submit();
        break;
    case DialogPicture::passwordError:
        // The calls here accept any password, so an error in this picture has to come from the
        // dialog's side, before or without a call.
        fill("guestAccountPassword", QStringLiteral("abc"));
        dialog->controller().submit();
        break;
    }
    // Opened over the page as the program opens it, once the page lies in its window.
    auto *page = guestGalleryPage(nullptr);
    // The page gets its window only after this function has returned, so the stack is looked up a
    // turn later. Without a stack nothing opens, and if the page is deleted first the lambda does
    // not run.
    QTimer::singleShot(0, page, [page, dialog] {
        if (KitWindowStack *windows = KitWindowStack::of(page))
            windows->open(dialog, {});
    });
    return page;
}

} // namespace

QList<ScreenEntry> pages()
{
    const QString at = QStringLiteral("/home-page");
    QList<ScreenPicture> list{
        {QStringLiteral("guest-start"), QStringLiteral("/demo"),
         [](AppState &state, AppRouter &router, bool) -> QWidget * {
             return new GuestStartScreen(
                 router, new GuestStartController(ScreenStores::of(state).settings, router,
                                                  guestGalleryOpening, QLocale()));
         }},
        {QStringLiteral("guest-start-failed"), QStringLiteral("/demo"),
         [](AppState &state, AppRouter &router, bool) -> QWidget * {
             return new GuestStartScreen(
                 router, new GuestStartController(ScreenStores::of(state).settings, router,
                                                  guestGalleryRefused, QLocale()));
         }},
    };
    const QList<QPair<QString, DialogPicture>> dialogs{
        {QStringLiteral("guest-account"), DialogPicture::account},
        {QStringLiteral("guest-account-sent"), DialogPicture::sent},
        {QStringLiteral("guest-password-error"), DialogPicture::passwordError}};
    // The builders run after this list of dialogs is gone, so each one keeps its own copy of the
    // picture's kind.
    for (const auto &[name, picture] : dialogs)
        list.append({name, at, [picture](AppState &, AppRouter &, bool) {
                         return guestGalleryDialog(picture);
                     }});
    list.append({QStringLiteral("guest-settings-card"), at, [](AppState &, AppRouter &, bool) {
                     auto *card = new GuestAccountSettingsCard(guestGalleryCalls());
                     // With the page's side margins of 32 the picture needs a width of at least
                     // 624.
                     card->setFixedWidth(560);
                     return guestGalleryPage(card);
                 }});
    list.append({QStringLiteral("home-guest"), at,
                 [](AppState &state, AppRouter &, bool dark) -> QWidget * {
                     // The one builder here that uses the dark flag. Board, mode and flush come
                     // before the page, which is built on the finished state.
                     board_gallery::fill(state);
                     ScreenStores::of(state).settings.setDarkMode(dark);
                     // The look the screens read follows the settings at the end of a turn: now.
                     ScreenStores::of(state).settings.flushChanges();
                     HomePage::Inputs services;
                     services.guestAccount = &guestGalleryCalls();
                     return new HomePage(state, services);
                 }});
    return screen_looks::inBothLooks(list);
}

} // namespace guest_gallery
