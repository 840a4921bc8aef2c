/*
 * Reads the outcome of a browser connection from the address, runs the provider's follow-up and
 * then leaves for the board. run() hands status and reason to _google() or _m365(), and a status
 * other than "ok" or "error" shows nothing and goes straight on. The owner may delete the
 * controller during a wait, so each coroutine keeps a QPointer to it and tests that before
 * touching members again.
 */
#include "mail/accounts/connection_return_controller.h"

#include "calendars/google_connect_result.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include <exception>

QString ConnectionReturnController::plainReason(const QString &reason)
{
    // "access_denied" comes back unchanged, while "try again" has a space and gives an empty
    // string. A missing reason gives the same empty result, so callers handle both cases alike.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.\\-]{1,64}$"));
    return plain.match(reason).hasMatch() ? reason : QString();
}

ConnectionReturnController::ConnectionReturnController(Provider provider,
                                                       ConnectionReturnCalls calls, QObject *parent)
    : QObject(parent)
    , _provider(provider)
    , _calls(std::move(calls))
{}

Translator ConnectionReturnController::_texts() const
{
    return _calls.texts ? _calls.texts() : Translator::german();
}

QCoro::Task<> ConnectionReturnController::run(QUrl location)
{
    const QUrlQuery query(location);
    // Full decoding turns escapes such as %20 into their characters, so plainReason() judges the
    // text as it would be shown.
    const QString status = query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
    const QString reason = query.queryItemValue(QStringLiteral("reason"), QUrl::FullyDecoded);
    QPointer<ConnectionReturnController> self(this);
    try {
        if (_provider == Provider::Google)
            co_await _google(status, reason);
        else
            co_await _m365(status, reason);
    } catch (const std::exception &) {
        // The loads report their own failures; the board comes next whatever happened.
    }
    if (!self || !self->_calls.goHome)
        co_return;
    // A copy: going home replaces the page, and this controller with it.
    const std::function<void()> goHome = self->_calls.goHome;
    goHome();
}

QCoro::Task<> ConnectionReturnController::_google(QString status, QString reason)
{
    QPointer<ConnectionReturnController> self(this);
    if (status == QLatin1String("ok")) {
        // An exception from here passes up to run(): sync and message are skipped, but going home
        // still happens.
        if (_calls.loadGoogleData)
            co_await _calls.loadGoogleData();
        if (!self)
            co_return;
        // Asked for only after the load, since the ids come from the connections held at that
        // moment.
        const QStringList ids =
            _calls.googleConnectionIds ? _calls.googleConnectionIds() : QStringList();
        if (!ids.isEmpty()) {
            // The newest connection is the one that just came back; its sync shows the outcome.
            if (_calls.requestGoogleSync)
                co_await _calls.requestGoogleSync(ids.constLast());
            co_return;
        }
        // Reached when no connection is held after the load, so no sync is there to report the
        // outcome.
        if (_calls.showSnack)
            _calls.showSnack(_texts()(QStringLiteral("google_connected")), SnackTone::Neutral);
    } else if (status == QLatin1String("error")) {
        if (_calls.showSnack)
            _calls.showSnack(google_connect_result::googleConnectErrorMessage(plainReason(reason),
                                                                              _texts().isGerman()),
                             SnackTone::Danger);
    }
}

QCoro::Task<> ConnectionReturnController::_m365(QString status, QString reason)
{
    QPointer<ConnectionReturnController> self(this);
    if (status == QLatin1String("ok")) {
        // Caught here rather than in run(), so that a failed load skips the mail sync but the
        // connected message still appears.
        try {
            if (_calls.loadM365Data)
                co_await _calls.loadM365Data();
            if (self && self->_calls.syncM365Mail)
                co_await self->_calls.syncM365Mail();
        } catch (const std::exception &) {
            // Swallowed: the state has reported it, and the connection itself stands.
        }
        if (self && self->_calls.showSnack)
            self->_calls.showSnack(self->_texts()(QStringLiteral("m365_connected")),
                                   SnackTone::Neutral);
    } else if (status == QLatin1String("error")) {
        // A plain code such as "access_denied" is shown as it is; an empty or rejected one is
        // replaced by the general failure text.
        const QString shown = plainReason(reason);
        const QString text =
            shown.isEmpty() ? _texts()(QStringLiteral("m365_connect_failed")) : shown;
        if (_calls.showSnack)
            _calls.showSnack(text, SnackTone::Neutral);
    }
}
