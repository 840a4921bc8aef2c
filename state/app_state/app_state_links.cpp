/*
 * Turns links that the system hands to the app into finished Google and Microsoft 365 connections.
 * The setup subscribes to the link source and then asks for the link the app was started with;
 * both routes end in the same handler. The handler logs the link without its query, ignores
 * foreign schemes and branches on host and status. Success loads the new connection's data and
 * syncs it, while an error status becomes a red message. The state can go away or be disposed
 * during an await, so the code checks for both before it touches the state again.
 */
#include "app_state/app_state.h"
#include "settings/settings_store.h"

#include "app_translations.h"
#include "calendars/google_connect_result.h"
#include "links/deep_link_source.h"
#include "store/state_log.h"

#include <QDebug>
#include <QPointer>
#include <QUrlQuery>

// Google and Microsoft 365 send the browser back to "wexo://google?..." or "wexo://m365?..."
// once the user has agreed (or refused); these finish the connection.

void AppState::_initDeepLinks()
{
    // Without a link source there is nothing to subscribe to, and the connections stay unset.
    DeepLinkSource *source = _seams.deepLinks;
    if (!source)
        return;
    try {
        // Connected before the initial link is read, so a link arriving during that read is not
        // missed. With the state as context object, Qt drops the connection when the state is
        // destroyed. The handler's task is not kept; it runs on by itself.
        _deepLinkSubscription = connect(source, &DeepLinkSource::linkReceived, this,
                                        [this](const QUrl &link) { _handleIncomingUri(link); });
        _deepLinkErrors =
            connect(source, &DeepLinkSource::streamError, this, [](const QString &error) {
                qCDebug(lcStateSession).noquote() << "Deep link stream error: " + error;
            });
        _readInitialDeepLink();
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("setting up deep links"), error);
    }
}

// The caller drops this task, so an exception thrown after the first await would not reach its try
// block. That is why errors are caught and reported here.
QCoro::Task<> AppState::_readInitialDeepLink()
{
    QPointer<AppState> self(this);
    try {
        DeepLinkSource *source = _seams.deepLinks;
        if (!source)
            co_return;
        const std::optional<QUrl> link = co_await source->initialLink();
        if (!self || self->_isDisposed || !link)
            co_return;
        co_await self->_handleIncomingUri(*link);
    } catch (const std::exception &error) {
        if (self)
            self->_reportError(QStringLiteral("reading the initial deep link"), error);
    }
}

QCoro::Task<> AppState::_handleIncomingUri(QUrl link)
{
    // Sign-in and reset links carry one-time codes and tokens in the query or fragment.
    qCDebug(lcStateSession).noquote()
        << "Incoming deep link: " +
               link.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    if (link.scheme() != QLatin1String("wexo"))
        co_return;
    // For the query "status=error&reason=invalid_state" this gives "error" and "invalid_state". A
    // missing item reads as an empty string, and a status that is neither "ok" nor "error" shows
    // nothing.
    const QUrlQuery query(link);
    const QString status = query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
    const QString reason = query.queryItemValue(QStringLiteral("reason"), QUrl::FullyDecoded);
    QPointer<AppState> self(this);
    try {
        if (link.host() == QLatin1String("google")) {
            if (status == QLatin1String("ok")) {
                co_await loadGoogleData();
                if (!self || self->_isDisposed)
                    co_return;
                const QStringList ids = self->googleConnectionIds();
                if (!ids.isEmpty()) {
                    // Syncs the last connection listed and leaves without the message below, which
                    // is only for a load that brought no connection ids.
                    co_await self->requestGoogleSync(ids.last());
                    co_return;
                }
                self->_showInfo(self->settings().tr(QStringLiteral("google_connected")));
            } else if (status == QLatin1String("error")) {
                _show(
                    google_connect_result::googleConnectErrorMessage(reason, settings().isGerman()),
                    SnackTone::Danger);
            }
        } else if (link.host() == QLatin1String("m365")) {
            if (status == QLatin1String("ok")) {
                co_await loadM365Data();
                if (!self || self->_isDisposed)
                    co_return;
                // Needs the accounts loaded just before. The message follows the sync, so it does
                // not appear while mail is still being fetched.
                co_await self->syncM365Mail();
                if (!self || self->_isDisposed)
                    co_return;
                self->_showInfo(
                    self->settings().tr(QStringLiteral("app_state_connected_microsoft_365")));
            } else if (status == QLatin1String("error")) {
                QString text;
                if (reason == QLatin1String("admin_consent_required")) {
                    text =
                        settings().tr(QStringLiteral("app_state_administrator_needs_consent_app"));
                } else if (reason == QLatin1String("invalid_state")) {
                    text = settings().tr(QStringLiteral("app_state_login_session_expired_try"));
                } else {
                    // A reason without a text of its own is shown as it came: "timeout" fills the
                    // placeholder as "timeout". An empty one is replaced by the translated text
                    // for an unknown error.
                    const QString detail =
                        reason.isEmpty() ? settings().tr(QStringLiteral("app_state_unknown_error"))
                                         : reason;
                    text = AppTranslations::t(QStringLiteral("app_state_connection_failed"),
                                              settings().isGerman(),
                                              {{QStringLiteral("detail"), detail}});
                }
                _show(text, SnackTone::Danger);
            }
        }
    } catch (const std::exception &error) {
        // The loads report their own failures; a link whose handling fails shows no outcome.
        qCDebug(lcStateSession).noquote()
            << "Handling deep link failed: " + QString::fromUtf8(error.what());
    }
}
