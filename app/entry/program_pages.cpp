/*
 * Maps a route's path to a newly made page and wires that page to the backend's service.
 * pagesOver() runs once per backend and returns a closure; each call of the closure builds one
 * page under the given parent. The call objects for guest accounts and administration are shared
 * by the pages made from one closure, while the state and the router come in with each call.
 */
#include "entry/program_pages.h"

#include "app_state/app_state.h"
#include "auth/auth_screen.h"
#include "auth/guest_start_controller.h"
#include "auth/guest_start_screen.h"
#include "auth/service_auth_calls.h"
#include "auth/service_guest_account_calls.h"
#include "console/service_admin_console_calls.h"
#include "home/home_page.h"
#include "mail/accounts/connection_return_screen.h"
#include "router/app_router.h"
#include "services/app_info_service.h"
#include "services/backend.h"
#include "services/supabase_service.h"

#include <memory>

namespace program_pages {

namespace {

// Drops the sign-in's response and passes on only success or the error, the shape the guest start
// controller takes. The service is held as a plain pointer across the suspension and must outlive
// the call.
QCoro::Task<Result<void>> startGuestSession(SupabaseService *service)
{
    const Result<AuthResponse> signedIn = co_await service->signInAsGuest();
    if (!signedIn)
        co_return signedIn.error();
    co_return Result<void>();
}

} // namespace

MyApp::PageFactory pagesOver(Backend &backend)
{
    SupabaseService *service = &backend.service();
    AppInfoService *appInfo = &backend.appInfo();
    // As long as the pages can be made: a guest dialog's answer may outlive its page.
    auto guestAccount = std::make_shared<ServiceGuestAccountCalls>(*service);
    // Held by shared_ptr so that the closure stays copyable and the object lives as long as any
    // copy; the home page gets only a plain pointer.
    auto adminCalls = std::make_shared<ServiceAdminConsoleCalls>(backend.admin(), appInfo);
    return [service, appInfo, guestAccount, adminCalls](const QString &path, AppState &state,
                                                        AppRouter &router,
                                                        QWidget *parent) -> QWidget * {
        if (path == QLatin1String("/home-page")) {
            // These are functions and not values: the guest state is asked for anew at each call,
            // so an open page does not keep an outdated answer.
            HomeUserMenu::Inputs account;
            account.isGuest = [service] { return service->isGuestSession(); };
            account.version = [appInfo] { return appInfo->version(); };
            account.signOut = [service] { return service->signOut(); };
            account.goToAuth = [&router] { router.go(QStringLiteral("/auth")); };
            return new HomePage(state,
                                {.appInfo = appInfo,
                                 .guestAccount = guestAccount.get(),
                                 .account = std::move(account),
                                 .isGuestSession = [service] { return service->isGuestSession(); },
                                 .adminCalls = adminCalls.get()},
                                parent);
        }
        if (path == QLatin1String("/auth"))
            return new AuthScreen(state.settings(), state.urlOpener(), router,
                                  std::make_unique<ServiceAuthCalls>(*service), &service->client(),
                                  parent);
        if (path == QLatin1String("/demo"))
            return new GuestStartScreen(
                router,
                new GuestStartController(state.settings(), router,
                                         [service] { return startGuestSession(service); }),
                parent);
        if (path == QLatin1String("/google-connected"))
            return new GoogleConnectedScreen(state.accounts(), state.messages(), router, parent);
        if (path == QLatin1String("/m365-connected"))
            return new M365ConnectedScreen(state.accounts(), state.messages(), router, parent);
        // Paths are compared whole, so "/google-connected?status=ok" with its query still attached
        // matches nothing and ends here; the caller has to cope with null.
        return nullptr;
    };
}

} // namespace program_pages
