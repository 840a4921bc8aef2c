/*
 * Turns the route the user came back on into the app's own link, hands that link to the accounts
 * store and then goes to the board. The first show event starts this, once per page.
 */
#include "placeholders/connection_return_page.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "router/app_router.h"
#include "settings/settings_store.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

ConnectionReturnPage::ConnectionReturnPage(AppState &state, AppRouter &router, QWidget *parent)
    : PageCard(parent)
    , _state(state)
    , _router(router)
{
    addLabel(QStringLiteral("title"))
        ->setText(_state.settings().tr(QStringLiteral("file_preview_loading")));
}

QUrl ConnectionReturnPage::linkFor(const QUrl &location)
{
    QUrl link;
    link.setScheme(QStringLiteral("wexo"));
    link.setHost(location.path() == QLatin1String("/google-connected") ? QStringLiteral("google")
                                                                       : QStringLiteral("m365"));
    link.setQuery(location.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return link;
}

QCoro::Task<> ConnectionReturnPage::finish()
{
    // Taken before the wait, since the page may be gone when the coroutine resumes.
    AppRouter *router = &_router;
    co_await _state.accounts()._handleIncomingUri(linkFor(_router.location()));
    router->go(QStringLiteral("/home-page"));
}

void ConnectionReturnPage::showEvent(QShowEvent *event)
{
    PageCard::showEvent(event);
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(0, this, [this] { finish(); });
}
