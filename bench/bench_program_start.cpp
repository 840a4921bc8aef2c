// The real program started as a user starts it, each time a fresh process over the same prepared
// profile (a signed-in account whose board holds 1,000 nodes, the embedded backend): the time
// from starting the process to its first window, measured from outside and as the program logs
// it, and its memory once the board is shown and the program has been idle a while (resident
// and proportional set, from /proc/<pid>/smaps_rollup), with whether the web engine or the
// OpenGL stack was loaded. Given two programs it starts them in turn (A B A B …) and compares
// the medians, so a drift in the machine's speed touches both alike.
//
//   bench_program_start [--nodes N] [--starts N] [--idle SECONDS] [--display] [PROGRAM [PROGRAM_B]]
//
// PROGRAM defaults to the wexo built beside this benchmark. Off screen unless --display, which
// uses the display of the environment (a real window system loads its OpenGL stack).

#include "home_profile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int giveUpMs = 60'000;

struct Start
{
    double firstWindowMs = -1; // from outside: the process started until its log says so
    double loggedMs = -1;      // the program's own figure
    double rssMiB = -1;
    double pssMiB = -1;
    bool engine = false; // QtWebEngine mapped
    bool gl = false;     // an OpenGL driver mapped
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values.at(mid) : (values.at(mid - 1) + values.at(mid)) / 2;
}

// A field of /proc/<pid>/smaps_rollup in MiB.
double rollupMiB(const QByteArray &rollup, const char *field)
{
    for (const QByteArray &line : rollup.split('\n')) {
        if (line.startsWith(field))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

class Run
{
public:
    Run(const QString &program, const QProcessEnvironment &env)
    {
        _process.setProcessEnvironment(env);
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _clock.start();
        _process.start(program, {});
    }
    ~Run()
    {
        _process.terminate();
        if (!_process.waitForFinished(10'000))
            _process.kill();
        _process.waitForFinished();
    }

    // Reads the log until it holds the pattern; its first capture, or empty on timeout or exit.
    QString waitFor(const QRegularExpression &pattern)
    {
        while (_clock.elapsed() < giveUpMs) {
            const QRegularExpressionMatch match = pattern.match(_log);
            if (match.hasMatch())
                return match.captured(1).isEmpty() ? match.captured(0) : match.captured(1);
            if (_process.state() == QProcess::NotRunning)
                return {};
            _process.waitForReadyRead(5);
            _log += QString::fromUtf8(_process.readAll());
        }
        return {};
    }

    // Lets the program idle, reading what it logs so it never waits on the pipe.
    void idle(int seconds)
    {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < seconds * 1000 && _process.state() != QProcess::NotRunning) {
            _process.waitForReadyRead(100);
            _log += QString::fromUtf8(_process.readAll());
        }
    }

    qint64 elapsed() const { return _clock.elapsed(); }
    QByteArray proc(const char *name) const
    {
        QFile file(QStringLiteral("/proc/%1/%2").arg(_process.processId()).arg(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    const QString &log() const { return _log; }

private:
    QProcess _process;
    QElapsedTimer _clock;
    QString _log;
};

bool measure(const QString &program, const QProcessEnvironment &env, int idleSeconds, Start &out)
{
    Run run(program, env);
    static const QRegularExpression firstWindow(QStringLiteral("First window after (\\d+) ms"));
    const QString logged = run.waitFor(firstWindow);
    if (logged.isEmpty()) {
        std::fprintf(stderr, "no first window:\n%s\n", qPrintable(run.log()));
        return false;
    }
    out.firstWindowMs = double(run.elapsed());
    out.loggedMs = logged.toDouble();
    if (run.waitFor(QRegularExpression(QStringLiteral("Showing /home-page"))).isEmpty()) {
        std::fprintf(stderr, "no board:\n%s\n", qPrintable(run.log()));
        return false;
    }
    run.idle(idleSeconds);
    const QByteArray rollup = run.proc("smaps_rollup");
    const QByteArray maps = run.proc("maps");
    out.rssMiB = rollupMiB(rollup, "Rss:");
    out.pssMiB = rollupMiB(rollup, "Pss:");
    out.engine = maps.contains("libQt6WebEngineCore");
    out.gl = maps.contains("libGLX_mesa") || maps.contains("libLLVM") ||
             maps.contains("libEGL_mesa") || maps.contains("_dri.so");
    return true;
}

void print(char name, const Start &s)
{
    std::printf("%c: first window %5.0f ms (its log: %4.0f ms); idle: resident %6.1f MiB, "
                "proportional %6.1f MiB; engine %s, OpenGL %s\n",
                name, s.firstWindowMs, s.loggedMs, s.rssMiB, s.pssMiB, s.engine ? "yes" : "no",
                s.gl ? "yes" : "no");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> prepared = home_profile::prepareIfAsked(argc, argv))
        return *prepared;
    QCoreApplication app(argc, argv);
    int nodes = 1000, starts = 5, idleSeconds = 10;
    bool onDisplay = false;
    const QStringList programs = home_profile::readArguments(
        {{QStringLiteral("--nodes"), [&](const QString &value) { nodes = value.toInt(); }},
         {QStringLiteral("--starts"), [&](const QString &value) { starts = value.toInt(); }},
         {QStringLiteral("--idle"), [&](const QString &value) { idleSeconds = value.toInt(); }}},
        {{QStringLiteral("--display"), [&] { onDisplay = true; }}});

    QTemporaryDir home;
    const QProcessEnvironment env = home_profile::environment(home, onDisplay);
    if (!home_profile::prepareIn(env, nodes, 120'000))
        return 1;
    std::printf("%d nodes, %d starts each, %d s idle, %s\n", nodes, starts, idleSeconds,
                onDisplay ? "on the display" : "off screen");
    for (qsizetype p = 0; p < programs.size(); ++p)
        std::printf("%c = %s\n", char('A' + p), qPrintable(programs.at(p)));

    QList<QList<Start>> results(programs.size());
    for (int i = 0; i < starts; ++i) {
        for (qsizetype p = 0; p < programs.size(); ++p) {
            Start start;
            if (!measure(programs.at(p), env, idleSeconds, start))
                return 1;
            print(char('A' + p), start);
            results[p] << start;
            // The previous program's folders and socket are let go before the next start.
            QThread::msleep(300);
        }
    }
    const auto medianOf = [](const QList<Start> &starts, double Start::*field) {
        QList<double> values;
        for (const Start &start : starts)
            values << start.*field;
        return median(values);
    };
    std::printf("medians:\n");
    for (qsizetype p = 0; p < programs.size(); ++p) {
        std::printf("%c: first window %5.0f ms (its log %4.0f ms); idle: resident %6.1f MiB, "
                    "proportional %6.1f MiB\n",
                    char('A' + p), medianOf(results[p], &Start::firstWindowMs),
                    medianOf(results[p], &Start::loggedMs), medianOf(results[p], &Start::rssMiB),
                    medianOf(results[p], &Start::pssMiB));
    }
    if (programs.size() == 2) {
        // Pair by pair, so the ratio holds while the machine's speed drifts.
        QList<double> ratios;
        for (int i = 0; i < starts; ++i)
            ratios << results[0][i].firstWindowMs / results[1][i].firstWindowMs;
        std::printf("A/B first window, median of the pairs: %.2f\n", median(ratios));
    }
    return 0;
}
