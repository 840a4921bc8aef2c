// The real program in a real window: `wexo` started on an X display with a window manager, over
// the embedded backend and a signed-in account whose board holds N nodes, measured from outside
// as a user sees it. Each run is a fresh process over the same prepared profile:
// - the start: from starting the process to the window's last damage before the program rests
//   (idle for 300 ms) after its log says the home page shows;
// - the resident memory after the given seconds idle from there, and with --then after the
//   steps given (a window opened and closed, say) and as many seconds idle again;
// - one bare Shift press, untimed: the test keyboard's first key makes the program load the
//   keymap again, as a keyboard in use does not;
// - one edit made as a user makes it (by default the first tile of the board completed with a
//   click on its round toggle), then Ctrl+Z and Ctrl+Y in turn: the key to the window's next
//   damage, and to its last before it rests (300 ms without damage); the median, the first
//   Ctrl+Z (the one after the edit and its rescored reload) and the slowest step;
// - the edit's settling: from its click to the window's last damage before the program rests
//   (the completion's reload done and painted);
// - wheel steps (buttons 5 and 4 in turn) over the window's centre, each to the next damage;
// - the edit made once more and Ctrl+Z pressed 350 ms after its click (the tile has moved out,
//   the reload after the procedure may still run), to the next damage.
// Medians of each run, then the median of the runs. Given two programs it starts them in turn
// (A B A B …) and gives the ratio of each pair, so a drift in the machine's speed touches both.
//
//   bench_real_window [--nodes N] [--runs N] [--idle SECONDS] [--xvfb N] [--edit STEPS]
//                     [--then STEPS] [PROGRAM [PROGRAM_B]]
//
// --xvfb N starts Xvfb on display :N (1440x900) with openbox and stops both at the end; without
// it the display of the environment is used and must have a window manager. STEPS is a comma list
// of X key names ("Tab", "space") and clicks ("click:X Y", in the window) made in turn (default
// "click:100 254"); "wait:MS" lets that long pass. PROGRAM defaults to the wexo built beside
// this benchmark. BENCH_TRACE=1 prints each step's time and send stamp (to cut a perf
// recording); BENCH_SMAPS=DIR keeps the program's /proc/PID/smaps at rest (idle.smaps) and after
// the --then steps (after-steps.smaps), to see what the steps left resident.

#include "home_profile.h"
#include "x_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int giveUpMs = 60'000;
constexpr int keySteps = 10; // undo and redo, five each
constexpr int wheelSteps = 20;

double median(std::vector<double> values)
{
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double msBetween(std::int64_t from, std::int64_t to)
{
    return from < 0 || to < 0 ? -1 : double(to - from) / 1e6;
}

struct Figures
{
    double shownMs = -1;
    double rssMiB = -1;
    double rssThenMiB = -1;    // after the --then steps and idling again
    double undoMs = -1;        // to the next damage
    double undoRestingMs = -1; // to the last damage before the window rests
    double firstUndoMs = -1;   // the first Ctrl+Z after the edit, to the next damage
    double slowestUndoMs = -1; // the slowest of the steps, to the next damage
    double wheelMs = -1;
    double slowestWheelMs = -1;
    double settledMs = -1;       // the edit's click to the last damage before the rest
    double undoMidReloadMs = -1; // Ctrl+Z 350 ms after the edit's click, to the next damage
};

class Run
{
public:
    Run(const QString &program, QProcessEnvironment env, const QString &log)
        : _log(log)
    {
        QFile::remove(log);
        _process.setProcessEnvironment(env);
        _process.setStandardOutputFile(log);
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _started = x_probe::nowNs();
        _process.start(program, {});
        _process.waitForStarted();
    }
    ~Run()
    {
        _process.terminate();
        if (!_process.waitForFinished(10'000))
            _process.kill();
        _process.waitForFinished();
    }

    bool running() const { return _process.state() == QProcess::Running; }
    qint64 pid() const { return _process.processId(); }
    std::int64_t started() const { return _started; }
    bool logged(const char *text) const
    {
        QFile file(_log);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
    }
    // The processor time of all its threads so far, in clock ticks.
    long long cpuTicks() const
    {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // After the name in parentheses: state is field 3, utime and stime fields 14 and 15.
        const QByteArray stat = file.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.value(11).toLongLong() + fields.value(12).toLongLong();
    }
    // With BENCH_SMAPS set to a folder, the process's mappings there, named by the moment, to
    // see what a step left resident.
    void keepMappings(const char *moment) const
    {
        const QString folder = qEnvironmentVariable("BENCH_SMAPS");
        if (folder.isEmpty())
            return;
        // Read, not copied: the kernel gives the file no size.
        QFile from(QStringLiteral("/proc/%1/smaps").arg(pid()));
        QFile to(QStringLiteral("%1/%2.smaps").arg(folder, QLatin1String(moment)));
        if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate))
            to.write(from.readAll());
    }
    double residentMiB() const
    {
        QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid()));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("Rss:"))
                return line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024;
        }
        return -1;
    }

