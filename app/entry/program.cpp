/*
 * Takes the process from its launch options to a shown window and down again. run() first tries to
 * hand the link to a running instance; when none runs it listens on the socket, enters the event
 * loop and lets _start() build the embedded backend if needed, the client, the state and the
 * window. _start() suspends while the stored session is restored, and _showWindow() follows in a
 * later turn of the loop. A start that fails goes through _fail(), which notes the exit code and
 * quits once its message is closed. _shutDown() takes the parts down in dependency order.
 */
#include "entry/program.h"

#include "app_state/app_state.h"
#include "app_state/desktop_url_opener.h"
#include "app_translations.h"
#include "board/store/board_store.h"
#include "client/backend_config.h"
#include "entry/desktop_reminders.h"
#include "entry/heap_trim.h"
#include "entry/my_app.h"
#include "entry/process_clock.h"
#include "entry/program_pages.h"
#include "entry/second_start_notice.h"
#include "entry/service_session.h"
#include "front/local_backend.h"
#include "front/quit_signals.h"
#include "links/app_link_source.h"
#include "links/single_instance.h"
#include "look/ui_log.h"
#include "preferences/preferences.h"
#include "preferences/shared_prefs.h"
#include "services/backend.h"
#include "shell/main_window.h"
#include "shell/qt_file_dialogs.h"
#include "sync/sync_coordinator.h"
#include "sync/write_tracking_node_store.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

