#pragma once

#include "entry/launch_options.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>

#include <memory>

class AppLinkSource;
class BackendFacade;
class DesktopReminders;
class HeapTrim;
class MyApp;
class QtFileDialogs;
class SingleInstance;
class UrlOpener;
struct BackendConfig;
namespace wexo::server {
class LocalBackend;
struct MailOptions;
} // namespace wexo::server

// The run of the program, strictly in order: one instance per user, the preferences store, the
// backend (the embedded one when no address is configured), the backend client with the stored
// session, then the root view. A backend that cannot start is shown in a window and the run
// ends with a non-zero code; so does a later start whose link the running program does not take
// within a few seconds. SIGTERM and SIGINT end it like closing the window.
class Program : public QObject
{
    Q_OBJECT

public:
    // A later start whose link the running program did not take in time ends with this code.
    static constexpr int noAnswerExitCode = 3;

    explicit Program(LaunchOptions options, QObject *parent = nullptr);
    ~Program() override;

    // Runs the event loop; the exit code.
    int run();

    // The embedded backend's mail server from the backend settings, its password from the named
    // file or else the variable WEXO_SMTP_PASSWORD, which leaves the environment once read so
    // that no program started from here inherits it; false with a message when they cannot be
    // used. No mail server configured: true, with none.
    static bool mailOptions(const BackendConfig &config, wexo::server::MailOptions *mail,
                            QString *error);

private:
    QCoro::Task<> _start();
    void _showWindow();
    void _fail(const QString &detail);
    void _shutDown();

    LaunchOptions _options;
    QElapsedTimer _sinceStart;
    int _exitCode = 0;
    std::unique_ptr<SingleInstance> _instance;
    std::unique_ptr<wexo::server::LocalBackend> _localBackend;
    std::unique_ptr<DesktopReminders> _reminders;
    std::unique_ptr<AppLinkSource> _links;
    std::unique_ptr<BackendFacade> _backend;
    std::unique_ptr<UrlOpener> _urlOpener;
    std::unique_ptr<QtFileDialogs> _fileDialogs;
    std::unique_ptr<MyApp> _app;
    std::unique_ptr<HeapTrim> _heapTrim;
};