private:
    QString _log;
    QProcess _process;
    std::int64_t _started = 0;
};

// Until the program has idled (at most 2 of 30 ticks busy) for 300 ms, or 60 s have gone, the
// window's damage read meanwhile: a write's rescored reload can take seconds without painting.
// The stamp of the last damage, or -1.
std::int64_t untilIdle(x_probe::Screen &screen, const Run &run)
{
    const std::int64_t giveUp = x_probe::nowNs() + std::int64_t(giveUpMs) * 1'000'000;
    long long before = run.cpuTicks();
    std::int64_t last = -1;
    while (x_probe::nowNs() < giveUp) {
        last = std::max(last, screen.untilQuiet(300, 5'000));
        const long long now = run.cpuTicks();
        if (now - before <= 2)
            break;
        before = now;
    }
    return last;
}

struct Stamps
{
    std::int64_t sent = -1;       // the last step
    std::int64_t lastDamage = -1; // after it
};

// Clicks, keys and waits as a user makes them, each followed by the window's rest (none after
// the last with `rest` false).
Stamps makeSteps(x_probe::Screen &screen, const QStringList &steps, bool rest = true)
{
    Stamps stamps;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        if (step.startsWith(QLatin1String("click:"))) {
            const QStringList at = step.mid(6).split(QLatin1Char(' '));
            stamps.sent = screen.click(at.value(0).toInt(), at.value(1).toInt());
        } else if (step.startsWith(QLatin1String("wait:"))) {
            QThread::msleep(step.mid(5).toULong());
            stamps.sent = x_probe::nowNs();
        } else {
            stamps.sent = screen.key(step.toStdString());
        }
        if (rest || i + 1 < steps.size())
            stamps.lastDamage = screen.untilQuiet(300, 5'000);
    }
    return stamps;
}

bool measure(x_probe::Screen &screen, const QString &program, const QProcessEnvironment &env,
             const QString &log, int idleSeconds, const QStringList &editSteps,
             const QStringList &thenSteps, Figures &out)
{
    Run run(program, env, log);
    unsigned long window = 0;
    const std::int64_t giveUp = run.started() + std::int64_t(giveUpMs) * 1'000'000;
    while (!(window = screen.windowOf(run.pid()))) {
        if (!run.running() || x_probe::nowNs() > giveUp) {
            std::fprintf(stderr, "no window; the program's log is in %s\n", qPrintable(log));
            return false;
        }
        QThread::msleep(2);
    }
    screen.watch(window);
    std::int64_t lastDamage = -1;
    while (!run.logged("Showing /home-page")) {
        if (!run.running() || x_probe::nowNs() > giveUp) {
            std::fprintf(stderr, "no home page; the program's log is in %s\n", qPrintable(log));
            return false;
        }
        const std::int64_t stamp = screen.nextDamage(5);
        if (stamp >= 0)
            lastDamage = stamp;
    }
    const std::int64_t shown = std::max(untilIdle(screen, run), lastDamage);
    out.shownMs = msBetween(run.started(), shown);
    // The first key the test keyboard sends switches the server's core keyboard to it, and the
    // program loads the keymap again (3–4 ms and its memory), which a keyboard that typed before
    // never makes it do: a bare Shift, which the program ignores, takes that before the idle
    // time and anything timed.
    screen.key("Shift_L");

    while (x_probe::nowNs() < shown + std::int64_t(idleSeconds) * 1'000'000'000)
        screen.nextDamage(100);
    out.rssMiB = run.residentMiB();
    run.keepMappings("idle");

    screen.focus();
    if (!thenSteps.isEmpty()) {
        makeSteps(screen, thenSteps);
        const std::int64_t rested = std::max(untilIdle(screen, run), x_probe::nowNs());
        while (x_probe::nowNs() < rested + std::int64_t(idleSeconds) * 1'000'000'000)
            screen.nextDamage(100);
        out.rssThenMiB = run.residentMiB();
        run.keepMappings("after-steps");
    }
    const Stamps edit = makeSteps(screen, editSteps);
    // The edit's write and the rescored reload.
    const std::int64_t settled = std::max(edit.lastDamage, untilIdle(screen, run));
    out.settledMs = msBetween(edit.sent, settled);
    screen.pointerTo(screen.width() / 2, screen.height() / 2);

    std::vector<double> first, resting, wheels;
    for (int i = 0; i < keySteps; ++i) {
        untilIdle(screen, run);
        const std::int64_t sent = screen.key(i % 2 == 0 ? "z" : "y", true);
        const std::int64_t next = screen.nextDamage(5'000);
        const std::int64_t last = next < 0 ? -1 : std::max(next, screen.untilQuiet(300, 5'000));
        first.push_back(msBetween(sent, next));
        resting.push_back(msBetween(sent, last));
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "%s %.1f ms, resting %.1f ms, sent at %.6f s\n",
                         i % 2 ? "redo" : "undo", first.back(), resting.back(), double(sent) / 1e9);
    }
    out.undoMs = median(first);
    out.firstUndoMs = first.front();
    out.slowestUndoMs = *std::max_element(first.cbegin(), first.cend());
    out.undoRestingMs = median(resting);
    for (int i = 0; i < wheelSteps; ++i) {
        screen.untilQuiet(150, 5'000);
        const std::int64_t sent = screen.wheel(i % 2 == 0);
        wheels.push_back(msBetween(sent, screen.nextDamage(2'000)));
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "wheel %.1f ms, sent at %.6f s\n", wheels.back(),
                         double(sent) / 1e9);
    }
    out.wheelMs = median(wheels);
    out.slowestWheelMs = *std::max_element(wheels.cbegin(), wheels.cend());

    untilIdle(screen, run);
    const Stamps again = makeSteps(screen, editSteps, false);
    const std::int64_t pressAt = again.sent + 350'000'000;
    while (x_probe::nowNs() < pressAt)
        screen.nextDamage(int(std::max<std::int64_t>(1, (pressAt - x_probe::nowNs()) / 1'000'000)));
    const std::int64_t undoSent = screen.key("z", true);
    out.undoMidReloadMs = msBetween(undoSent, screen.nextDamage(5'000));
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "undo during reload %.1f ms, click sent at %.6f s, key at %.6f s\n",
                     out.undoMidReloadMs, double(again.sent) / 1e9, double(undoSent) / 1e9);
    untilIdle(screen, run);
    screen.unwatch();
    return out.undoMs >= 0;
}

void print(char name, const Figures &f)
{
    if (f.rssThenMiB >= 0)
        std::printf("%c: idle resident after the steps %6.1f MiB\n", name, f.rssThenMiB);
    std::printf("%c: shown after %6.0f ms; idle resident %6.1f MiB; Ctrl+Z / Ctrl+Y to damage "
                "%6.1f ms, to rest %6.1f ms; wheel step to damage %5.1f ms\n"
                "%c: first Ctrl+Z to paint %.1f ms, slowest step %.1f ms; slowest wheel step "
                "%.1f ms\n"
                "%c: completion settled %.1f ms; undo during reload %.1f ms\n",
                name, f.shownMs, f.rssMiB, f.undoMs, f.undoRestingMs, f.wheelMs, name,
                f.firstUndoMs, f.slowestUndoMs, f.slowestWheelMs, name, f.settledMs,
                f.undoMidReloadMs);
    std::fflush(stdout);
}

// Xvfb and openbox on display :N for as long as this lives.
class VirtualScreen
{
public:
    explicit VirtualScreen(int number)
        : _name(QStringLiteral(":%1").arg(number))
    {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (QFileInfo::exists(socket)) {
            _why = QStringLiteral("display %1 is taken").arg(_name);
            return;
        }
        _server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _server.start(QStringLiteral("Xvfb"), {_name, QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1440x900x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        for (int i = 0; i < 500 && !QFileInfo::exists(socket); ++i)
            QThread::msleep(10);
        if (!QFileInfo::exists(socket)) {
            _why = QStringLiteral("Xvfb did not start on %1").arg(_name);
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), _name);
        _manager.setProcessEnvironment(env);
        _manager.setStandardOutputFile(QProcess::nullDevice());
        _manager.setStandardErrorFile(QProcess::nullDevice());
        _manager.start(QStringLiteral("openbox"), {});
        if (!_manager.waitForStarted())
            _why = QStringLiteral("openbox did not start");
        QThread::msleep(1000); // until it manages the screen
    }
    ~VirtualScreen()
    {
        for (QProcess *process : {&_manager, &_server}) {
            process->terminate();
            if (!process->waitForFinished(5'000))
                process->kill();
            process->waitForFinished();
        }
    }
    const QString &name() const { return _name; }
    const QString &why() const { return _why; }

private:
    QString _name;
    QString _why;
    QProcess _server;
    QProcess _manager;
};

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> prepared = home_profile::prepareIfAsked(argc, argv))
        return *prepared;
    QCoreApplication app(argc, argv);
    int nodes = 1000, runs = 7, idleSeconds = 10, xvfb = -1;
    // The first tile's round toggle in the window the program opens at first (1100x720); on the
    // benchmark's boards a task completed with its open subtasks.
    QStringList editSteps{QStringLiteral("click:100 254")};
    QStringList thenSteps;
    const QStringList programs = home_profile::readArguments({
        {QStringLiteral("--nodes"), [&](const QString &value) { nodes = value.toInt(); }},
        {QStringLiteral("--runs"), [&](const QString &value) { runs = value.toInt(); }},
        {QStringLiteral("--idle"), [&](const QString &value) { idleSeconds = value.toInt(); }},
        {QStringLiteral("--xvfb"), [&](const QString &value) { xvfb = value.toInt(); }},
        {QStringLiteral("--edit"),
         [&](const QString &value) {
             editSteps = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
         }},
        {QStringLiteral("--then"),
         [&](const QString &value) {
             thenSteps = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
         }},
    });

    std::unique_ptr<VirtualScreen> virtualScreen;
    QString display = qEnvironmentVariable("DISPLAY");
    if (xvfb >= 0) {
        virtualScreen = std::make_unique<VirtualScreen>(xvfb);
        if (!virtualScreen->why().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(virtualScreen->why()));
            return 1;
        }
        display = virtualScreen->name();
    }
    x_probe::Screen screen(display.toStdString());
    if (!screen.ok()) {
        std::fprintf(stderr, "%s\n", screen.why().c_str());
        return 1;
    }

    QTemporaryDir home;
    QProcessEnvironment env = home_profile::environment(home, true);
    env.insert(QStringLiteral("DISPLAY"), display);
    if (!home_profile::prepareIn(env, nodes, 300'000))
        return 1;
    std::printf("%d nodes, %d runs each, %d s idle, display %s, edit %s\n", nodes, runs,
                idleSeconds, qPrintable(display), qPrintable(editSteps.join(QLatin1Char(','))));
    for (qsizetype p = 0; p < programs.size(); ++p)
        std::printf("%c = %s\n", char('A' + p), qPrintable(programs.at(p)));

    std::vector<std::vector<Figures>> results(size_t(programs.size()));
    for (int i = 0; i < runs; ++i) {
        for (qsizetype p = 0; p < programs.size(); ++p) {
            Figures figures;
            const QString log = home.filePath(QStringLiteral("wexo-%1.log").arg(char('a' + p)));
            if (!measure(screen, programs.at(p), env, log, idleSeconds, editSteps, thenSteps,
                         figures)) {
                std::fprintf(stderr, "run %d of %c failed\n", i + 1, char('A' + p));
                home.setAutoRemove(false);
                return 1;
            }
            print(char('A' + p), figures);
            results[size_t(p)].push_back(figures);
            // The previous program's folders and socket are let go before the next start.
            QThread::msleep(300);
        }
    }
    const auto medianOf = [](const std::vector<Figures> &all, double Figures::*field) {
        std::vector<double> values;
        for (const Figures &f : all)
            values.push_back(f.*field);
        return median(values);
    };
    std::printf("medians of %d runs:\n", runs);
    for (size_t p = 0; p < results.size(); ++p) {
        Figures m;
        for (double Figures::*field :
             {&Figures::shownMs, &Figures::rssMiB, &Figures::rssThenMiB, &Figures::undoMs,
              &Figures::undoRestingMs, &Figures::wheelMs, &Figures::firstUndoMs,
              &Figures::slowestUndoMs, &Figures::slowestWheelMs, &Figures::settledMs,
              &Figures::undoMidReloadMs})
            m.*field = medianOf(results[p], field);
        print(char('A' + p), m);
    }
    if (results.size() == 2) {
        // Pair by pair, so the ratio holds while the machine's speed drifts.
        std::printf("A/B, median of the pairs:");
        for (const auto &[name, field] :
             std::initializer_list<std::pair<const char *, double Figures::*>>{
                 {"shown", &Figures::shownMs},
                 {"resident", &Figures::rssMiB},
                 {"resident after the steps", &Figures::rssThenMiB},
                 {"undo", &Figures::undoMs},
                 {"undo to rest", &Figures::undoRestingMs},
                 {"first undo", &Figures::firstUndoMs},
                 {"slowest step", &Figures::slowestUndoMs},
                 {"wheel", &Figures::wheelMs},
                 {"completion settled", &Figures::settledMs},
                 {"undo during reload", &Figures::undoMidReloadMs}}) {
            std::vector<double> ratios;
            for (size_t i = 0; i < results[0].size(); ++i)
                if (results[0][i].*field > 0 && results[1][i].*field > 0)
                    ratios.push_back(results[0][i].*field / results[1][i].*field);
            if (!ratios.empty())
                std::printf(" %s %.2f;", name, median(ratios));
        }
        std::printf("\n");
    }
    return 0;
}
