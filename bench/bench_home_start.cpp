// The program's start over the embedded backend with a stored session, until the home page
// shows the board of 1,000 nodes (its tiles built and painted), and the resident memory then and
// at its peak. Every start is a fresh process over the same prepared profile. Then, on the
// shown board with the program's style sheet and page background in place, as the window does
// them: one title edit, and Ctrl+Z / Ctrl+Y in turn, each from the key to the window's next
// paint after the grid's rebuild (the backend's writes and the rescored reload land between the
// steps), and wheel steps over the board, each from the wheel to the window's paint. With the
// payloads the program built per undo step (a record serialised to compare it).
//
//   bench_home_start [nodes]     default: 1000; five starts
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "entry/process_clock.h"
#include "entry/program.h"
#include "home/board/murta_grid.h"
#include "home/home_board_area.h"
#include "home/home_page.h"
#include "home_profile.h"
#if __has_include("records/node_payload.h")
#include "records/node_payload.h"
#define BENCH_COUNTS_PAYLOADS 1
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int starts = 5;
constexpr int giveUpMs = 30'000;
constexpr int keySteps = 10; // undo and redo, five each
constexpr int wheelSteps = 40;
constexpr int stepGiveUpMs = 5'000;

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

// The window's paints: a widget window paints its backing store while it handles an update
// request, whichever object of the window it was sent to.
class PaintWatch : public QObject
{
public:
    PaintWatch() { qApp->installEventFilter(this); }
    std::function<void()> onRequest;
    int requests = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            ++requests;
            if (onRequest)
                onRequest();
        }
        return false;
    }
};

struct Figures
{
    double undoMs = -1;
    double editMs = -1;
    double wheelMs = -1;
    double payloadsPerUndo = -1;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop from the given action until the window has painted once after the
// condition held (or the give-up time); the milliseconds, or -1 when it never did.
double untilPainted(PaintWatch &watch, const std::function<void()> &action,
                    const std::function<bool()> &condition)
{
    bool painted = false;
    watch.onRequest = [&] {
        if (condition())
            painted = true;
    };
    QElapsedTimer timer;
    timer.start();
    action();
    // The request is handled inside the loop's turn: once it was seen the paint is done.
    while (!painted && timer.elapsed() < stepGiveUpMs)
        QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "step %.1f ms painted %d requests %d\n", ms, painted, watch.requests);
    watch.onRequest = nullptr;
    return painted ? ms : -1;
}

// One title edit (from the state's change to the repaint), then Ctrl+Z and Ctrl+Y in turn as a
// user presses them, then wheel steps back and forth over the board.
Figures keysAndWheel(HomePage &home)
{
    Figures figures;
    MurtaGrid *grid = home.boardArea()->grid();
    BoardStore &board = home.state().board();
    PaintWatch watch;
    const QList<NodePtr> roots = board.rankedRootNodes();
    if (roots.isEmpty())
        return figures;
    std::vector<double> edits;
    for (int i = 0; i < 3; ++i) {
        Node edited = *board.rankedRootNodes().first();
        edited.title += QStringLiteral(" (edited)");
        const int builds = grid->buildCount();
        edits.push_back(untilPainted(
            watch, [&] { board.updateNode(edited); },
            [&] { return grid->buildCount() != builds; }));
        settle(1000); // the edit's own delayed write and the rescored reload
    }
    figures.editMs = median(edits);

    std::vector<double> times;
    std::vector<double> payloads;
    for (int i = 0; i < keySteps; ++i) {
        const bool undo = i % 2 == 0;
        const int builds = grid->buildCount();
#ifdef BENCH_COUNTS_PAYLOADS
        const quint64 built = node_payload::built();
#endif
        const double ms = untilPainted(
            watch,
            [&] {
                QKeyEvent press(QEvent::KeyPress, undo ? Qt::Key_Z : Qt::Key_Y,
                                Qt::ControlModifier);
                QApplication::sendEvent(grid->window(), &press);
            },
            [&] { return grid->buildCount() != builds; });
#ifdef BENCH_COUNTS_PAYLOADS
        payloads.push_back(double(node_payload::built() - built));
#endif
        if (ms < 0)
            return figures;
        times.push_back(ms);
        settle(300);
    }
    figures.undoMs = median(times);
    figures.payloadsPerUndo = median(payloads);

    std::vector<double> wheels;
    QWidget *viewport = grid->viewport();
    const QPointF at = QRectF(viewport->rect()).center();
    for (int i = 0; i < wheelSteps; ++i) {
        const int notch = i % 2 == 0 ? -120 : 120; // back and forth, never against an end
        const int hValue = grid->horizontalBar()->value();
        const int vValue = grid->verticalBar()->value();
        wheels.push_back(untilPainted(
            watch,
            [&] {
                QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, notch), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &wheel);
            },
            [&] {
                return grid->horizontalBar()->value() != hValue ||
                       grid->verticalBar()->value() != vValue;
            }));
    }
    figures.wheelMs = median(wheels);
    return figures;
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
            const Figures figures = keysAndWheel(*home);
            std::printf("shown after %4lld ms: %4d tiles; resident %5.1f MiB, peak %5.1f MiB; "
                        "edit to paint %5.1f ms; Ctrl+Z / Ctrl+Y to paint %5.1f ms "
                        "(%.0f payloads built); wheel step to paint %5.1f ms\n",
                        static_cast<long long>(shownMs), grid->tileCount(), residentMiBNow, peakMiB,
                        figures.editMs, figures.undoMs, figures.payloadsPerUndo, figures.wheelMs);
            code = figures.undoMs < 0 || figures.wheelMs < 0 ? 1 : 0;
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
