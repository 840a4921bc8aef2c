#include "entry/my_app.h"

#include "app_state/app_state.h"
#include "auth/auth_error_utils.h"
#include "board/store/board_store.h"
#include "client/backend_client.h"
#include "links/deep_link_source.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "messages/state_messages.h"
#include "placeholders/not_found_page.h"
#include "preferences/preferences.h"
#include "router/app_router.h"
#include "services/backend.h"
#include "services/supabase_service.h"
#include "settings/store/settings_store.h"
#include "shell/app_style.h"
#include "shell/main_window.h"
#include "shell/snack_bar_layer.h"
#include "shell/theme_fader.h"
#include "shell/window_placement.h"
#include "state_bridge/state_look_feed.h"
#include "store/backend_facade.h"
#include "sync/sync_coordinator.h"
#include "theme/font_manager.h"
#include "theme/theme_notifier.h"
#include "toolkit_translator.h"

#include <QApplication>
#include <QDebug>
#include <QLocale>
#include <QPointer>

namespace {

// The window system's application state as the life cycle the state knows; only an active
// application counts as resumed.
AppLifecycleState lifecycleOf(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::Resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::Inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::Hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::Paused;
    }
    return AppLifecycleState::Inactive;
}

constexpr int quitWriteWaitMs = 3000;

// The mails of sign-up, resend and password reset lead back here.
bool isSignInLink(const QUrl &link)
{
    return link.scheme() == QLatin1String("wexo") &&
           QUrl(QString::fromLatin1(SupabaseService::loginCallback)).host() == link.host();
}

} // namespace

MyApp::MyApp(std::unique_ptr<Backend> backend, AppStateOptions stateOptions, QObject *parent)
    : QObject(parent)
    , _backend(std::move(backend))
    , _state(std::make_unique<AppState>(stateOptions))
    , _router(new AppRouter(
          [backend = stateOptions.backend] {
              // Read at every navigation; the router never listens to the session.
              return backend && !backend->currentUserId().isEmpty();
          },
          this))
    , _window(std::make_unique<MainWindow>())
{
    router::setAppRouter(_router);
    connect(&_state->settings().themeNotifier(), &ThemeNotifier::valueChanged, this,
            [this] { _applyLook(true); });
    StateStore::subscribe(_state->settings(), this, state_aspects::look,
                          [this] { _applyStateSettings(); });
    connect(&_state->messages(), &StateMessages::snackBar, this, &MyApp::_showSnack);
    connect(_router, &AppRouter::locationChanged, this, &MyApp::_showPage);
    connect(qApp, &QGuiApplication::applicationStateChanged, _state.get(),
            [state = _state.get()](Qt::ApplicationState applicationState) {
                state->didChangeAppLifecycleState(lifecycleOf(applicationState));
            });
    _listenForSignInLinks(stateOptions);
    _applyStateSettings();
    // Fed after the connections above: a new font is loaded before the controls measure with it,
    // and the theme fade pictures the old look.
    _kitLook = std::make_unique<KitLookProvider>();
    KitLookProvider::install(_kitLook.get());
    feedKitLook(_state->settings(), *_kitLook);
}

void MyApp::_listenForSignInLinks(const AppStateOptions &stateOptions)
{
    if (!stateOptions.service)
        return;
    BackendClient *client = &stateOptions.service->client();
    connect(client, &BackendClient::authStateChanged, this, [this](const AuthState &state) {
        if (state.event == AuthState::Event::PasswordRecovery)
            _openRecovery();
        else if (state.event == AuthState::Event::SignedOut && state.error)
            // The backend turned the session down; the state has said why. Nothing else leads
            // back to the sign-in screen, as the router reads the session only when it moves.
            _returnToSignIn();
        else if (state.event == AuthState::Event::Error && state.error &&
                 _router->path() != QLatin1String("/auth"))
            // The sign-in screen says it itself; anywhere else a snack bar does.
            _state->messages().show(
                auth_error_utils::signInLinkMessage(*state.error, kit_look::current().translator()),
                SnackTone::Danger);
    });
    DeepLinkSource *links = stateOptions.deepLinks;
    if (!links)
        return;
    _linkClient = client;
    _launchLinks = links;
    connect(links, &DeepLinkSource::linkReceived, client, [this, client](const QUrl &link) {
        if (isSignInLink(link))
            _takeSignInLink(client, link);
    });
}

QCoro::Task<> MyApp::_handOverLaunchLink(DeepLinkSource *links, BackendClient *client)
{
    QPointer<BackendClient> alive(client);
    QPointer<MyApp> self(this);
    try {
        const std::optional<QUrl> link = co_await links->initialLink();
        if (self && alive && link && isSignInLink(*link))
            co_await self->_takeSignInLink(alive, *link);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Reading the launch link failed: " + QString::fromUtf8(error.what());
    }
}

