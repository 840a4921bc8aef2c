#pragma once

#include "app_state/app_state_options.h"
#include "messages/snack_tone.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class AppRouter;
class AppState;
class Backend;
class BackendClient;
class DeepLinkSource;
class KitLookProvider;
class MainWindow;
class QWidget;

// The root view: owns the program's backend (none in tests), makes the one AppState and the
// router, and keeps the window in step with the state: the theme (cross-faded), the language
// (locale and the toolkit's own texts), the text scale and font family, the routed page and the
// snack bars. It hands the sign-in links of mails to the backend client and, when a reset link
// signs the user in, brings up the new-password step wherever the user is.
class MyApp : public QObject
{
    Q_OBJECT

public:
    MyApp(std::unique_ptr<Backend> backend, AppStateOptions stateOptions,
          QObject *parent = nullptr);
    ~MyApp() override;

    Backend *backend() const { return _backend.get(); }
    AppState &state() const { return *_state; }
    AppRouter &router() const { return *_router; }
    MainWindow &window() const { return *_window; }

    // Goes to the start location for the route the desktop named and shows the window where it
    // stood at the end of the last run.
    void start(const QString &platformRoute);
    // Brings the window to the front (another start of the program asked for it).
    void raiseWindow();
    // Theme fades last this long; 0 switches at once (screenshots, tests).
    void setThemeFadeMs(int ms) { _themeFadeMs = ms; }

    // Builds the page for a routed path (nullptr: the not-found page).
    // Makes the page for a path, as a child of `parent` (the window): made there rather than moved
    // in, its widgets take the window's style once instead of again when moved.
    using PageFactory =
        std::function<QWidget *(const QString &path, AppState &, AppRouter &, QWidget *parent)>;
    void setPageFactory(PageFactory factory) { _pageFactory = std::move(factory); }

private:
    void _listenForSignInLinks(const AppStateOptions &stateOptions);
    QCoro::Task<> _handOverLaunchLink(DeepLinkSource *links, BackendClient *client);
    QCoro::Task<> _takeSignInLink(BackendClient *client, QUrl link);
    void _openRecovery();
    void _returnToSignIn();
    void _applyLook(bool fade);
    void _applyStateSettings();
    void _showPage();
    void _showSnack(const QString &text, SnackTone tone, SnackIcon icon, int durationMs);

    // The state goes before the backend it works through.
    std::unique_ptr<Backend> _backend;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<KitLookProvider> _kitLook; // the controls' look, fed from the state
    AppRouter *_router;
    std::unique_ptr<MainWindow> _window;
    QString _appliedLanguage;
    double _appliedScale = 0;
    QString _appliedFamily;
    int _themeFadeMs = 200;
    PageFactory _pageFactory;
    DeepLinkSource *_launchLinks = nullptr; // until start() hands the launch link over
    BackendClient *_linkClient = nullptr;
    bool _started = false; // the window was shown; its placement is kept for the next run
};
