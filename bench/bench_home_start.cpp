// The program's start over the embedded backend with a stored session, until the home page
// shows the board of 1,000 nodes (its tiles built and painted), and the resident memory then and
// at its peak. Every start is a fresh process over the same prepared profile. Then, on the
// shown board with the program's style sheet and page background in place, what a user does in
// the window, the mouse, keys and wheel going in through the window as the platform hands them
// over: the first tile completed with a click on its round toggle (a parent with its open
// subtasks), then Ctrl+Z / Ctrl+Y in turn, each from the key to the first paint that reaches
// the window's backing store (and to the first after the board was built again; the median,
// the first Ctrl+Z and the slowest step), with the
// process at rest between the steps (the backend's write and the rescored reload done); and
// wheel steps over the window's centre, each to the paint. With the payloads the program built
// per undo step (a record serialised to compare it). And the completion's reload: from the
// click to the last paint before the process rests (the board settled, its gap closed), and a
// Ctrl+Z pressed 350 ms after another completion's click, while its reload may still run, to
// the paint of the board it brings back.
//
//   bench_home_start [nodes] [--display]   default: 1000; five starts; --display shows the
//                                          window on the display of the environment
//
// BENCH_TRACE=1 prints every step; BENCH_EXTRA_WAIT=MS waits that much longer before each key
// (a user's pause: what the program does once the board has been quiet for a while).
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "entry/process_clock.h"
#include "entry/program.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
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
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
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
constexpr int wheelSteps = 20;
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

// The window's paints as they reach its backing store: a widget window paints and flushes while
// it handles an update request, so the request is delivered here and the time taken after it.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window)
        : _window(window)
    {
        _clock.start();
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    std::function<void()> onFlush;
    int flushes = 0;
    qint64 lastFlushNs = -1;
    qint64 nowNs() const { return _clock.nsecsElapsed(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && _inside)
            ++_paints;
        if (event->type() != QEvent::UpdateRequest || _inside || !ours(watched))
            return false;
        _inside = true;
        _paints = 0;
        QCoreApplication::sendEvent(watched, event);
        _inside = false;
        if (_paints > 0) {
            ++flushes;
            lastFlushNs = _clock.nsecsElapsed();
            if (onFlush)
                onFlush();
        }
        return true;
    }

private:
    bool ours(QObject *object) const
    {
        if (auto *widget = qobject_cast<QWidget *>(object))
            return widget->window() == _window;
        return object == _window->windowHandle();
    }

    QWidget *_window;
    QElapsedTimer _clock;
    bool _inside = false;
    int _paints = 0;
};

