// Starts the built program offscreen as a person would, each time in a fresh set of home
// folders, with its embedded backend.

#include "test_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int startTimeoutMs = 60000;

// One person's folders: configuration, data and the runtime folder of the single-instance socket.
class Profile
{
public:
    Profile()
    {
        for (const char *sub : {"config", "data", "runtime", "cache"})
            QDir(_dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(_dir.filePath("runtime"), QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _dir.path());
        env.insert("XDG_CONFIG_HOME", _dir.filePath("config"));
        env.insert("XDG_DATA_HOME", _dir.filePath(_dataIsAFile ? "config/not-a-folder" : "data"));
        env.insert("XDG_CACHE_HOME", _dir.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", _dir.filePath("runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("WEXO_BACKEND_URL");
        env.remove("WEXO_ANON_KEY");
        return env;
    }

    // The data folder cannot be made: the embedded backend has nowhere to keep its store.
    void blockDataFolder()
    {
        QFile file(_dir.filePath("config/not-a-folder"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        _dataIsAFile = true;
    }

private:
    QTemporaryDir _dir;
    bool _dataIsAFile = false;
};

QString program()
{
    return qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/app/wexo");
}

// A running program whose log the test reads as it comes.
class Run
{
public:
    Run(const Profile &profile, const QStringList &args)
    {
        _process.setProcessEnvironment(profile.environment());
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.start(program(), args);
    }

    ~Run()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished();
        }
    }

    // Waits until the log holds the text; false on timeout or exit.
    bool waitFor(const QString &text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!_log.contains(text)) {
            if (timer.elapsed() > startTimeoutMs || _process.state() == QProcess::NotRunning)
                return false;
            _process.waitForReadyRead(500);
            _log += QString::fromUtf8(_process.readAll());
        }
        return true;
    }

    // SIGTERM, then the exit code (-1 when it crashed or hung).
    int terminate()
    {
        _process.terminate();
        if (!_process.waitForFinished(startTimeoutMs))
            return -1;
        _log += QString::fromUtf8(_process.readAll());
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -1;
    }

    const QString &log() const { return _log; }
    QByteArray maps() const
    {
        QFile file(QStringLiteral("/proc/%1/maps").arg(_process.processId()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The program's own code: its size and what of it is resident, in KiB.
    std::pair<qint64, qint64> code() const
    {
        QFile file(QStringLiteral("/proc/%1/smaps").arg(_process.processId()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        qint64 size = 0, resident = 0;
        bool inCode = false;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 6 && words[0].contains('-') && !words[0].endsWith(':'))
                inCode = words[1] == "r-xp" && words[5].endsWith("/app/wexo");
            else if (inCode && words[0] == "Size:")
                size += words.value(1).toLongLong();
            else if (inCode && words[0] == "Rss:")
                resident += words.value(1).toLongLong();
        }
        return {size, resident};
    }

private:
    QProcess _process;
    QString _log;
};

} // namespace

class TestWexoProgram : public QObject
{
    Q_OBJECT

private slots:
    void freshProfileLandsOnSignIn()
    {
        Profile profile;
        Run run(profile, {});
        QVERIFY2(run.waitFor("Showing /auth"), qPrintable(run.log()));
        QVERIFY(!run.log().contains("Showing /home-page"));
        QCOMPARE(run.terminate(), 0);
    }

    // The web view's engine and the OpenGL stack it needs cost a start far more than the first
    // window: the program leaves them to the helper that shows a page, the server-only libraries
    // to the server, and opens the rest on their first use.
    void startLoadsOnlyWhatItShows()
    {
        Profile profile;
        Run run(profile, {});
        QVERIFY2(run.waitFor("First window after"), qPrintable(run.log()));
        const QByteArray maps = run.maps();
        QVERIFY(maps.contains("libQt6Widgets"));
        const std::pair<const char *, const char *> unwanted[] = {
            {"libQt6WebEngine", "the web engine"},
            {"libLLVM", "an OpenGL driver"},
            {"_dri.so", "an OpenGL driver"},
            // Only wexo-server beside a hosted project speaks to PostgreSQL.
            {"libpq.so", "PostgreSQL's client"},
            // Mail loads libcurl when it first goes out, GMime when it is first read.
            {"libcurl", "libcurl before any mail"},
            {"libgmime", "GMime before any mail"},
            {"libgobject", "GLib's object system, which only GMime needs"},
            {"libgpgme", "GPGME, which only GMime needs"},
            {"libical", "libical before any calendar"},
            // OpenSSL only reads legacy account passwords, which a new profile has none of.
            {"libcrypto.so", "OpenSSL without a legacy password"},
            // The embedded backend has a loopback front of its own; only wexo-server links
            // libmicrohttpd, whose Debian build starts GnuTLS as it loads.
            {"libmicrohttpd", "libmicrohttpd"},
            {"libgnutls", "GnuTLS"},
        };
        for (const auto &[file, what] : unwanted)
            QVERIFY2(!maps.contains(file),
                     qPrintable(QStringLiteral("the program loaded ") + what));
        QCOMPARE(run.terminate(), 0);
    }

    // The link lays out the functions a start runs side by side (app/start_order.txt), so a
    // start maps a stretch of the program's code rather than blocks all over it (three quarters
    // of it without). A list gone stale with the code shows here.
    void startMapsLittleOfTheCode()
    {
#ifndef WEXO_START_ORDER
        QSKIP("linked without the start's order (it needs lld)");
#endif
        Profile profile;
        Run run(profile, {});
        QVERIFY2(run.waitFor("First window after"), qPrintable(run.log()));
        const auto [size, resident] = run.code();
        QVERIFY(size > 0);
        QVERIFY2(
            resident * 2 < size,
            qPrintable(QStringLiteral("%1 of %2 KiB of code resident").arg(resident).arg(size)));
        QCOMPARE(run.terminate(), 0);
    }

    void guestDemoIsRestoredOnTheNextStart()
    {
        Profile profile;
        {
            Run first(profile, {"--route", "/demo?lang=en"});
            QVERIFY2(first.waitFor("Showing /demo?lang=en"), qPrintable(first.log()));
            QVERIFY2(first.waitFor("Showing /home-page"), qPrintable(first.log()));
            QCOMPARE(first.terminate(), 0);
        }
        Run second(profile, {});
        QVERIFY2(second.waitFor("Showing /home-page"), qPrintable(second.log()));
        QVERIFY(!second.log().contains("Showing /auth"));
        QCOMPARE(second.terminate(), 0);
    }

    void backendThatCannotStartIsShownAndEndsNonZero()
    {
        Profile profile;
        profile.blockDataFolder();
        Run run(profile, {});
        QVERIFY2(run.waitFor("Cannot start:"), qPrintable(run.log()));
        QVERIFY(!run.log().contains("Showing"));
        QCOMPARE(run.terminate(), 1);
    }

    // Where no window can open, the program says what is missing and ends; the toolkit alone
    // would abort with a core dump. An unknown option is reported before any display is looked
    // for.
    void endsWithAReasonWhereNoWindowCanOpen_data()
    {
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        // No X server listens on a display of this number.
        QTest::newRow("X server that does not answer")
            << QStringList{"DISPLAY=:4093"} << QStringList{} << 1
            << "no X server answers at DISPLAY=:4093";
        // With Qt's Wayland support installed the program tries the compositor, else it names
        // the missing package.
        QTest::newRow("only a Wayland display") << QStringList{"WAYLAND_DISPLAY=wexo-test-none"}
                                                << QStringList{} << 1 << "WAYLAND_DISPLAY";
        QTest::newRow("unknown option, no display")
            << QStringList{} << QStringList{"--bogus"} << 2 << "Unknown option 'bogus'";
        QTest::newRow("unknown option, unreachable display")
            << QStringList{"DISPLAY=:4093"} << QStringList{"--bogus"} << 2
            << "Unknown option 'bogus'";
    }

    void endsWithAReasonWhereNoWindowCanOpen()
    {
        QFETCH(QStringList, set);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, said);
        Profile profile;
        QProcessEnvironment env = profile.environment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                 "XDG_SESSION_TYPE", "QT_PLUGIN_PATH"})
            env.remove(QString::fromLatin1(name));
        for (const QString &pair : set)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X4093")));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program(), args);
        QVERIFY(process.waitForFinished(startTimeoutMs));
        const QString error = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == code, qPrintable(error));
        QVERIFY2(error.contains("wexo: ") && error.contains(said), qPrintable(error));
        QVERIFY2(!error.contains("Reinstalling"), qPrintable(error));
    }

    void desktopEntryDeclaresTheLinkScheme()
    {
        QFile entry(qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/app/wexo.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.contains("\nMimeType=x-scheme-handler/wexo;\n"));
        QVERIFY(text.contains("\nExec=" + program() + " --open-url %u\n"));
    }

    void secondStartHandsItsLinkOver()
    {
        Profile profile;
        Run running(profile, {});
        QVERIFY2(running.waitFor("Showing /auth"), qPrintable(running.log()));

        QProcess second;
        second.setProcessEnvironment(profile.environment());
        second.start(program(), {"--open-url", "wexo://m365?status=ok"});
        QVERIFY(second.waitForFinished(startTimeoutMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QVERIFY2(running.waitFor("Incoming deep link: wexo://m365"), qPrintable(running.log()));
        // Links can carry one-time codes: their query never reaches the log.
        QVERIFY2(!running.log().contains(QStringLiteral("status=ok")), qPrintable(running.log()));
        QCOMPARE(running.terminate(), 0);
    }

    void secondStartDoesNotWaitForABusyProgram()
    {
        // A running program stuck in long work: it listens, but this thread never lets it take
        // the connection.
        Profile profile;
        const QString socketPath =
            profile.environment().value("XDG_RUNTIME_DIR") + QStringLiteral("/wexo.sock");
        QLocalServer busy;
        QVERIFY(busy.listen(socketPath));

        QProcess second;
        second.setProcessEnvironment(profile.environment());
        QElapsedTimer clock;
        clock.start();
        second.start(program(), {"--open-url", "wexo://m365?status=ok"});
        QVERIFY(second.waitForFinished(startTimeoutMs));
        // The bound of the hand-off, and what starting the program itself takes.
        QVERIFY2(clock.elapsed() < 5000 + 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 3);
        const QString said = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(said.contains("already running but did not answer within 5 seconds"),
                 qPrintable(said));
        // It did not start beside the busy one: the socket is still the running program's.
        QVERIFY(!said.contains("Showing"));
        QVERIFY(QFile::exists(socketPath));
    }
};

WEXO_TEST_GUILESS_MAIN(TestWexoProgram)
#include "tst_wexo_program.moc"
