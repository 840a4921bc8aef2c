// The program's start over the embedded backend with a stored session, until the home page
// shows the board of 1,000 nodes (its tiles built and painted), and the resident memory then and
// at its peak. Every start is a fresh process over the same prepared profile.
//
//   bench_home_start [nodes]     default: 1000; five starts

#include "bench_account.h"
#include "board_fixture.h"
#include "client/backend_config.h"
#include "entry/program.h"
#include "front/local_backend.h"
#include "home/home_board_area.h"
#include "home/home_page.h"
#include "home/murta_grid.h"
#include "settings/preferences.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int starts = 5;
constexpr int giveUpMs = 30'000;

// "VmRSS" or "VmHWM" of this process in MiB.
double residentMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// The home page's grid once it shows the board, else nullptr.
MurtaGrid *shownBoard()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *home = window->findChild<HomePage *>()) {
            MurtaGrid *grid = home->boardArea()->grid();
            if (grid->isVisible() && grid->view() == MurtaGrid::View::Board)
                return grid;
        }
    }
    return nullptr;
}

int prepare(int size, int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/wexo");
    QDir().mkpath(dataDir);
    wexo::server::LocalBackend server(wexo::server::LocalBackend::embeddedOptions(dataDir));
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(error));
        return 1;
    }
    Preferences prefs(Preferences::defaultFilePath());
    BackendConfig config;
    config.backendUrl = server.url();
    config.anonKey = server.anonKey();
    config.region = QString::fromLatin1(BackendConfig::defaultRegion);
    {
        Backend backend(config, prefs);
        const std::optional<QString> seeded = signUpWithBoard(
            backend, QStringLiteral("bench-home@example.org"), [size](const QString &workspace) {
                QJsonArray rows;
                for (const Node &node : makeBoard(size)) {
                    QJsonObject row = node.toJson();
                    row.insert(QStringLiteral("workspace_id"), workspace);
                    rows.append(row);
                }
                return rows;
            });
        if (!seeded)
            return 1;
    }
    prefs.sync();
    server.stop();
    return 0;
}

int start(const QElapsedTimer &sinceStart, int &argc, char **argv)
{
    QApplication app(argc, argv);
    Program program({});
    QTimer poll;
    int code = 1;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (MurtaGrid *grid = shownBoard()) {
            grid->window()->repaint();
            const qint64 shownMs = sinceStart.elapsed();
            std::printf("shown after %4lld ms: %4d tiles; resident %5.1f MiB, peak %5.1f MiB\n",
                        static_cast<long long>(shownMs), grid->tileCount(), residentMiB("VmRSS:"),
                        residentMiB("VmHWM:"));
            code = 0;
            poll.stop();
            QApplication::quit();
        } else if (sinceStart.elapsed() > giveUpMs) {
            std::printf("no board after %d ms\n", giveUpMs);
            poll.stop();
            QApplication::quit();
        }
    });
    poll.start(5);
    program.run();
    return code;
}

// One person's folders, as the program finds them on a desktop.
QProcessEnvironment profileEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *sub : {"config", "data", "cache", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("WEXO_BACKEND_URL"));
    env.remove(QStringLiteral("WEXO_ANON_KEY"));
    return env;
}

int drive(const QString &self, const QString &size)
{
    QTemporaryDir home;
    const QProcessEnvironment env = profileEnvironment(home);
    const auto runSelf = [&](const QString &mode) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(self, {mode, size});
        process.waitForFinished(120'000);
        std::fputs(process.readAllStandardOutput().constData(), stdout);
        std::fflush(stdout);
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    if (!runSelf(QStringLiteral("--prepare"))) {
        std::fprintf(stderr, "preparing the profile failed\n");
        return 1;
    }
    std::printf("%s nodes, %d starts:\n", qPrintable(size), starts);
    for (int i = 0; i < starts; ++i) {
        if (!runSelf(QStringLiteral("--start")))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The program's own arguments stay away from Qt.
    int qtArgc = 1;
    if (mode == QLatin1String("--prepare"))
        return prepare(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000, qtArgc, argv);
    if (mode == QLatin1String("--start"))
        return start(sinceStart, qtArgc, argv);
    QCoreApplication app(argc, argv);
    return drive(QCoreApplication::applicationFilePath(),
                 mode.isEmpty() ? QStringLiteral("1000") : mode);
}
