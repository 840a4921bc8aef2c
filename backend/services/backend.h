#pragma once

#include "client/backend_config.h"
#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

class AdminService;
class AppInfoService;
class BackendClient;
class GuardedNodeWriter;
class NodeFileService;
class PendingWritesStore;
class Preferences;
class SupabaseService;
class SyncCoordinator;
class SyncTimers;
class UserjotUnread;
class WriteTrackingNodeStore;

// The backend of one signed-in device: it builds the client, the service, the write coordinator
// with its stored queue, the node writer, the node store and the file service, and hands each its
// collaborators, so that no part reaches another through a global. The program owns one (later
// MyApp) and registers it with setInstance(); tests may run several side by side, each over its own
// preferences store. UI thread only.
class Backend : public QObject
{
    Q_OBJECT

public:
    // prefs must outlive the backend; empty timers take real ones.
    Backend(BackendConfig config, Preferences &prefs, std::unique_ptr<SyncTimers> timers = {},
            QObject *parent = nullptr);
    ~Backend() override;

    // The program's backend, nullptr before the program registered one (or after it ended).
    static Backend *instance();
    static void setInstance(Backend *backend);

    // Restores the stored session, tells the sign-in listeners the initial state and starts
    // renewing the token; a second call changes nothing. Fails, starting nothing, when the
    // configuration cannot be used (no address, plain http to another host, no key). The write
    // coordinator is started by its owner in the application state (sync().start()), after it
    // has connected to the coordinator's signals.
    QCoro::Task<Result<void>> start();

    BackendClient &client() const { return *_client; }
    SupabaseService &service() const { return *_service; }
    SyncCoordinator &sync() const { return *_sync; }
    PendingWritesStore &pendingWrites() const { return *_pendingWrites; }
    GuardedNodeWriter &nodeWriter() const { return *_nodeWriter; }
    WriteTrackingNodeStore &nodeStore() const { return *_nodeStore; }
    NodeFileService &files() const { return *_files; }
    AppInfoService &appInfo() const { return *_appInfo; }
    AdminService &admin() const { return *_admin; }
    UserjotUnread &userjotUnread() const { return *_userjotUnread; }

private:
    // Declared in the order they are built; each is destroyed before what it was handed.
    std::unique_ptr<BackendClient> _client;
    std::unique_ptr<PendingWritesStore> _pendingWrites;
    std::unique_ptr<SyncCoordinator> _sync;
    std::unique_ptr<SupabaseService> _service;
    std::unique_ptr<GuardedNodeWriter> _nodeWriter;
    std::unique_ptr<WriteTrackingNodeStore> _nodeStore;
    std::unique_ptr<NodeFileService> _files;
    std::unique_ptr<AppInfoService> _appInfo;
    std::unique_ptr<AdminService> _admin;
    std::unique_ptr<UserjotUnread> _userjotUnread;
};
