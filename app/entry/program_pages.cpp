#include "entry/program_pages.h"

#include "placeholders/auth_placeholder_page.h"
#include "placeholders/connection_return_page.h"
#include "placeholders/guest_start_model.h"
#include "placeholders/guest_start_page.h"
#include "placeholders/home_placeholder_model.h"
#include "placeholders/home_placeholder_page.h"
#include "services/supabase_service.h"

namespace program_pages {

namespace {

QCoro::Task<> startGuestSession()
{
    co_await SupabaseService::instance().signInAsGuest();
}

QCoro::Task<HomeSummary> loadSummary()
{
    SupabaseService &service = SupabaseService::instance();
    const std::optional<QString> id = co_await service.ensurePersonalWorkspace();
    HomeSummary summary;
    if (!id)
        co_return summary;
    const QList<QJsonObject> workspaces = co_await service.loadWorkspaces();
    for (const QJsonObject &row : workspaces) {
        if (row.value(QStringLiteral("id")).toString() == *id)
            summary.workspaceName = row.value(QStringLiteral("name")).toString();
    }
    const QList<QJsonObject> nodes = co_await service.loadNodes(*id);
    summary.nodeCount = static_cast<int>(nodes.size());
    co_return summary;
}

QCoro::Task<> signOut()
{
    co_await SupabaseService::instance().signOut();
}

} // namespace

QWidget *pageFor(const QString &path, AppState &state, AppRouter &router)
{
    if (path == QLatin1String("/home-page"))
        return new HomePlaceholderPage(state,
                                       new HomePlaceholderModel(router, loadSummary, signOut));
    if (path == QLatin1String("/auth"))
        return new AuthPlaceholderPage(state, router);
    if (path == QLatin1String("/demo"))
        return new GuestStartPage(state, router,
                                  new GuestStartModel(state, router, startGuestSession));
    if (path == QLatin1String("/m365-connected") || path == QLatin1String("/google-connected"))
        return new ConnectionReturnPage(state, router);
    return nullptr;
}

} // namespace program_pages
