/*
 * Shows a centred spinner while a returning connection is finished. The first constructor builds
 * the controller over the real stores and router and delegates to the second, which adopts it and
 * lays out the page. The first show event queues the controller's run, and its last step sends the
 * router to the home page. The two screens at the end differ in provider and object name.
 */
#include "mail/accounts/connection_return_screen.h"

#include "accounts/accounts_store.h"
#include "look/kit_look_provider.h"
#include "messages/state_messages.h"
#include "progress/ui_busy_spinner.h"
#include "router/app_router.h"

#include <QTimer>
#include <QVBoxLayout>

ConnectionReturnScreen::ConnectionReturnScreen(AccountsStore &accounts, StateMessages &messages,
                                               AppRouter &router,
                                               ConnectionReturnController::Provider provider,
                                               QWidget *parent)
    : ConnectionReturnScreen(
          router, new ConnectionReturnController(provider, callsOver(accounts, messages, router)),
          parent)
{}

ConnectionReturnScreen::ConnectionReturnScreen(AppRouter &router,
                                               ConnectionReturnController *controller,
                                               QWidget *parent)
    : QWidget(parent)
    , _router(router)
    , _controller(controller)
    , _spinner(new UiBusySpinner(36))
{
    setObjectName(QStringLiteral("connectionReturnScreen"));
    // The controller arrives without a parent. Owning it here means that deleting the page deletes
    // it too, which clears the QPointers its coroutines test after each wait.
    _controller->setParent(this);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    const KitLook &look = kit_look::current();
    // The type selector also matches the derived screens but not the spinner inside. HexArgb keeps
    // the colour's alpha.
    setStyleSheet(QStringLiteral("ConnectionReturnScreen { background: %1; }")
                      .arg(look.scaffold.name(QColor::HexArgb)));
    _spinner->setColor(look.accent);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(_spinner, 0, Qt::AlignCenter);
    column->addStretch(1);
}

ConnectionReturnCalls ConnectionReturnScreen::callsOver(AccountsStore &accounts,
                                                        StateMessages &messages, AppRouter &router)
{
    // The calls capture these addresses by value, so accounts, messages and router must outlive
    // the controller that holds them.
    AccountsStore *at = &accounts;
    StateMessages *shown = &messages;
    AppRouter *to = &router;
    ConnectionReturnCalls calls;
    calls.loadGoogleData = [at] { return at->loadGoogleData(); };
    calls.googleConnectionIds = [at] { return at->googleConnectionIds(); };
    calls.requestGoogleSync = [at](QString id) { return at->requestGoogleSync(id); };
    calls.loadM365Data = [at] { return at->loadM365Data(); };
    calls.syncM365Mail = [at] { return at->syncM365Mail(); };
    calls.showSnack = [shown](const QString &text, SnackTone tone) { shown->show(text, tone); };
    calls.goHome = [to] { to->go(QStringLiteral("/home-page")); };
    // Fetched at each call, so a language change during the load shows in the message.
    calls.texts = [] { return kit_look::current().translator(); };
    return calls;
}

// Show events come again when a page is hidden and shown, and a second run would repeat the load
// and the sync; _started limits it to one.
void ConnectionReturnScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    // Set before the timer is queued, so another show event in between queues nothing. The
    // controller is the timer's context: if it is deleted first, the call is dropped. The address
    // is read when the timer fires.
    _started = true;
    // Once the first frame is up; the router may replace this page on the way.
    QTimer::singleShot(0, _controller, [this] { _controller->run(_router.location()); });
}

GoogleConnectedScreen::GoogleConnectedScreen(AccountsStore &accounts, StateMessages &messages,
                                             AppRouter &router, QWidget *parent)
    : ConnectionReturnScreen(accounts, messages, router,
                             ConnectionReturnController::Provider::Google, parent)
{
    // Replaces the name the base constructor has just set, so it has to come after it.
    setObjectName(QStringLiteral("googleConnectedScreen"));
}

M365ConnectedScreen::M365ConnectedScreen(AccountsStore &accounts, StateMessages &messages,
                                         AppRouter &router, QWidget *parent)
    : ConnectionReturnScreen(accounts, messages, router, ConnectionReturnController::Provider::M365,
                             parent)
{
    setObjectName(QStringLiteral("m365ConnectedScreen"));
}
