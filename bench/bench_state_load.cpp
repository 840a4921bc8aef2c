// The staged load of a signed-in user, measured from the start of the load to "board
// complete" (projects, nodes, edges and folders in) and on to the board's roots ranked,
// against the backend run in-process: the program's own read of a board, from its store
// through the server and its pages.
//
//   bench_state_load [nodes...]     default: 1000 10000; three loads of each board
//   bench_state_load --rows FILE    the rows `bench_board_load --write` made, as one board

#include "app_state/app_state.h"
#include "bench_account.h"
#include "board/store/board_store.h"
#include "client/backend_client.h"
#include "client/query_builder.h"
#include "front/local_backend.h"
#include "preferences/preferences.h"
#include "records/node.h"
#include "services/backend.h"
#include "services/supabase_service.h"
#include "sync/write_tracking_node_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Rows of a board: a tenth are roots, the rest their children. Ids are unique across the
// boards of one run: every board is seeded into the same store, under its own user.
QJsonArray boardRows(int board, int count, const QString &workspaceId)
{
    const auto id = [board](int i) { return QStringLiteral("node-%1-%2").arg(board).arg(i); };
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        Node node(id(i), QStringLiteral("Task %1").arg(i));
        node.estimateMin = 30;
        if (i % 10 != 0)
            node.parentId = id(i - i % 10);
        QJsonObject row = node.toJson();
        row.insert(QStringLiteral("workspace_id"), workspaceId);
        rows.append(row);
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QList<int> sizes;
    QJsonArray fileRows;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--rows" && i + 1 < argc) {
            QFile file(QString::fromLocal8Bit(argv[++i]));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            fileRows = QJsonDocument::fromJson(file.readAll()).array();
            sizes.append(int(fileRows.size()));
        } else {
            sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
        }
    }
    if (sizes.isEmpty())
        sizes = {1000, 10000};

    QTemporaryDir dir;
    wexo::server::LocalBackend server(
        wexo::server::LocalBackend::embeddedOptions(dir.filePath(QStringLiteral("server"))));
    if (!startEmbedded(server))
        return 1;
    for (int board = 0; board < sizes.size(); ++board) {
        const int size = sizes.at(board);
        Preferences prefs(dir.filePath(QStringLiteral("prefs-%1.ini").arg(board)));
        Backend backend(embeddedConfig(server), prefs);
        const std::optional<QString> seeded =
            signUpWithBoard(backend, QStringLiteral("bench-%1@example.org").arg(board),
                            [&, board, size](const QString &workspaceId) {
                                if (fileRows.isEmpty())
                                    return boardRows(board, size, workspaceId);
                                // As the program writes a node.
                                QJsonArray rows;
                                for (const QJsonValue &value : std::as_const(fileRows)) {
                                    QJsonObject row = Node::fromJson(value.toObject()).toJson();
                                    row.insert(QStringLiteral("workspace_id"), workspaceId);
                                    rows.append(row);
                                }
                                return rows;
                            });
        if (!seeded)
            return 1;
        for (int round = 0; round < 3; ++round) {
            AppStateOptions stateOptions;
            stateOptions.service = &backend.service();
            stateOptions.nodeStore = &backend.nodeStore();
            stateOptions.preferences = &prefs;
            stateOptions.syncCoordinator = &backend.sync();
            QElapsedTimer timer;
            timer.start();
            AppState state(stateOptions);
            QEventLoop loop;
            qint64 boardMs = -1;
            QObject::connect(&state, &AppState::loadStage, &loop, [&](const QString &stage) {
                if (stage == QLatin1String("board complete")) {
                    boardMs = timer.elapsed();
                    loop.quit();
                }
            });
            QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
            loop.exec();
            const qsizetype roots = state.board().rankedRootNodes().size();
            std::printf("%6d nodes: board complete after %5lld ms, ranked after %5lld ms (%lld "
                        "nodes shown, %lld roots ranked)\n",
                        size, static_cast<long long>(boardMs),
                        static_cast<long long>(timer.elapsed()),
                        static_cast<long long>(state.board().nodes().size()),
                        static_cast<long long>(roots));
            std::fflush(stdout);
            while (state.isLoadingUserData())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    server.stop();
    return 0;
}
