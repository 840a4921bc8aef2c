#include "entry/program_pages.h"

#include "auth/auth_screen.h"
#include "auth/service_auth_calls.h"
#include "placeholders/connection_return_page.h"
#include "placeholders/guest_start_model.h"
#include "placeholders/guest_start_page.h"
#include "placeholders/home_placeholder_model.h"
#include "placeholders/home_placeholder_page.h"
#include "records/workspace.h"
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

QCoro::Task<Result<HomeSummary>> loadSummary(SupabaseService *service)
{
    const Result<std::optional<QString>> id = co_await service->ensurePersonalWorkspace();
    if (!id)
        co_return id.error();
    HomeSummary summary;
    if (!id.value())
        co_return summary;
    const QString workspaceId = *id.value();
    const Result<QList<Workspace>> workspaces = co_await service->loadWorkspaces();
    if (!workspaces)
        co_return workspaces.error();
    for (const Workspace &workspace : workspaces.value()) {
        if (workspace.id == workspaceId)
            summary.workspaceName = workspace.name;
    }
    const Result<QList<Node>> nodes = co_await service->loadNodes(workspaceId);
    if (!nodes)
        co_return nodes.error();
    summary.nodeCount = static_cast<int>(nodes.value().size());
    co_return summary;
}

QCoro::Task<Result<void>> signOut(SupabaseService *service)
{
    co_return co_await service->signOut();
}

} // namespace

MyApp::PageFactory pagesOver(Backend &backend)
{
    SupabaseService *service = &backend.service();
    return [service](const QString &path, AppState &state, AppRouter &router) -> QWidget * {
        if (path == QLatin1String("/home-page"))
            return new HomePlaceholderPage(state,
                                           new HomePlaceholderModel(
                                               router, [service] { return loadSummary(service); },
                                               [service] { return signOut(service); }));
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
