// The accounts store's side of the connections: the loads and syncs its parts carry out, the
// server functions of the area, and a Microsoft 365 event made into a task.
#include "accounts/accounts_store.h"

#include "accounts/accounts_host.h"
#include "app_translations.h"
#include "client/backend_failure.h"
#include "client/edge_invoke.h"
#include "services/supabase_service.h"

#include <QPointer>

// Shared way to call a server function by name. Without a service the caller gets a local failure
// as an ordinary result, so it needs no check of its own.
QCoro::Task<Result<FunctionResponse>>
AccountsStore::_invokeFunction(QString name, std::optional<QJsonObject> body)
{
    SupabaseService *service = _calls.service;
    if (!service)
        co_return BackendFailure::local(QStringLiteral("no backend"));
    co_return co_await edge_invoke::invokeEdgeFunction(service->client(), name, body);
}

// Not a coroutine itself: like the forwards below, it hands on the task of the part that does the
// work, so no extra coroutine frame is made.
QCoro::Task<> AccountsStore::loadM365Data()
{
    return _connections->loadM365Data();
}

QCoro::Task<> AccountsStore::syncM365Mail()
{
    return _mail->syncM365Mail();
}

QCoro::Task<> AccountsStore::loadGoogleData()
{
    return _connections->loadGoogleData();
}

QCoro::Task<> AccountsStore::requestGoogleSync(QString connectionId)
{
    return _connections->requestGoogleSync(std::move(connectionId));
}

QStringList AccountsStore::googleConnectionIds() const
{
    return _connections->googleConnectionIds();
}

QCoro::Task<> AccountsStore::requestM365SyncManual()
{
    return _connections->requestM365SyncManual();
}

// Has the backend make the task, then reads the connection data and the nodes again so that the
// new task shows up. An empty result means no task id came back.
QCoro::Task<std::optional<QString>> AccountsStore::createTaskFromM365Event(QString eventId)
{
    std::optional<QString> taskId;
    SupabaseService *service = _calls.service;
    if (_workspaceId().isEmpty() || !service) {
        _lastError(QStringLiteral("app_state_no_workspace_selected"));
        notify(StateAspect::Accounts);
        co_return taskId;
    }
    QPointer<AccountsStore> self(this);
    const Result<std::optional<QString>> made =
        co_await service->createTaskFromEvent(eventId, _workspaceId());
    if (!self)
        co_return taskId;
    if (!made) {
        _reportError(QStringLiteral("creating task from M365 event"), made.error().text);
        _lastError(AppTranslations::t(QStringLiteral("app_state_error_create_task_detail"),
                                      _german(),
                                      {{QStringLiteral("detail"), _failureText(made.error())}}));
        notify(StateAspect::Accounts);
        co_return taskId;
    }
    taskId = made.value();
    // An answer without an id is not reported as an error, and nothing is reloaded.
    if (!taskId)
        co_return taskId;
    co_await loadM365Data();
    // The calls here go through this, so the pointer has to be checked after each wait before the
    // next member is used.
    if (!self)
        co_return taskId;
    co_await loadGoogleData();
    if (!self)
        co_return taskId;
    // Keeps the edits still on their way, unlike a plain read of the rows.
    if (!_workspaceId().isEmpty()) {
        // A failed reload is reported, but the task exists by now, so its id is still returned.
        const Result<void> reloaded = co_await _host.reloadNodes();
        if (self && !reloaded)
            _reportError(QStringLiteral("creating task from M365 event"), reloaded.error().text);
    }
    co_return taskId;
}
