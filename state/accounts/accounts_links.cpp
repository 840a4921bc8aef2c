/*
 * Turns deep links into finished account connections. The link the program started with and those
 * arriving later run through one handler, which drops foreign schemes, has a ticket redeemed by a
 * server function and then acts on the resulting status: it loads the provider's data and starts a
 * sync, or shows why the connection failed. The handlers are coroutines that can outlive the
 * store, so after an await they check that it still exists and is not disposed before using it
 * again.
 */
#include "accounts/accounts_store.h"

#include "accounts/accounts_host.h"
#include "app_translations.h"
#include "calendars/google_connect_result.h"
#include "links/deep_link_source.h"
#include "messages/state_messages.h"

#include <QDebug>
#include <QPointer>
#include <QUrlQuery>

// Google and Microsoft 365 send the browser back to "wexo://google?..." or "wexo://m365?..."
// once the user has agreed (or refused); these finish the connection.

void AccountsStore::initDeepLinks()
{
    DeepLinkSource *source = _calls.deepLinks;
    if (!source)
        return;
    try {
        // The task the handler returns is dropped here: a QCoro task starts at once and runs on
        // without being awaited. The connection handles are kept so that dispose() can cut them.
        _deepLinkSubscription = connect(source, &DeepLinkSource::linkReceived, this,
                                        [this](const QUrl &link) { _handleIncomingUri(link); });
        _deepLinkErrors =
            connect(source, &DeepLinkSource::streamError, this, [](const QString &error) {
                qDebug().noquote() << "Deep link stream error: " + error;
            });
        // Read after subscribing, so a link that arrives while the initial one is still awaited
        // already has a receiver.
        _readInitialDeepLink();
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("setting up deep links"), error);
    }
}

QCoro::Task<> AccountsStore::_readInitialDeepLink()
{
    QPointer<AccountsStore> self(this);
    try {
        DeepLinkSource *source = _calls.deepLinks;
        if (!source)
            co_return;
        const std::optional<QUrl> link = co_await source->initialLink();
        if (!self || self->_disposed || !link)
            co_return;
        co_await self->_handleIncomingUri(*link);
    } catch (const std::exception &error) {
        if (self)
            self->_reportError(QStringLiteral("reading the initial deep link"), error);
    }
}

// The link is taken by value because the signal's reference may be gone once the coroutine has
// suspended; the copy lives in its frame.
QCoro::Task<> AccountsStore::_handleIncomingUri(QUrl link)
{
    // Sign-in and reset links carry one-time codes and tokens in the query or fragment.
    qDebug().noquote() << "Incoming deep link: " + link.toString(QUrl::RemoveQuery |
                                                                 QUrl::RemoveFragment |
                                                                 QUrl::RemoveUserInfo);
    if (link.scheme() != QLatin1String("wexo"))
        co_return;
    QPointer<AccountsStore> self(this);
    // A redeemed ticket has been replaced by status and reason when this returns, so links with
    // and without a ticket are read the same way below.
    link = co_await finishConnectionLink(link);
    if (!self || _disposed)
        co_return;
    const QUrlQuery query(link);
    const QString status = query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
    const QString reason = query.queryItemValue(QStringLiteral("reason"), QUrl::FullyDecoded);
    try {
        if (link.host() == QLatin1String("google")) {
            if (status == QLatin1String("ok")) {
                co_await loadGoogleData();
                if (!self || self->_disposed)
                    co_return;
                // The ids are read only after the load has finished. With at least one, the last
                // in the list is synced and the plain connected message is skipped; that message
                // appears only when the load left no connection.
                const QStringList ids = self->googleConnectionIds();
                if (!ids.isEmpty()) {
                    co_await self->requestGoogleSync(ids.last());
                    co_return;
                }
                self->_showInfo(self->_text(QStringLiteral("google_connected")));
            } else if (status == QLatin1String("error")) {
                _messages.show(google_connect_result::googleConnectErrorMessage(reason, _german()),
                               SnackTone::Danger);
            }
        } else if (link.host() == QLatin1String("m365")) {
            if (status == QLatin1String("ok")) {
                co_await loadM365Data();
                if (!self || self->_disposed)
                    co_return;
                co_await self->syncM365Mail();
                if (!self || self->_disposed)
                    co_return;
                self->_showInfo(self->_text(QStringLiteral("app_state_connected_microsoft_365")));
            } else if (status == QLatin1String("error")) {
                QString text;
                if (reason == QLatin1String("admin_consent_required")) {
                    text = _text(QStringLiteral("app_state_administrator_needs_consent_app"));
                } else if (reason == QLatin1String("invalid_state")) {
                    text = _text(QStringLiteral("app_state_login_session_expired_try"));
                } else {
                    // Other reasons go into the message as they came, so access_denied shows as
                    // that word; an empty one becomes the text for an unknown error instead of a
                    // blank detail.
                    const QString detail = reason.isEmpty()
                                               ? _text(QStringLiteral("app_state_unknown_error"))
                                               : reason;
                    text = AppTranslations::t(QStringLiteral("app_state_connection_failed"),
                                              _german(), {{QStringLiteral("detail"), detail}});
                }
                _messages.show(text, SnackTone::Danger);
            }
        }
    } catch (const std::exception &error) {
        // The loads report their own failures; a link whose handling fails shows no outcome.
        qDebug().noquote() << "Handling deep link failed: " + QString::fromUtf8(error.what());
    }
}

// A google link with ticket abc calls google-auth-start with that ticket and this instance's key,
// and on success comes back as a google link whose query holds just status=ok. Only locals are
// used after the await, so the store may be gone by then.
QCoro::Task<QUrl> AccountsStore::finishConnectionLink(QUrl link)
{
    const QUrlQuery query(link);
    const QString ticket = query.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded);
    const QString host = link.host();
    const bool provider = host == QLatin1String("google") || host == QLatin1String("m365");
    if (link.scheme() != QLatin1String("wexo") || !provider || ticket.isEmpty())
        co_return link;
    QJsonObject redeem;
    redeem.insert(QStringLiteral("ticket"), ticket);
    redeem.insert(QStringLiteral("return_key"), _connectionKey);
    const Result<FunctionResponse> answer =
        co_await _invokeFunction(host + QStringLiteral("-auth-start"), redeem);
    QUrlQuery outcome;
    if (!answer) {
        outcome.addQueryItem(QStringLiteral("status"), QStringLiteral("error"));
        const QString code = answer.error().codeOrFunctionCode();
        outcome.addQueryItem(QStringLiteral("reason"), code.isEmpty() ? answer.error().text : code);
    } else {
        // An answer that is not an object, or has no status, reads as an empty string and so
        // counts as an error.
        const QJsonObject map = answer.value().data.value<QJsonValue>().toObject();
        const QString status = map.value(QLatin1String("status")).toString();
        outcome.addQueryItem(QStringLiteral("status"),
                             status == QLatin1String("ok") ? status : QStringLiteral("error"));
        if (status != QLatin1String("ok"))
            outcome.addQueryItem(QStringLiteral("reason"),
                                 map.value(QLatin1String("reason")).toString());
    }
    QUrl result(QStringLiteral("wexo://") + host);
    result.setQuery(outcome);
    co_return result;
}
