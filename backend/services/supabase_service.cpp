/*
 * Runs queries as guarded writes: _guardedQuery wraps a query into a write that can be run
 * repeatedly, and _guarded passes it to the coordinator and logs the failure that comes back.
 */
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/log.h"

namespace {

// Takes the query by value, so each run works on its own copy, kept in the coroutine's frame until
// the request ends.
QCoro::Task<Result<void>> sendQuery(BackendClient *client, QueryBuilder query)
{
    co_return co_await query.send(*client);
}

} // namespace

SupabaseService::SupabaseService(BackendClient &client, SyncCoordinator &sync)
    : _client(client)
    , _sync(sync)
{}

std::optional<AuthUser> SupabaseService::currentUser() const
{
    return _client.currentUser();
}

QCoro::Task<Result<void>> SupabaseService::_guarded(QString kind, SyncCoordinator::Write write,
                                                    QString failurePrefix, SyncGuardOptions options)
{
    const Result<void> result =
        co_await _sync.guard(std::move(write), std::move(kind), std::move(options));
    if (!result)
        co_return logFailure(lcBackend(), failurePrefix, result.error());
    co_return Result<void>();
}

QCoro::Task<Result<void>> SupabaseService::_guardedQuery(QString kind, QueryBuilder query,
                                                         QString failurePrefix,
                                                         SyncGuardOptions options)
{
    // The write owns copies of what it sends, since a queued one may run again later.
    BackendClient *client = &_client;
    // The lambda only calls the coroutine and is none itself; a coroutine lambda would read its
    // captures from a closure that may be gone after a suspension.
    SyncCoordinator::Write write = [client, query] { return sendQuery(client, query); };
    return _guarded(std::move(kind), std::move(write), std::move(failurePrefix),
                    std::move(options));
}
