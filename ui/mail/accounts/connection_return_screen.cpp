#include "mail/accounts/connection_return_screen.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "progress/ui_busy_spinner.h"
#include "router/app_router.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QTimer>
#include <QVBoxLayout>

ConnectionReturnScreen::ConnectionReturnScreen(AppState &state, AppRouter &router,
                                               ConnectionReturnController::Provider provider,
                                               QWidget *parent)
    : ConnectionReturnScreen(
          state, router, new ConnectionReturnController(provider, callsOver(state, router)), parent)
{}

ConnectionReturnScreen::ConnectionReturnScreen(AppState &state, AppRouter &router,
                                               ConnectionReturnController *controller,
                                               QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _router(router)
    , _controller(controller)
    , _spinner(new UiBusySpinner(36))
{
    setObjectName(QStringLiteral("connectionReturnScreen"));
    _controller->setParent(this);
    setAttribute(Qt::WA_StyledBackground);
    const KitLook look = state_look::lookOf(state);
    setStyleSheet(QStringLiteral("ConnectionReturnScreen { background: %1; }")
                      .arg(look.scaffold.name(QColor::HexArgb)));
    _spinner->setColor(look.accent);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(_spinner, 0, Qt::AlignCenter);
    column->addStretch(1);
}

ConnectionReturnCalls ConnectionReturnScreen::callsOver(AppState &state, AppRouter &router)
{
    AppState *at = &state;
    AppRouter *to = &router;
    ConnectionReturnCalls calls;
    calls.loadGoogleData = [at] { return at->accounts().loadGoogleData(); };
    calls.googleConnectionIds = [at] { return at->accounts().googleConnectionIds(); };
    calls.requestGoogleSync = [at](QString id) { return at->accounts().requestGoogleSync(id); };
    calls.loadM365Data = [at] { return at->accounts().loadM365Data(); };
    calls.syncM365Mail = [at] { return at->accounts().syncM365Mail(); };
    calls.showSnack = [at](const QString &text, SnackTone tone) {
        at->messages().show(text, tone);
    };
    calls.goHome = [to] { to->go(QStringLiteral("/home-page")); };
    calls.german = [at] { return at->settings().isGerman(); };
    return calls;
}

void ConnectionReturnScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    // Once the first frame is up; the router may replace this page on the way.
    QTimer::singleShot(0, _controller, [this] { _controller->run(_router.location()); });
}

GoogleConnectedScreen::GoogleConnectedScreen(AppState &state, AppRouter &router, QWidget *parent)
    : ConnectionReturnScreen(state, router, ConnectionReturnController::Provider::Google, parent)
{
    setObjectName(QStringLiteral("googleConnectedScreen"));
}

M365ConnectedScreen::M365ConnectedScreen(AppState &state, AppRouter &router, QWidget *parent)
    : ConnectionReturnScreen(state, router, ConnectionReturnController::Provider::M365, parent)
{
    setObjectName(QStringLiteral("m365ConnectedScreen"));
}
