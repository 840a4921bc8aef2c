// The program's start over the embedded backend with a stored session, until the home page
// shows the board of 1,000 nodes (its tiles built and painted), and the resident memory then and
// at its peak. Every start is a fresh process over the same prepared profile. Then, on the
// shown board, one title edit and Ctrl+Z / Ctrl+Y in turn: the time from the key to the
// repainted board (the state restored, the grid's diff and the paint of what changed).
//
//   bench_home_start [nodes]     default: 1000; five starts

#include "app_state/app_state.h"
#include "board/board_store.h"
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
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int starts = 5;
constexpr int giveUpMs = 30'000;
constexpr int keySteps = 10; // undo and redo, five each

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

// The home page once its grid shows the board, else nullptr.
HomePage *shownBoard()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *home = window->findChild<HomePage *>()) {
            MurtaGrid *grid = home->boardArea()->grid();
            if (grid->isVisible() && grid->view() == MurtaGrid::View::Board)
                return home;
        }
    }
    return nullptr;
}

// Lets the event loop run for a while (the backend's writes of the last step end meanwhile).
void settle(int ms)
{
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One title edit, then Ctrl+Z and Ctrl+Y in turn as a user presses them; the median time from
// the key to the board repainted, in milliseconds, or -1 when a key changed nothing.
double keyToRepaintMs(HomePage &home)
{
    MurtaGrid *grid = home.boardArea()->grid();
    BoardStore &board = home.state().board();
    const QList<NodePtr> roots = board.rankedRootNodes();
    if (roots.isEmpty())
        return -1;
    Node edited = *roots.first();
    edited.title += QStringLiteral(" (edited)");
    board.updateNode(edited);
    settle(1000); // the edit's own delayed write
    std::vector<double> times;
    for (int i = 0; i < keySteps; ++i) {
        const bool undo = i % 2 == 0;
        const int builds = grid->buildCount();
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
        QApplication::sendEvent(grid->window(), &press);
        // The state tells its screens in the next turn; the paint follows the grid's build.
        while (grid->buildCount() == builds && timer.elapsed() < giveUpMs)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (grid->buildCount() == builds)
            return -1;
        settle(300);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int start(const QElapsedTimer &sinceStart, int &argc, char **argv)
{
    QApplication app(argc, argv);
    Program program({});
    QTimer poll;
    int code = 1;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (HomePage *home = shownBoard()) {
            poll.stop();
            MurtaGrid *grid = home->boardArea()->grid();
            grid->window()->repaint();
            // From the process's start: loading the libraries is part of a start.
            const qint64 shownMs = process_clock::msSinceStart().value_or(sinceStart.elapsed());
            const double residentMiBNow = residentMiB("VmRSS:");
            const double peakMiB = residentMiB("VmHWM:");
            const double keyMs = keyToRepaintMs(*home);
            std::printf("shown after %4lld ms: %4d tiles; resident %5.1f MiB, peak %5.1f MiB; "
                        "Ctrl+Z / Ctrl+Y to repaint %5.1f ms\n",
                        static_cast<long long>(shownMs), grid->tileCount(), residentMiBNow, peakMiB,
                        keyMs);
            code = keyMs < 0 ? 1 : 0;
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