QCoro::Task<> MyApp::_takeSignInLink(BackendClient *client, QUrl link)
{
    QPointer<MyApp> self(this);
    QPointer<BackendClient> alive(client);
    co_await client->handleIncomingLink(link);
    if (!self || !alive || !alive->currentSession() || self->_router->recoveryPending())
        co_return;
    // A confirmation link signed the user in: the board follows, as after a typed sign-in (the
    // router reads the session only when it navigates).
    const QString path = self->_router->path();
    if (path == QLatin1String("/auth") || path == QLatin1String("/demo"))
        self->_router->go(QStringLiteral("/home-page"));
}

void MyApp::_returnToSignIn()
{
    const QString path = _router->path();
    if (path != QLatin1String("/auth") && path != QLatin1String("/demo"))
        _router->go(QStringLiteral("/auth"));
}

void MyApp::_openRecovery()
{
    // The reset link signed the user in; the sign-in screen asks for the new password, and the
    // redirect lets it show although there is a session.
    _router->setRecoveryPending(true);
    if (_router->path() != QLatin1String("/auth"))
        _router->go(QStringLiteral("/auth"));
}

MyApp::~MyApp()
{
    if (Preferences *prefs = _state->prefsOrNull(); prefs && _started)
        window_placement::save(*_window, *prefs);
    _state->dispose();
    // The edits just flushed get a moment to arrive; what has no answer by then is kept and
    // sent again at the next start.
    if (!_state->board().waitForNodeWrites(quitWriteWaitMs) && _backend)
        _backend->sync().persistUnconfirmed();
    if (router::appRouter() == _router)
        router::setAppRouter(nullptr);
    _window.reset();
    _state.reset();
    if (Backend::instance() == _backend.get())
        Backend::setInstance(nullptr);
    _backend.reset();
}

void MyApp::start(const QString &platformRoute)
{
    _router->go(AppRouter::startLocation(platformRoute));
    const Preferences *prefs = _state->prefsOrNull();
    if (prefs && window_placement::restore(*_window, *prefs))
        _window->showMaximized();
    else
        _window->show();
    _started = true;
    // Handed over once the first page listens, so what the link ends in shows there.
    if (_launchLinks)
        _handOverLaunchLink(std::exchange(_launchLinks, nullptr), _linkClient);
}

void MyApp::raiseWindow()
{
    _window->show();
    _window->setWindowState((_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    _window->raise();
    _window->activateWindow();
}

void MyApp::_applyLook(bool fade)
{
    if (fade)
        theme_fader::crossFade(_window.get(), _themeFadeMs);
    FontManager::ensureFontLoaded(_state->settings().fontFamily());
    app_style::applyToApplication(_state->settings().themeNotifier().value(),
                                  FontManager::reportedFamily(_state->settings().fontFamily()),
                                  _state->settings().uiScale());
}

void MyApp::_applyStateSettings()
{
    if (_state->settings().language() != _appliedLanguage) {
        _appliedLanguage = _state->settings().language();
        QLocale::setDefault(_state->settings().isGerman()
                                ? QLocale(QLocale::German, QLocale::Germany)
                                : QLocale(QLocale::English, QLocale::UnitedKingdom));
        ToolkitTranslator::install(qApp, _appliedLanguage);
    }
    // Scale and family reach every text through the application's font and style sheet.
    if (_state->settings().uiScale() != _appliedScale ||
        _state->settings().fontFamily() != _appliedFamily) {
        _appliedScale = _state->settings().uiScale();
        _appliedFamily = _state->settings().fontFamily();
        _applyLook(false);
    }
}

void MyApp::_showPage()
{
    qInfo().noquote() << "Showing" << _router->location().toString();
    QWidget *page = _router->matched() && _pageFactory
                        ? _pageFactory(_router->path(), *_state, *_router, _window.get())
                        : nullptr;
    _window->setPage(page ? page : new NotFoundPage(*_router, _window.get()));
}

void MyApp::_showSnack(const QString &text, SnackTone tone, SnackIcon icon, int durationMs)
{
    const AppTheme &theme = _state->settings().themeNotifier().value();
    // The success green of the appearance settings, by mode.
    const quint32 success = theme.dark ? 0xFF34D399 : 0xFF059669;
    // Slate greys of the kit's neutral palette for news that is neither good nor bad.
    const quint32 neutral = theme.dark ? 0xFF475569 : 0xFF64748B;
    const quint32 background = tone == SnackTone::Danger    ? theme.error
                               : tone == SnackTone::Neutral ? neutral
                                                            : success;
    // The filled check would draw its tick in the text colour too: the outlined one stays legible.
    const Icon shown = icon == SnackIcon::CheckCircle    ? Icon::CheckCircleOutline
                       : icon == SnackIcon::ErrorOutline ? Icon::ErrorOutline
                                                         : Icon::None;
    _window->snackBars().showMessage(text, QColor::fromRgba(background),
                                     QColor::fromRgba(theme.onError), shown, durationMs);
}
