// The program's start over the embedded backend with a stored session, until the home page
// shows the board of 1,000 nodes (its tiles built and painted), and the resident memory then and
// at its peak. Every start is a fresh process over the same prepared profile.
//
//   bench_home_start [nodes]     default: 1000; five starts

#include "entry/process_clock.h"
#include "entry/program.h"
#include "home/board/murta_grid.h"
#include "home/home_board_area.h"
#include "home/home_page.h"
#include "home_profile.h"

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

int start(const QElapsedTimer &sinceStart, int &argc, char **argv)
{
    QApplication app(argc, argv);
    Program program({});
    QTimer poll;
    int code = 1;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (MurtaGrid *grid = shownBoard()) {
            grid->window()->repaint();
            // From the process's start: loading the libraries is part of a start.
            const qint64 shownMs = process_clock::msSinceStart().value_or(sinceStart.elapsed());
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

int drive(const QString &self, const QString &size)
{
    QTemporaryDir home;
    const QProcessEnvironment env = home_profile::environment(home);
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
        return home_profile::prepare(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000,
                                     qtArgc, argv);
    if (mode == QLatin1String("--start"))
        return start(sinceStart, qtArgc, argv);
    QCoreApplication app(argc, argv);
    return drive(QCoreApplication::applicationFilePath(),
                 mode.isEmpty() ? QStringLiteral("1000") : mode);
}
