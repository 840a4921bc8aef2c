#pragma once

// An AppState over a Backend that speaks to an in-process LocalBackend: the server answers on
// its own threads, the write coordinator runs on hand-driven timers, every store lives in a
// temporary folder. The node store the state uses goes through a GatedNodeStore, so a test can
// hold a node read open (to write, sign out or switch meanwhile) or make it or a write fail.

#include "app_state/app_state.h"
#include "await_task.h"
#include "board/store/board_store.h"
#include "client/backend_client.h"
#include "front/local_backend.h"
#include "manual_sync_timers.h"
#include "outbox_mail.h"
#include "preferences/preferences.h"
#include "result_value.h"
#include "services/backend.h"
#include "services/supabase_service.h"
#include "sync/guarded_node_writer.h"
#include "sync/sync_coordinator.h"
#include "sync/write_tracking_node_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace test_support {

// An open task of the workspace, titled by its id.
inline Node workspaceTask(const QString &id, const QString &workspaceId)
{
    Node node(id, id);
    node.workspaceId = workspaceId;
    return node;
}

// Forwards to the service and the node writer; node and edge reads can be held until release()
// or made to fail, node writes made to fail.
class GatedNodeStore : public NodeStore, public NodeWriter
{
public:
    GatedNodeStore(NodeStore &inner, NodeWriter &writer)
        : _inner(inner)
        , _writer(writer)
    {}

    bool holdNodeReads = false;
    bool failNodeReads = false;
    bool failEdgeReads = false;
    // Node upserts answer a refusal without reaching the server.
    bool failUpserts = false;
    int heldReads = 0;
    int nodeReads = 0;
    // Reads of the rows changed since a stamp; held and failed as the whole reads are.
    int changedReads = 0;

    // Lets every held read go on.
    void release()
    {
        holdNodeReads = false;
        const QList<std::coroutine_handle<>> waiting = std::exchange(_waiting, {});
        for (std::coroutine_handle<> read : waiting)
            read.resume();
    }

    QCoro::Task<Result<QList<Node>>> loadNodes(QString workspaceId) override
    {
        ++nodeReads;
        Result<QList<Node>> rows = co_await _inner.loadNodes(workspaceId);
        if (holdNodeReads) {
            ++heldReads;
            Hold hold{this};
            co_await hold;
        }
        if (failNodeReads)
            rows = _failure();
        co_return rows;
    }
    QCoro::Task<Result<QList<Node>>> loadChangedNodes(QString workspaceId, QDateTime since,
                                                      QDateTime until, QStringList ids) override
    {
        ++changedReads;
        Result<QList<Node>> rows = co_await _inner.loadChangedNodes(workspaceId, since, until, ids);
        if (holdNodeReads) {
            ++heldReads;
            Hold hold{this};
            co_await hold;
        }
        if (failNodeReads)
            rows = _failure();
        co_return rows;
    }
    QCoro::Task<Result<QList<Edge>>> loadEdges(QString workspaceId) override
    {
        Result<QList<Edge>> rows = co_await _inner.loadEdges(workspaceId);
        if (failEdgeReads)
            rows = _failure();
        co_return rows;
    }
    QCoro::Task<Result<void>> insertEdge(QJsonObject edge) override
    {
        return _inner.insertEdge(edge);
    }
    QCoro::Task<Result<void>> deleteEdge(QString from, QString to, QString type,
                                         QString workspaceId) override
    {
        return _inner.deleteEdge(from, to, type, workspaceId);
    }
    // The ids of the node upserts sent, in order.
    QStringList upserts;
    // Every node write sent besides the upserts, in order: "deleteNode <id>",
    // "deleteNodes <id,id>", "completeNode <id> <cascade> <zone>", "reopenNode <id>".
    QStringList writes;
    // Upserts of these ids, and the listed kinds of write, fail without reaching the backend.
    QSet<QString> failUpsertIds;
    QSet<QString> failWrites;