Program::Program(LaunchOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{
    // Only a fallback: _showWindow() logs this timer when the kernel's start time cannot be read.
    _sinceStart.start();
}

Program::~Program()
{
    // After a complete run() this is a second pass that finds the pointers already null; on
    // run()'s early returns it is the only one.
    _shutDown();
}

int Program::run()
{
    const QString socketPath = SingleInstance::defaultSocketPath();
    // A start without a link hands over an empty string; the activated handler in _start() raises
    // the window for it and delivers nothing.
    const QString link = _options.openUrl ? _options.openUrl->toString() : QString();
    switch (SingleInstance::handToRunning(socketPath, link)) {
    case SingleInstance::HandOff::Taken:
        qCInfo(lcUi).noquote() << "Handed over to the running Wexo";
        return 0;
    case SingleInstance::HandOff::NoAnswer:
        std::fprintf(stderr,
                     "wexo: Wexo is already running but did not answer within %d seconds. "
                     "It may still take the link once it responds; else try again then.\n",
                     SingleInstance::handOffBoundMs / 1000);
        if (second_start_notice::hasDisplay()) {
            // The shared preferences are installed only in _start(), so the language is read
            // straight from the file here.
            const bool german =
                second_start_notice::programIsGerman(Preferences::defaultFilePath());
            // exec() runs a loop of its own, so the notice works before the main loop; the
            // temporary that owns the box lives until exec() returns.
            second_start_notice::make(german, SingleInstance::handOffBoundMs / 1000)->exec();
        }
        return noAnswerExitCode;
    case SingleInstance::HandOff::NoneRunning:
        break;
    }
    _instance = std::make_unique<SingleInstance>(socketPath);
    QString error;
    // Not fatal: the program runs on without the socket, and later starts then have nothing to
    // hand their links to.
    if (!_instance->listen(&error))
        qCWarning(lcUi).noquote() << "No single-instance socket:" << error;

    QuitSignals quitSignals;
    connect(&quitSignals, &QuitSignals::quitRequested, qApp, &QCoreApplication::quit);
    // Deferred to the first turn of the loop because quit() has no effect before exec(), and
    // _fail() relies on it to end the run.
    QTimer::singleShot(0, this, [this] { _start(); });
    const int code = QApplication::exec();
    _shutDown();
    // Closing the failure box quits the loop with 0, so the code set by _fail() has to be merged
    // in here.
    return code != 0 ? code : _exitCode;
}

QCoro::Task<> Program::_start()
{
    app_main::setSharedPrefs(std::make_unique<Preferences>(Preferences::defaultFilePath()));

    if (!BackendConfig::current().hasAddress()) {
        const QString dataDir =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/wexo");
        QDir().mkpath(dataDir);
        // The configured administrator may use the console against the embedded backend too,
        // and a private authority vouches for the user's calendar and mail servers there.
        const BackendConfig configured = BackendConfig::current();
        wexo::server::MailOptions mail;
        QString error;
        if (!mailOptions(configured, &mail, &error)) {
            _fail(error);
            co_return;
        }
        _localBackend = std::make_unique<wexo::server::LocalBackend>(
            wexo::server::LocalBackend::embeddedOptions(dataDir, configured.adminEmail,
                                                        configured.trustedCaFile, mail));
        // Without a mail server the reminders come to this desktop; they may fall due while
        // the backend starts, before any window.
        if (!mail.enabled())
            _reminders =
                std::make_unique<DesktopReminders>(*_localBackend, [this] { return _app.get(); });
        if (!_localBackend->start(&error)) {
            _localBackend.reset();
            _fail(error);
            co_return;
        }
        // Must come before the client is made: the Backend below is built from a fresh
        // BackendConfig::current(), which has to name the embedded backend by then.
        BackendConfig::setEmbeddedBackend(_localBackend->url(), _localBackend->anonKey());
    }

    // The session stored by the last run is restored before any view exists.
    auto backend = std::make_unique<Backend>(BackendConfig::current(), app_main::sharedPrefs());
    Backend::setInstance(backend.get());
    const Result<void> started = co_await backend->start();
    if (!started) {
        // The backend is still owned by this coroutine and is destroyed when it returns, so the
        // shared pointer to it is cleared first.
        Backend::setInstance(nullptr);
        _fail(started.error().text.isEmpty() ? started.error().message : started.error().text);
        co_return;
    }

    _links = std::make_unique<AppLinkSource>(_options.openUrl);
    _backend = std::make_unique<ServiceSession>(backend->service());
    _urlOpener = std::make_unique<DesktopUrlOpener>();
    // The options carry plain pointers, some into members of this object and some into the
    // backend, so what they point to has to outlive _app.
    AppStateOptions stateOptions;
    stateOptions.backend = _backend.get();
    stateOptions.service = &backend->service();
    stateOptions.nodeStore = &backend->nodeStore();
    stateOptions.preferences = app_main::sharedPrefsOrNull();
    stateOptions.syncCoordinator = &backend->sync();
    stateOptions.files = &backend->files();
    stateOptions.deepLinks = _links.get();
    stateOptions.urlOpener = _urlOpener.get();
    // Moving the unique_ptr leaves the Backend at its address, so this reference and the pointers
    // gathered above stay valid after the move.
    Backend &running = *backend;
    _app = std::make_unique<MyApp>(std::move(backend), stateOptions);
    _fileDialogs = std::make_unique<QtFileDialogs>(&_app->window(), app_main::sharedPrefsOrNull());
    FileDialogs::setShared(_fileDialogs.get());
    _app->setPageFactory(program_pages::pagesOver(running));
    // Connected only now because the handler uses _app and _links without checking them.
    connect(_instance.get(), &SingleInstance::activated, this, [this](const QString &link) {
        _app->raiseWindow();
        if (!link.isEmpty())
            _links->deliver(link);
    });
    // What a new node list freed (a load, an undo, a reload) goes back once the board is quiet,
    // with the copy of the records the statistics were read from.
    BoardStore &board = _app->state().board();
    // The callback holds a reference to the board inside _app, which is why _shutDown() drops
    // _heapTrim before _app.
    _heapTrim = std::make_unique<HeapTrim>(std::chrono::seconds(3), [&board](bool always) {
        board.releaseStatNodes();
        HeapTrim::trimHeap(always);
    });
    _heapTrim->watch(_app->state());
    _heapTrim->watch(board);
    _heapTrim->watchClosing(&_app->window());
    // The state has asked for the stored session's board; the requests leave in this turn of the
    // loop, so the backend ranks the board while the page is built in the next one.
    QMetaObject::invokeMethod(this, &Program::_showWindow, Qt::QueuedConnection);
}

void Program::_showWindow()
{
    _app->start(_options.route);
    // Counted from the process's start, so loading the libraries is in the figure.
    qCInfo(lcUi).noquote() << "First window after"
                           << process_clock::msSinceStart().value_or(_sinceStart.elapsed()) << "ms";
}

bool Program::mailOptions(const BackendConfig &config, wexo::server::MailOptions *mail,
                          QString *error)
{
    // Read and removed before the first return, so the variable is gone even when no mail server
    // is set or the password file takes precedence.
    const QByteArray fromEnvironment = qgetenv("WEXO_SMTP_PASSWORD");
    qunsetenv("WEXO_SMTP_PASSWORD");
    if (config.smtpUrl.isEmpty())
        return true;
    // Strict parsing does not repair a malformed address, unlike the tolerant parsing used for the
    // error message below.
    mail->server = QUrl(config.smtpUrl, QUrl::StrictMode);
    mail->user = config.smtpUser;
    mail->from = config.mailFrom.trimmed();
    mail->trustedCaFile = config.trustedCaFile;
    if (!config.smtpPasswordFile.isEmpty()) {
        QFile file(config.smtpPasswordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the mail server's password file %1")
                         .arg(config.smtpPasswordFile);
            return false;
        }
        // Reads at most 65,536 bytes and trims them, so the newline an editor leaves at the end is
        // not part of the password; the environment's value is taken as it is.
        mail->password = file.read(64 * 1024).trimmed();
    } else {
        mail->password = fromEnvironment;
    }
    // A password written into the address never reaches the message.
    *error = mail->enabled() ? mail->problem()
                             : QStringLiteral("not a mail server address: %1")
                                   .arg(QUrl(config.smtpUrl).toString(QUrl::RemoveUserInfo));
    // The assignment above replaces any earlier text, so an empty error here means that problem()
    // found nothing.
    return error->isEmpty();
}

// Shows the box without blocking, so _start() can return at once; the loop keeps running until the
// box is closed, and that quits the program.
void Program::_fail(const QString &detail)
{
    qCWarning(lcUi).noquote() << "Cannot start:" << detail;
    _exitCode = 1;
    const bool german = second_start_notice::programIsGerman(Preferences::defaultFilePath());
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Wexo"),
                                AppTranslations::t(QStringLiteral("app_backend_start_failed"),
                                                   german, {{QStringLiteral("detail"), detail}}),
                                QMessageBox::Close);
    // The detail may come from a server or a settings file; as plain text, markup in it is shown
    // and not interpreted.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, qApp, &QCoreApplication::quit);
    box->show();
}

// The order matters: the shared dialogs pointer is cleared before its object goes, the dialogs and
// the heap trimmer refer into _app and go before it, and the reminders refer to the embedded
// backend and go before that. The preferences are written after the parts that use them are gone,
// and the instance socket is given up last.
void Program::_shutDown()
{
    FileDialogs::setShared(nullptr);
    _fileDialogs.reset();
    _heapTrim.reset();
    _app.reset();
    if (_localBackend)
        _localBackend->stop();
    _reminders.reset();
    _localBackend.reset();
    if (Preferences *prefs = app_main::sharedPrefsOrNull())
        prefs->sync();
    _instance.reset();
}
