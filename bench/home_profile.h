#pragma once

// A desktop profile for benchmarks of the program's start: one person's folders, and in them the
// embedded backend's store with a signed-in account whose board holds the given nodes and the
// stored session, so a start shows the board at once.

#include "bench_account.h"
#include "board_fixture.h"
#include "preferences/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace home_profile {

// Fills the profile of this process's environment (see environment()); the exit code.
inline int prepare(int size, int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/wexo");
    QDir().mkpath(dataDir);
    wexo::server::LocalBackend server(wexo::server::LocalBackend::embeddedOptions(dataDir));
    if (!startEmbedded(server))
        return 1;
    Preferences prefs(Preferences::defaultFilePath());
    {
        Backend backend(embeddedConfig(server), prefs);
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

// `PROGRAM --prepare [NODES]`, as the benchmark runs itself inside the profile: fills it (a
// thousand nodes unless told) and gives the exit code; nothing when not asked.
inline std::optional<int> prepareIfAsked(int argc, char **argv)
{
    if (argc < 2 || QString::fromLocal8Bit(argv[1]) != QLatin1String("--prepare"))
        return std::nullopt;
    int qtArgc = 1;
    return prepare(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000, qtArgc, argv);
}

// One person's folders, as the program finds them on a desktop; off screen unless asked for the
// display.
inline QProcessEnvironment environment(const QTemporaryDir &home, bool onDisplay = false)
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
    if (!onDisplay)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("WEXO_BACKEND_URL"));
    env.remove(QStringLiteral("WEXO_ANON_KEY"));
    return env;
}

// Fills the profile behind `env` by running this program with --prepare in it; false, and said
// why, when that fails or takes longer than `timeoutMs`.
inline bool prepareIn(const QProcessEnvironment &env, int nodes, int timeoutMs)
{
    QProcess prepare;
    prepare.setProcessEnvironment(env);
    prepare.setProcessChannelMode(QProcess::ForwardedChannels);
    prepare.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--prepare"), QString::number(nodes)});
    if (!prepare.waitForFinished(timeoutMs) || prepare.exitCode() != 0) {
        std::fprintf(stderr, "preparing the profile failed\n");
        return false;
    }
    return true;
}

using ValueOptions = std::map<QString, std::function<void(const QString &)>>;
using FlagOptions = std::map<QString, std::function<void()>>;

// Reads the command line: `--name value` options and flags to their handlers, every other word a
// program to compare. The programs, or else the one built beside the benchmark.
inline QStringList readArguments(const ValueOptions &withValue, const FlagOptions &flags = {})
{
    QStringList args = QCoreApplication::arguments().mid(1);
    QStringList programs;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (const auto option = withValue.find(arg); option != withValue.end() && !args.isEmpty())
            option->second(args.takeFirst());
        else if (const auto flag = flags.find(arg); flag != flags.end())
            flag->second();
        else
            programs << arg;
    }
    if (programs.isEmpty())
        programs << QCoreApplication::applicationDirPath() + QStringLiteral("/../app/wexo");
    return programs;
}

} // namespace home_profile
