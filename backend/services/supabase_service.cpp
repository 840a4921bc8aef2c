#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/backend_config.h"
#include "client/backend_error.h"
#include "settings/shared_prefs.h"

#include <QCoreApplication>
#include <QDebug>

SupabaseService &SupabaseService::instance()
{
    static SupabaseService service;
    return service;
}

QCoro::Task<> SupabaseService::initialize()
{
    if (BackendClient::shared())
        co_return;
    const BackendConfig config = BackendConfig::current();
    const QString problem = config.problem();
    if (!problem.isEmpty())
        throw BackendError(QStringLiteral("The backend cannot be reached: ") + problem);
    // Lives until the process ends; the application object removes it at exit.
    auto *client = new BackendClient(config, app_main::sharedPrefs(), QCoreApplication::instance());
    BackendClient::setShared(client);
    co_await client->start();
}

BackendClient &SupabaseService::client() const
{
    BackendClient *client = BackendClient::shared();
    if (!client)
        throw BackendError(QStringLiteral("The backend client is not initialised"));
    return *client;
}

std::optional<AuthUser> SupabaseService::currentUser() const
{
    BackendClient *client = BackendClient::shared();
    return client ? client->currentUser() : std::nullopt;
}

AuthUser SupabaseService::_requireUser() const
{
    const auto user = currentUser();
    if (!user)
        throw BackendError(QStringLiteral("User is not logged in"));
    return *user;
}

void SupabaseService::debugLine(const QString &prefix, const std::exception &error)
{
    qDebug().noquote() << prefix + QString::fromUtf8(error.what());
}
