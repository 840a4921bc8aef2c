// The in-app web view over its helper program: whatever the helper does (never start, end at
// once, crash, fail a page, answer), the program lives on and the dialog shows where the page
// is. The real helper, where built, loads a page that posts "done" and fails an unreachable one.
#include "app_state/app_state.h"
#include "framing/ui_compact_button.h"
#include "help/desktop_web_view_dialog.h"
#include "settings/store/settings_store.h"
#include "stub_server.h"
#include "test_registry.h"
#include "urls/url_opener.h"
#include "web_engine/helper_web_view_backend.h"
#include "widget_test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Checks the web view dialog against helper programs that behave in chosen ways. Shell scripts
// play the helper, writing events as JSON lines to standard output and reading requests from
// standard input; two tests run the real helper and are skipped where it is not built. A test
// starts its helper through open(), waits for the dialog's state to change, then looks at what
// reached the browser and whether the dialog asked to be closed. This address is the default page
// and is never loaded from the network, since the scripts merely echo it.
const QString page = QStringLiteral("https://feedback.example.org/board");

// Takes the browser's place: both ways of opening end in the same list, and the answer is always
// success. Comparing the whole list therefore also shows that an address was opened exactly once.
class RecordingOpener : public UrlOpener
{
public:
    QStringList opened;
    bool open(const QUrl &url) override { return openExternal(url); }
    bool openExternal(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
};

// Builds the path only. Whether the helper exists is checked by the tests that need it, which skip
// themselves otherwise.
QString realHelper()
{
    return qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/app/wexo-web-view");
}

// A shell script standing in for the helper.
QString script(const QTemporaryDir &dir, const QString &name, const QStringList &lines)
{
    // The folder has to exist already, as QFile creates none; a file that cannot be opened gives
    // an empty path.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const QStringList text = QStringList{QStringLiteral("#!/bin/sh")} + lines;
    file.write(text.join(QLatin1Char('\n')).toUtf8() + '\n');
    // Closing writes out the buffered text and releases the file; Linux refuses to run a file that
    // is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class TestEngineWebView : public QObject
{
    Q_OBJECT

private slots:
    // The state keeps a plain pointer to the opener, so the opener is made first and cleanup()
    // destroys it last.
    void init()
    {
        _opener = std::make_unique<RecordingOpener>();
        _state = std::make_unique<AppState>(AppStateOptions{.urlOpener = _opener.get()});
        _state->settings().setLanguage(QStringLiteral("en"));
        _closed = false;
    }

    void cleanup()
    {
        _dialog.reset();
        _state.reset();
        _opener.reset();
    }

    // Each row is a different way to fail. A script that sends SEGV to itself dies by a signal
    // rather than with an exit code, and the third row does so only after it has reported ready
    // and received a line. The empty list stands for a program file that was never created.
    void aHelperThatCannotRunSendsThePageToTheBrowser_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("ends at once") << QStringList{"exit 1"};
        QTest::newRow("crashes") << QStringList{"kill -SEGV $$"};
        QTest::newRow("crashes after it was ready")
            << QStringList{"echo '{\"event\":\"ready\"}'", "read line", "kill -SEGV $$"};
        QTest::newRow("is missing") << QStringList{};
    }

    void aHelperThatCannotRunSendsThePageToTheBrowser()
    {
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString program = lines.isEmpty() ? dir.filePath(QStringLiteral("none"))
                                                : script(dir, QStringLiteral("helper"), lines);
        DesktopWebViewDialog &dialog = open(program);
        // The helper's end arrives through the event loop, so the state is waited for instead of
        // being compared at once.
        QTRY_COMPARE(dialog.viewState(), DesktopWebViewDialog::ViewState::InBrowser);
        QCOMPARE(_opener->opened, QStringList{page});
        QVERIFY(dialog.isVisible());
        // The cast holds because open() gives every dialog this kind of backend.
        QVERIFY(!static_cast<HelperWebViewBackend &>(dialog.backend()).isRunning());
    }

    // The build folder holds the helper beside the program; an installed program finds it in
    // its libexec folder.
    void theHelperIsFoundBesideTheProgramOrInLibexec()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("libexec/wexo")));
        const QString bin = root.filePath(QStringLiteral("bin"));
        const QString installed = root.filePath(QStringLiteral("libexec/wexo/wexo-web-view"));
        // Neither file exists yet, and the libexec path is the answer all the same.
        QCOMPARE(HelperWebViewBackend::helperProgram(bin), installed);
        script(root, QStringLiteral("libexec/wexo/wexo-web-view"), {QStringLiteral("exit 0")});
        QCOMPARE(HelperWebViewBackend::helperProgram(bin), installed);
        // Now both exist, and the one beside the program wins.
        const QString beside =
            script(root, QStringLiteral("bin/wexo-web-view"), {QStringLiteral("exit 0")});
        QCOMPARE(HelperWebViewBackend::helperProgram(bin), beside);
    }

    void asRootWithTheSandboxOnNoHelperStarts()
    {
        if (::geteuid() != 0)
            QSKIP("the engine's sandbox matters only to root");
        const QByteArray optOut = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        // Without this variable the engine's sandbox counts as on, the case in which root must not
        // start a helper.
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("started"));
        // The script's first act is to create the marker, and cat would then keep it running. A
        // missing marker thus proves that the helper was never started, not merely that it ended
        // early.
        DesktopWebViewDialog &dialog =
            open(script(dir, QStringLiteral("helper"), {"touch " + marker, "cat"}));
        QTRY_COMPARE(dialog.viewState(), DesktopWebViewDialog::ViewState::InBrowser);
        // Put back only after the dialog has decided, since the variable has to stay unset until
        // then.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", optOut);
        QVERIFY(!QFileInfo::exists(marker));
        QCOMPARE(_opener->opened, QStringList{page});
    }

    // The helper's lines drive the dialog: a failed page, a second try that shows, a message.
    void theHelpersEventsDriveTheDialog()
    {
        QTemporaryDir dir;
        const QString heard = dir.filePath(QStringLiteral("heard"));
        // %1 takes a bare true or false, so it stays a JSON boolean.
        const QString finished = "{\"event\":\"finished\",\"ok\":%1,\"url\":\"" + page + "\"}";
        // The script notes each line it hears and counts the load requests in n. The first is
        // answered with a failed page; later ones with a finished page followed by the message
        // "done". Other lines, such as sizes, are noted but get no answer.
        const QString program = script(
            dir, QStringLiteral("helper"),
            {"echo '{\"event\":\"ready\"}'", "n=0", "while read line; do",
             "  echo \"$line\" >> " + heard, "  case \"$line\" in *'\"load\"'*)", "    n=$((n+1))",
             "    if [ $n = 1 ]; then echo '" + finished.arg("false") + "'",
             "    else echo '" + finished.arg("true") + "'",
             "      echo '{\"event\":\"message\",\"arguments\":[\"done\"],\"url\":\"" + page +
                 "\"}'",
             "    fi;;", "  esac", "done"});
        using State = DesktopWebViewDialog::ViewState;
        // "done" is in the set of closing messages, so the script's second answer has to lead to
        // onClose.
        DesktopWebViewDialog &dialog = open(program, {QStringLiteral("done")});
        QTRY_COMPARE(dialog.viewState(), State::Failed);
        // A failed page leaves the dialog open for another try.
        QVERIFY(!_closed);
        QTest::mouseClick(dialog.retryButton(), Qt::LeftButton);
        QTRY_VERIFY(_closed);
        QCOMPARE(dialog.viewState(), State::Shown);
        QVERIFY(_opener->opened.isEmpty());
        QFile lines(heard);
        QVERIFY(lines.open(QIODevice::ReadOnly));
        const QByteArray said = lines.readAll();
        // One request from opening and one from the retry button. The script notes a request
        // before answering it, so both are in the file by the time the dialog has closed.
        QCOMPARE(said.count("{\"load\":\"" + page.toUtf8() + "\"}"), 2);
        QVERIFY(said.contains("{\"size\":["));
    }

    void theRealEngineShowsAPageThatPostsDone()
    {
        if (!QFileInfo(realHelper()).isExecutable())
            QSKIP("QtWebEngine is not installed here");
        test_support::StubServer server;
        // The page posts through the wexo object, which has to exist before the page's own script
        // runs.
        server.answer = test_support::StubServer::http(
            "200 OK", "Content-Type: text/html; charset=utf-8\r\n",
            "<html><body><script>wexo.postMessage('done');</script></body></html>");
        const QString url = server.url().toString() + QStringLiteral("/page");
        DesktopWebViewDialog &dialog = open(realHelper(), {QStringLiteral("done")}, url);
        // Starting a real engine can take far longer than the five seconds QTRY_VERIFY waits by
        // default.
        QTRY_VERIFY_WITH_TIMEOUT(_closed, 60000);
        // The page posts while it loads: the dialog may close before the load reports its end.
        QVERIFY(dialog.viewState() != DesktopWebViewDialog::ViewState::Failed);
        QVERIFY(_opener->opened.isEmpty());
    }

    void theRealEngineSaysWhenAPageCannotLoad()
    {
        if (!QFileInfo(realHelper()).isExecutable())
            QSKIP("QtWebEngine is not installed here");
        // A port nobody listens on any more.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        // The port was picked by the system and has to be read before close(), after which
        // serverPort() gives 0.
        const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        DesktopWebViewDialog &dialog = open(realHelper(), {}, url);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.viewState(), DesktopWebViewDialog::ViewState::Failed,
                                  60000);
        // An unreachable page is not a broken helper: the helper keeps running and the browser is
        // not used.
        QVERIFY(static_cast<HelperWebViewBackend &>(dialog.backend()).isRunning());
        QVERIFY(_opener->opened.isEmpty());
    }

