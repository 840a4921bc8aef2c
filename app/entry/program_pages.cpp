#include "entry/program_pages.h"

#include "auth/auth_screen.h"
#include "auth/service_auth_calls.h"
#include "home/home_page.h"
#include "placeholders/connection_return_page.h"
#include "placeholders/guest_start_model.h"
#include "placeholders/guest_start_page.h"
#include "services/backend.h"
#include "services/supabase_service.h"

namespace program_pages {

namespace {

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
    return [service, appInfo](const QString &path, AppState &state,
                              AppRouter &router) -> QWidget * {
        if (path == QLatin1String("/home-page"))
            return new HomePage(state, {.appInfo = appInfo, .isGuestSession = [service] {
                                            return service->isGuestSession();
                                        }});
        if (path == QLatin1String("/auth"))
            return new AuthScreen(state, router, std::make_unique<ServiceAuthCalls>(*service),
                                  &service->client());
        if (path == QLatin1String("/demo"))
            return new GuestStartPage(state, router, new GuestStartModel(state, router, [service] {
                                          return startGuestSession(service);
                                      }));
        if (path == QLatin1String("/m365-connected") || path == QLatin1String("/google-connected"))
            return new ConnectionReturnPage(state, router);
        return nullptr;
    };
}

} // namespace program_pages
