/*
 * Builds the parts of the backend, owns them and makes one Backend reachable from the whole
 * process. The constructor creates the parts in the order of their dependencies: client and
 * pending writes first, then the sync coordinator, then the services and stores that use them.
 * Registration is a separate step: setInstance must run before the instance() accessors of the
 * parts, which throw otherwise. start() checks the configuration before it lets the client start.
 */
#include "services/backend.h"

#include "client/backend_client.h"
#include "files/node_file_service.h"
#include "services/admin_service.h"
#include "services/app_info_service.h"
#include "services/supabase_service.h"
#include "services/userjot_unread.h"
#include "sync/guarded_node_writer.h"
#include "sync/node_write_requests.h"
#include "sync/pending_writes_store.h"
#include "sync/sync_coordinator.h"
#include "sync/sync_timers.h"
#include "sync/write_tracking_node_store.h"

#include <stdexcept>

namespace {

// Does not own the object; whoever created the Backend keeps it alive. Nothing synchronises
// access, so registering and reading belong on one thread.
Backend *g_instance = nullptr;

Backend &program()
{
    // A reference has no failure value, and no caller could recover: this is a fault in the
    // program's start order, not a backend failure.
    if (!g_instance)
        throw std::logic_error("the program has no backend yet");
    return *g_instance;
}

} // namespace

Backend::Backend(BackendConfig config, Preferences &prefs, std::unique_ptr<SyncTimers> timers,
                 QObject *parent)
    : QObject(parent)
    , _client(std::make_unique<BackendClient>(config, prefs))
    , _pendingWrites(std::make_unique<PendingWritesStore>(prefs))
{
    BackendClient *client = _client.get();
    // Asks the client at each call instead of storing the id, so the coordinator follows sign-in
    // and sign-out. The id is empty while nobody is signed in.
    auto currentUserId = [client] {
        const auto user = client->currentUser();
        return user ? user->id : QString();
    };
    _sync = std::make_unique<SyncCoordinator>(
        *_pendingWrites, node_write_requests::replays(*client), currentUserId, std::move(timers));
    _service = std::make_unique<SupabaseService>(*client, *_sync);
    _nodeWriter = std::make_unique<GuardedNodeWriter>(*client, *_sync);
    // Needs both the service and the guarded writer, so it must be created after them.
    _nodeStore = std::make_unique<WriteTrackingNodeStore>(*_service, *_nodeWriter);
    _files = std::make_unique<NodeFileService>(*client);
    _appInfo = std::make_unique<AppInfoService>(*client);
    _admin = std::make_unique<AdminService>(*client);
    _userjotUnread = std::make_unique<UserjotUnread>();
    // Only the signed-in user's queued writes are counted and replayed.
    connect(client, &BackendClient::authStateChanged, _sync.get(),
            &SyncCoordinator::currentUserChanged);
}

Backend::~Backend()
{
    // A Backend that was replaced by another must not clear the newer registration. The body runs
    // before the members are destroyed, so the accessors stop handing out parts before these go.
    if (g_instance == this)
        g_instance = nullptr;
}

Backend *Backend::instance()
{
    return g_instance;
}

// Replaces an earlier registration without deleting it; nullptr unregisters.
void Backend::setInstance(Backend *backend)
{
    g_instance = backend;
}

QCoro::Task<Result<void>> Backend::start()
{
    // A configuration with a problem ends here with its text, and the client is not started.
    const QString problem = _client->config().problem();
    if (!problem.isEmpty())
        co_return BackendFailure::local(QStringLiteral("The backend cannot be reached: ") +
                                        problem);
    co_await _client->start();
    co_return Result<void>();
}

// The accessors the program's other layers know the parts by; each gives the registered
// backend's part.

BackendClient *BackendClient::shared()
{
    // Answers null instead of throwing, for callers that can run before a backend is registered;
    // the accessors below go through program() and throw.
    return g_instance ? &g_instance->client() : nullptr;
}

SupabaseService &SupabaseService::instance()
{
    return program().service();
}

SyncCoordinator &SyncCoordinator::instance()
{
    return program().sync();
}

PendingWritesStore &PendingWritesStore::instance()
{
    return program().pendingWrites();
}

NodeFileService &NodeFileService::instance()
{
    return program().files();
}