// The processor time of the whole process so far (every thread, the embedded backend's too), in
// clock ticks.
long long cpuTicks()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// Runs the event loop, waiting for events rather than spinning (a spinning loop would keep the
// process from idling and take a core from the backend), until `done` holds or `ms` went by.
void runFor(int ms, const std::function<bool()> &done)
{
    QElapsedTimer wait;
    wait.start();
    QTimer wake;
    wake.setSingleShot(true);
    while (!done() && wait.elapsed() < ms) {
        wake.start(int(std::clamp<qint64>(ms - wait.elapsed(), 1, 50)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Runs the event loop until the window has not painted for `quietMs` (or `giveUpMs` went by).
void untilQuiet(PaintWatch &watch, int quietMs, int giveUpMs)
{
    qint64 since = watch.nowNs();
    int flushes = watch.flushes;
    runFor(giveUpMs, [&] {
        if (watch.flushes != flushes) {
            flushes = watch.flushes;
            since = watch.nowNs();
        }
        return watch.nowNs() - since >= qint64(quietMs) * 1'000'000;
    });
}

// Until the window has not painted for 300 ms while the process idled (a write and its rescored
// reload may work for seconds without painting).
void untilIdle(PaintWatch &watch)
{
    QElapsedTimer wait;
    wait.start();
    long long before = cpuTicks();
    while (wait.elapsed() < giveUpMs) {
        untilQuiet(watch, 300, 5'000);
        const long long now = cpuTicks();
        if (now - before <= 2)
            return;
        before = now;
    }
}

struct Figures
{
    double undoMs = -1;        // to the first paint
    double undoRebuiltMs = -1; // to the first paint with the board built again
    double firstUndoMs = -1;   // the first Ctrl+Z after the edit, to the first paint
    double slowestUndoMs = -1; // the slowest of the steps, to the first paint
    double editMs = -1;
    double wheelMs = -1;
    double slowestWheelMs = -1;
    double payloadsPerUndo = -1;
    double settledMs = -1;       // the completion's click to the last paint before the rest
    double undoMidReloadMs = -1; // Ctrl+Z 350 ms after a completion's click, to its paint
};

double median(std::vector<double> values)
{
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Painted
{
    double firstMs = -1; // to the first paint after the action
    double doneMs = -1;  // to the first paint after the condition held
};

// Runs the action, then the event loop until the window has painted once after the condition held
// (or the give-up time).
Painted untilPainted(PaintWatch &watch, const std::function<void()> &action,
                     const std::function<bool()> &condition)
{
    Painted out;
    const qint64 from = watch.nowNs();
    watch.onFlush = [&] {
        const double ms = double(watch.lastFlushNs - from) / 1e6;
        if (out.firstMs < 0)
            out.firstMs = ms;
        if (out.doneMs < 0 && condition())
            out.doneMs = ms;
    };
    action();
    runFor(stepGiveUpMs, [&] { return out.doneMs >= 0; });
    watch.onFlush = nullptr;
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "step: first paint %.1f ms, done %.1f ms\n", out.firstMs, out.doneMs);
    return out;
}

// The first tile of the board completed with a click on its round toggle, then Ctrl+Z and Ctrl+Y
// in turn as a user presses them, then wheel steps back and forth over the board: the mouse and
// the keys through the window, as the platform delivers them.
Figures keysAndWheel(HomePage &home)
{
    Figures figures;
    MurtaGrid *grid = home.boardArea()->grid();
    BoardStore &board = home.state().board();
    QWidget *window = grid->window();
    QWindow *handle = window->windowHandle();
    PaintWatch watch(window);
    untilIdle(watch);

    const QList<NodePtr> roots = board.rankedRootNodes();
    NodeTile *tile = roots.isEmpty() ? nullptr : grid->tileOf(roots.first()->id);
    if (!tile || !handle)
        return figures;
    const QPoint toggle = tile->mapTo(window, tile->toggleBox().center().toPoint());
    int builds = grid->buildCount();
    const qint64 clicked = watch.nowNs();
    figures.editMs = untilPainted(
                         watch, [&] { QTest::mouseClick(handle, Qt::LeftButton, {}, toggle); },
                         [&] { return grid->buildCount() != builds; })
                         .doneMs;
    untilIdle(watch); // the completion's reload
    figures.settledMs = double(watch.lastFlushNs - clicked) / 1e6;

    std::vector<double> first, rebuilt, payloads;
    for (int i = 0; i < keySteps; ++i) {
        untilIdle(watch); // the last step's write and the rescored reload
        if (const int extra = qEnvironmentVariableIntValue("BENCH_EXTRA_WAIT"))
            runFor(extra, [] { return false; });
        builds = grid->buildCount();
        if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
            const NodePtr node = board.findNodeById(roots.first()->id);
            std::fprintf(stderr, "before %s: can undo %d, redo %d; first tile %s, focus %s\n",
                         i % 2 ? "redo" : "undo", home.state().history().canUndo(),
                         home.state().history().canRedo(), node ? qPrintable(node->status) : "gone",
                         QApplication::focusWidget()
                             ? QApplication::focusWidget()->metaObject()->className()
                             : "none");
        }
#ifdef BENCH_COUNTS_PAYLOADS
        const quint64 built = node_payload::built();
#endif
        const Painted painted = untilPainted(
            watch,
            [&] {
                QTest::keyClick(handle, i % 2 == 0 ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
            },
            [&] { return grid->buildCount() != builds; });
#ifdef BENCH_COUNTS_PAYLOADS
        payloads.push_back(double(node_payload::built() - built));
#endif
        if (painted.doneMs < 0)
            return figures;
        first.push_back(painted.firstMs);
        rebuilt.push_back(painted.doneMs);
    }
    figures.undoMs = median(first);
    figures.firstUndoMs = first.front();
    figures.slowestUndoMs = *std::max_element(first.cbegin(), first.cend());
    figures.undoRebuiltMs = median(rebuilt);
    figures.payloadsPerUndo = median(payloads);

    std::vector<double> wheels;
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        const QWidget *under = window->childAt(QPoint(handle->width() / 2, handle->height() / 2));
        std::fprintf(stderr, "window %dx%d, toggle at %d,%d, under the centre %s\n",
                     handle->width(), handle->height(), toggle.x(), toggle.y(),
                     under ? under->metaObject()->className() : "nothing");
    }
    const QPointF at = QPointF(handle->width() / 2.0, handle->height() / 2.0);
    for (int i = 0; i < wheelSteps; ++i) {
        untilQuiet(watch, 150, 5'000);
        const int notch = i % 2 == 0 ? -120 : 120; // back and forth, never against an end
        const int hValue = grid->horizontalBar()->value();
        const int vValue = grid->verticalBar()->value();
        wheels.push_back(untilPainted(
                             watch,
                             [&] {
                                 QWheelEvent wheel(at, handle->mapToGlobal(at), {},
                                                   QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                                                   Qt::NoScrollPhase, false);
                                 // As from the platform (sendEvent would make it synthetic, and a
                                 // synthetic wheel stays with the tile under it instead of reaching
                                 // the board).
                                 QSpontaneKeyEvent::setSpontaneous(&wheel);
                                 qApp->notify(handle, &wheel);
                             },
                             [&] {
                                 return grid->horizontalBar()->value() != hValue ||
                                        grid->verticalBar()->value() != vValue;
                             })
                             .doneMs);
    }
    figures.wheelMs = median(wheels);
    figures.slowestWheelMs = *std::max_element(wheels.cbegin(), wheels.cend());

    // Another completion, and Ctrl+Z pressed once its tile has moved out (350 ms), while the
    // reload that follows the procedure may still be running.
    untilIdle(watch);
    const QList<NodePtr> rootsNow = board.rankedRootNodes();
    NodeTile *next = rootsNow.isEmpty() ? nullptr : grid->tileOf(rootsNow.first()->id);
    if (!next)
        return figures;
    const QPoint nextToggle = next->mapTo(window, next->toggleBox().center().toPoint());
    QTest::mouseClick(handle, Qt::LeftButton, {}, nextToggle);
    runFor(350, [] { return false; });
    builds = grid->buildCount();
    figures.undoMidReloadMs =
        untilPainted(
            watch, [&] { QTest::keyClick(handle, Qt::Key_Z, Qt::ControlModifier); },
            [&] { return grid->buildCount() != builds; })
            .doneMs;
    untilIdle(watch);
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
                        "completion to paint %5.1f ms; Ctrl+Z / Ctrl+Y to paint %5.1f ms, "
                        "rebuilt %5.1f ms (%.0f payloads built); wheel step to paint %5.1f ms\n",
                        static_cast<long long>(shownMs), grid->tileCount(), residentMiBNow, peakMiB,
                        figures.editMs, figures.undoMs, figures.undoRebuiltMs,
                        figures.payloadsPerUndo, figures.wheelMs);
            std::printf("first Ctrl+Z to paint %.1f ms, slowest step %.1f ms; slowest wheel step "
                        "%.1f ms\n",
                        figures.firstUndoMs, figures.slowestUndoMs, figures.slowestWheelMs);
            std::printf("completion settled %.1f ms; undo during reload %.1f ms\n",
                        figures.settledMs, figures.undoMidReloadMs);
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

int drive(const QString &self, const QString &size, bool onDisplay)
{
    QTemporaryDir home;
    const QProcessEnvironment env = home_profile::environment(home, onDisplay);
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
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool onDisplay = args.contains(QLatin1String("--display"));
    const QStringList sizes = args.filter(QRegularExpression(QStringLiteral("^[0-9]+$")));
    return drive(QCoreApplication::applicationFilePath(),
                 sizes.isEmpty() ? QStringLiteral("1000") : sizes.first(), onDisplay);
}