    QCoro::Task<Result<void>> upsertNode(Node node) override
    {
        upserts.append(node.id);
        if (failUpserts || failUpsertIds.contains(node.id))
            co_return _failure();
        co_return co_await _writer.upsertNode(node);
    }
    QCoro::Task<Result<void>> deleteNode(QString id) override
    {
        writes.append(QStringLiteral("deleteNode ") + id);
        if (failWrites.contains(QStringLiteral("deleteNode")))
            co_return _failure();
        co_return co_await _writer.deleteNode(id);
    }
    QCoro::Task<Result<void>> deleteNodes(QStringList ids) override
    {
        writes.append(QStringLiteral("deleteNodes ") + ids.join(u','));
        if (failWrites.contains(QStringLiteral("deleteNodes")))
            co_return _failure();
        co_return co_await _writer.deleteNodes(ids);
    }
    QCoro::Task<Result<std::optional<QJsonObject>>> completeNode(QString id, bool cascade,
                                                                 QString timeZone) override
    {
        writes.append(
            QStringLiteral("completeNode %1 %2 %3")
                .arg(id, cascade ? QStringLiteral("true") : QStringLiteral("false"), timeZone));
        if (failWrites.contains(QStringLiteral("completeNode")))
            co_return _failure();
        co_return co_await _inner.completeNode(id, cascade, timeZone);
    }
    QCoro::Task<Result<void>> reopenNode(QString id) override
    {
        writes.append(QStringLiteral("reopenNode ") + id);
        if (failWrites.contains(QStringLiteral("reopenNode")))
            co_return _failure();
        co_return co_await _inner.reopenNode(id);
    }

private:
    struct Hold
    {
        GatedNodeStore *store;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> read) { store->_waiting.append(read); }
        void await_resume() const noexcept {}
    };

    static BackendFailure _failure()
    {
        BackendFailure failure;
        failure.status = 503;
        failure.message = QStringLiteral("node read refused");
        failure.text = QStringLiteral("HTTP 503: node read refused");
        return failure;
    }

    NodeStore &_inner;
    NodeWriter &_writer;
    QList<std::coroutine_handle<>> _waiting;
};

class StateFixture
{
    // First member: the folder outlives everything stored in it.
    QTemporaryDir _dir;

public:
    static constexpr const char *password = "state-pass-1";