private:
    // The dialog belongs to the fixture, so the returned reference is valid until cleanup() or the
    // next call.
    DesktopWebViewDialog &open(const QString &program, QSet<QString> closeOn = {},
                               const QString &url = page)
    {
        DesktopWebViewDialog::Inputs options;
        options.title = QStringLiteral("Feedback");
        options.url = url;
        options.closeOn = std::move(closeOn);
        options.onClose = [this] { _closed = true; };
        // Off screen nothing can be embedded: the helper draws its page off screen too.
        auto backend = std::make_unique<HelperWebViewBackend>(
            WebViewHelper{.program = program, .embed = false}, Translator::english());
        _dialog = std::make_unique<DesktopWebViewDialog>(_state->urlOpener(), std::move(options),
                                                         std::move(backend));
        _dialog->resize(1000, 700);
        _dialog->show();
        return *_dialog;
    }

    // In order of dependence: the dialog uses the state's opener, so it is declared last and
    // destroyed first.
    std::unique_ptr<RecordingOpener> _opener;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<DesktopWebViewDialog> _dialog;
    // Set by the dialog's onClose, and cleared in init() because QTest uses one object for all
    // test functions.
    bool _closed = false;
};

WEXO_WIDGET_TEST_MAIN(TestEngineWebView)
#include "tst_engine_web_view.moc"