    // With a server, every fixture of a test class shares it (each signs up its own user);
    // without one the fixture starts its own.
    // `adminEmail` is the configured administrator address, `legacySalt` the salt of the
    // passwords earlier versions kept in the account rows; `stored` writes what an earlier run
    // left on the device before the backend starts.
    explicit StateFixture(wexo::server::LocalBackend *sharedServer = nullptr,
                          const QString &adminEmail = {}, const QString &legacySalt = {},
                          const std::function<void(Preferences &)> &stored = {})
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!sharedServer) {
            _ownServer = startServer(_dir.filePath(QStringLiteral("server")));
            sharedServer = _ownServer.get();
        }
        server = sharedServer;
        BackendConfig config;
        config.backendUrl = server->url();
        config.anonKey = server->anonKey();
        config.region = QString::fromLatin1(BackendConfig::defaultRegion);
        config.adminEmail = adminEmail;
        config.legacyCredentialSalt = legacySalt;
        prefs = std::make_unique<Preferences>(_dir.filePath(QStringLiteral("prefs.ini")));
        if (stored)
            stored(*prefs);
        auto manual = std::make_unique<ManualSyncTimers>();
        timers = manual.get();
        backend = std::make_unique<Backend>(config, *prefs, std::move(manual));
        ok(awaitTask(backend->start()));
        gate = std::make_unique<GatedNodeStore>(backend->service(), backend->nodeWriter());
        nodeStore = std::make_unique<WriteTrackingNodeStore>(*gate, *gate);
    }

    ~StateFixture()
    {
        state.reset();
        nodeStore.reset();
        gate.reset();
        backend.reset();
        if (_ownServer)
            _ownServer->stop();
    }

    static std::unique_ptr<wexo::server::LocalBackend> startServer(const QString &dataDir)
    {
        auto started = std::make_unique<wexo::server::LocalBackend>(
            wexo::server::LocalBackend::embeddedOptions(dataDir));
        QString error;
        if (!started->start(&error))
            throw std::runtime_error(error.toStdString());
        return started;
    }

    SupabaseService &service() const { return backend->service(); }
    BackendClient &client() const { return backend->client(); }

    // The state as the program builds it (or a test's subclass of it), over this backend.
    // `editTimers` drive the 600 ms wait of node edits (real timers when none).
    template<typename State = AppState> State &makeState(SyncTimers *editTimers = nullptr)
    {
        return makeStateOf<State>(editTimers);
    }

    // The same with a subclass of the state that brings its own parts.
    template<typename State> State &makeStateOf(SyncTimers *editTimers = nullptr)
    {
        AppStateOptions stateOptions;
        stateOptions.timers = editTimers;
        stateOptions.service = &backend->service();
        stateOptions.nodeStore = nodeStore.get();
        stateOptions.preferences = prefs.get();
        stateOptions.syncCoordinator = &backend->sync();
        stateOptions.velocityStore = velocityStore;
        stateOptions.backend = session;
        stateOptions.files = &backend->files();
        stateOptions.urlOpener = urlOpener;
        stateOptions.makeAccounts = makeAccounts;
        auto made = std::make_unique<State>(stateOptions);
        State &madeRef = *made;
        state = std::move(made);
        return madeRef;
    }

    static QString uniqueEmail(const QString &tag)
    {
        return tag + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(12) +
               QStringLiteral("@example.org");
    }

    // A new confirmed account, signed in; its id.
    QString signUp(const QString &tag, const QString &language = QStringLiteral("de"))
    {
        const QString email = uniqueEmail(tag);
        ok(awaitTask(service().signUp(email, QString::fromLatin1(password), language)));
        if (!client().currentSession())
            ok(awaitTask(service().signIn(email, QString::fromLatin1(password))));
        return client().currentSession()->user.id;
    }

    // Waits (processing events, never a fixed sleep) until the state has no load running.
    static bool waitLoaded(const AppState &state, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&state] { return !state.isLoadingUserData(); }, timeoutMs);
    }

    wexo::server::LocalBackend *server = nullptr;
    std::unique_ptr<Preferences> prefs;
    ManualSyncTimers *timers = nullptr;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<GatedNodeStore> gate;
    std::unique_ptr<WriteTrackingNodeStore> nodeStore;
    // The velocity history's calls go here when set (the service's otherwise).
    VelocityStore *velocityStore = nullptr;
    // The signed-in user as the state sees it (for user-scoped keys) when set.
    BackendFacade *session = nullptr;
    // Where the state opens outside addresses, when set.
    UrlOpener *urlOpener = nullptr;
    // Makes the state's accounts store when set (a test's scripted one).
    AccountsStoreFactory makeAccounts;
    std::unique_ptr<AppState> state;

private:
    std::unique_ptr<wexo::server::LocalBackend> _ownServer;
};

// One server for every fixture of a test class: started in initTestCase, stopped in
// cleanupTestCase. Each fixture signs up its own user on it.
class SharedServer
{
public:
    void start() { _server = StateFixture::startServer(_data.path()); }
    void stop() { _server.reset(); }
    wexo::server::LocalBackend *get() const { return _server.get(); }
    QJsonObject latestMail(const QString &to, const QString &kind) const
    {
        return test_support::latestMail(_data.path(), to, kind);
    }
    // The server's store, for rows only an older store or a peer would hold.
    QString storePath() const { return _data.filePath(QStringLiteral("wexo.sqlite3")); }

private:
    QTemporaryDir _data;
    std::unique_ptr<wexo::server::LocalBackend> _server;
};

} // namespace test_support
