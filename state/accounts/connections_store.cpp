// Microsoft 365 and Google: the backend holds the connections and copies their events; the
// store starts the authorisations, loads what the backend holds, asks for syncs and reports
// their outcome. The state turns the events into meetings.
#include "accounts/connections_store.h"

#include "accounts/accounts_store.h"
#include "accounts/accounts_substores_host.h"
#include "app_translations.h"
#include "client/backend_failure.h"
#include "services/supabase_service.h"
#include "store/load_ticket.h"
#include "sync/sync_timers.h"
#include "urls/url_opener.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>

#include <chrono>

namespace {

// Limits how long a manual sync waits for its result: six loads with 1.2 seconds after each one
// that shows nothing new, so 7.2 seconds of pauses plus the time of the loads.
constexpr int kM365Polls = 6;
constexpr std::chrono::milliseconds kM365PollPause{1200};

// The decoded JSON answer of a server function; a plain-text answer as a JSON text.
QJsonValue jsonOf(const FunctionResponse &response)
{
    // Compares the exact type held, so QVariant converts nothing on the way. Any other type gives
    // Undefined, which the callers' toObject() and toString() turn into an empty object or text,
    // and so into an answer without content.
    if (response.data.metaType() == QMetaType::fromType<QJsonValue>())
        return response.data.value<QJsonValue>();
    if (response.data.metaType() == QMetaType::fromType<QString>())
        return QJsonValue(response.data.toString());
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

// Both pointers are borrowed. The coroutines below use them again after each wait, which is why
// they check with a QPointer first whether the store is still there.
ConnectionsStore::ConnectionsStore(AccountsStore &accounts, AccountsSubstoresHost &parts)
    : _accounts(&accounts)
    , _parts(&parts)
{}

ConnectionsStore::~ConnectionsStore() = default;

// The signal goes out before notify(), so directly connected receivers of noted have done their
// part when the observers are told.
void ConnectionsStore::noteChange(StateAspects aspects)
{
    emit noted(aspects);
    notify(aspects);
}

// Takes over connections without their events: the meetings of both providers are empty
// afterwards, until loadM365Data and loadGoogleData bring them.
void ConnectionsStore::setLoaded(const std::optional<M365Connection> &m365,
                                 const QList<GoogleConnection> &google)
{
    _m365Connection = m365;
    _m365Events.clear();
    _googleCalendars.replaceAll(google, {});
    noteChange(state_aspects::accounts);
}

// The sync flag falls here as well, since a manual sync that began before the sign-out may still
// be waiting for its answer.
void ConnectionsStore::clearSignedOut()
{
    _m365Connection.reset();
    _m365Events.clear();
    _isSyncingM365 = false;
    _googleCalendars.clear();
    noteChange(state_aspects::accounts);
}

// Opens the page only if the address passes each check; false stands for a refused address, a
// missing opener and an opener that failed alike, and the callers turn it into one message. An
// https address with a host passes, http to localhost passes, http to another machine or an
// address without a host does not.
bool ConnectionsStore::_openAuthorisationPage(const QString &address)
{
    AccountsSubstoresHost &parts = *_parts;
    // Strict mode rejects a malformed address; the default mode would try to repair it and might
    // open something other than what the server sent.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    // The page asks for the user's consent: never over plain http to another machine.
    const bool loopback =
        url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback))
        return false;
    return parts.accountsUrlOpener() && parts.accountsUrlOpener()->openExternal(url);
}

// --- Microsoft 365 ----------------------------------------------------------------------------

QCoro::Task<> ConnectionsStore::loadM365Data()
{
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    const QString userId = parts.mailUserId();
    // With nobody signed in, or no backend, no connection may stay visible, so the held data goes.
    // This differs from a failed read further down, which keeps it.
    if (!service || userId.isEmpty()) {
        _m365Connection.reset();
        _m365Events.clear();
        noteChange(state_aspects::accounts);
        co_return;
    }
    // One ticket covers all three waits below. It is asked after each of them and before anything
    // is written, so a late answer cannot replace what a newer load has stored.
    const LoadTicket ticket(*this, parts.accountsScope());
    noteChange(state_aspects::accounts);
    const Result<std::optional<M365Connection>> row = co_await service->loadM365Connection(userId);
    if (ticket.overtaken())
        co_return;
    if (!row) {
        // A failed read is no removed connection: keep its meetings and mailbox.
        parts.reportAccountsError(QStringLiteral("loading M365 data"), row.error().text);
        co_return;
    }
    // The read succeeded and found no row, so there really is no connection; only this case, and
    // not an error, clears the events.
    if (!row.value()) {
        _m365Connection.reset();
        _m365Events.clear();
        noteChange(state_aspects::accounts);
        co_return;
    }
    // From here on the connection is the new one even if the events cannot be read: then the
    // earlier events stay beside it, and the report carries a text for the user.
    _m365Connection = row.value();
    co_await parts.loadAccountLinks();
    if (ticket.overtaken())
        co_return;
    const Result<QList<CalendarEventItem>> events = co_await service->loadCalendarEvents(userId);
    if (ticket.overtaken())
        co_return;
    if (!events) {
        parts.reportAccountsError(QStringLiteral("loading M365 data"), events.error().text,
                                  QStringLiteral("app_state_error_load_m365"));
    } else {
        // loadGoogleData makes the same call for events, so those of other sources are sorted out
        // here. Cancelled ones go before latestPerOccurrence chooses, so a cancelled entry cannot
        // win over a live one of the same occurrence.
        QList<CalendarEventItem> kept;
        for (const CalendarEventItem &event : events.value()) {
            if (!event.isCancelled && event.source == QLatin1String("m365"))
                kept.append(event);
        }
        _m365Events = GoogleCalendars::latestPerOccurrence(kept);
    }
    noteChange(state_aspects::accounts);
}

QCoro::Task<> ConnectionsStore::requestM365SyncManual()
{
    AccountsSubstoresHost &parts = *_parts;
    QPointer<ConnectionsStore> self(this);
    // Raised before the request so that listeners see the sync running at once; the end of this
    // method lowers it again for success, failure and a sync still pending.
    _isSyncingM365 = true;
    noteChange(state_aspects::accounts);
    // What the row said before the request, to recognise the new result later. Without a
    // connection both stay empty, and then any sync time or error found afterwards counts as new.
    std::optional<QDateTime> syncedBefore;
    QString errorBefore;
    if (_m365Connection) {
        syncedBefore = _m365Connection->lastSyncAt;
        errorBefore = _m365Connection->lastSyncError.value_or(QString());
    }
    const Result<FunctionResponse> answer =
        co_await parts.invokeAccountsFunction(QStringLiteral("m365-sync"), std::nullopt);
    if (!self)
        co_return;
    if (!answer) {
        parts.reportAccountsError(QStringLiteral("invoking m365-sync"), answer.error().text);
        parts.setLastError(
            AppTranslations::t(QStringLiteral("app_state_sync_failed"), parts.inGerman(),
                               {{QStringLiteral("e"), parts.failureText(answer.error())}}));
    } else {
        // The function's answer is not read for the outcome; that is taken from the connection
        // row, which is loaded again until it changes.
        const bool finished = co_await _awaitM365SyncResult(syncedBefore, errorBefore);
        if (!self)
            co_return;
        // Unfinished is tested before the error, because the row may still carry the error of an
        // earlier sync. If it said the same before the request and nothing changed in six passes,
        // the user gets the pending notice, not a failure. A finished sync can still have an
        // error, so that is tested before success is shown.
        const QString error =
            _m365Connection ? _m365Connection->lastSyncError.value_or(QString()) : QString();
        if (!finished) {
            parts.showNotice(parts.translated(QStringLiteral("app_state_m365_sync_pending")));
        } else if (!error.isEmpty()) {
            parts.setLastError(
                AppTranslations::t(QStringLiteral("app_state_microsoft_365_sync_failed"),
                                   parts.inGerman(), {{QStringLiteral("sync_error"), error}}));
        } else {
            parts.showInfo(
                parts.translated(QStringLiteral("app_state_microsoft_365_calendar_synced")));
        }
    }
    _isSyncingM365 = false;
    noteChange(state_aspects::accounts);
}

// True means that the row shows a result, good or bad; the caller reads which. False means that
// nothing changed in all passes or that the store is gone, so the caller checks its own pointer
// before it goes on.
QCoro::Task<bool> ConnectionsStore::_awaitM365SyncResult(std::optional<QDateTime> syncedBefore,
                                                         QString errorBefore)
{
    QPointer<ConnectionsStore> self(this);
    for (int pass = 0; pass < kM365Polls; ++pass) {
        // Through the accounts store: its loads are where tests bring their own answers.
        co_await _accounts->loadM365Data();
        if (!self)
            co_return false;
        if (const std::optional<M365Connection> &held = _m365Connection) {
            // The time must be strictly later: with 10:00 before, a row that says 10:00 keeps the
            // loop going and 10:01 ends it. If there was no time before, any time ends it.
            if (held->lastSyncAt && (!syncedBefore || *syncedBefore < *held->lastSyncAt))
                co_return true;
            // An error already stored before the request is the last sync's, not this one's.
            const QString error = held->lastSyncError.value_or(QString());
            if (!error.isEmpty() && error != errorBefore)
                co_return true;
        }
        // The pause goes through the host's timers and not a timer of its own. The store may be
        // gone after it, so the pointer is asked again before the next load.
        co_await _parts->accountsTimers().sleep(kM365PollPause);
        if (!self)
            co_return false;
    }
    co_return false;
}

QCoro::Task<> ConnectionsStore::startM365Auth()
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    // Checked before the server is asked, as a connection needs a user to belong to; the user is
    // told to sign in first.
    if (parts.mailUserId().isEmpty()) {
        parts.setLastError(QStringLiteral("app_state_sign_first"));
        noteChange(state_aspects::accounts);
        co_return;
    }
    // Watches the accounts store and not this object: the accounts store is what answers the calls
    // on parts, so these may go on only while it lives.
    QPointer<AccountsStore> self(&owner);
    QJsonObject startBody;
    startBody.insert(QStringLiteral("return_key"), owner.connectionKey());
    const Result<FunctionResponse> answer =
        co_await parts.invokeAccountsFunction(QStringLiteral("m365-auth-start"), startBody);
    if (!self)
        co_return;
    if (!answer) {
        parts.reportAccountsError(QStringLiteral("starting M365 auth"), answer.error().text);
        parts.setLastError(
            AppTranslations::t(QStringLiteral("app_state_error_m365_auth_detail"), parts.inGerman(),
                               {{QStringLiteral("detail"), parts.failureText(answer.error())}}));
        noteChange(state_aspects::accounts);
        co_return;
    }
    QString address;
    // Accepts three forms of answer: an object with authorize_url, an object with url, or the bare
    // address as text. If the key authorize_url is there, it decides alone; should it hold no
    // text, the address stays empty and url is not tried.
    const QJsonValue data = jsonOf(answer.value());
    if (data.isObject()) {
        const QJsonObject map = data.toObject();
        const QJsonValue url = map.contains(QLatin1String("authorize_url"))
                                   ? map.value(QLatin1String("authorize_url"))
                                   : map.value(QLatin1String("url"));
        address = url.toString();
    } else if (data.isString()) {
        address = data.toString();
    }
    // Trimmed for the test and for opening alike, so an answer of blanks counts as no address and
    // blanks around a real one do not reach the strict parser.
    if (address.trimmed().isEmpty()) {
        parts.setLastError(QStringLiteral("app_state_authorization_url_received_from"));
        noteChange(state_aspects::accounts);
    } else if (!_openAuthorisationPage(address.trimmed())) {
        parts.setLastError(QStringLiteral("app_state_could_open_microsoft_365"));
        noteChange(state_aspects::accounts);
    }
}

QCoro::Task<> ConnectionsStore::disconnectM365()
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    // Nothing to disconnect, or no backend to do it: ends without a message.
    if (!_m365Connection || !service)
        co_return;
    QPointer<AccountsStore> self(&owner);
    // Copied before the wait, because a load may reset the connection while the row is being
    // deleted, and the links below still need the id.
    const QString id = _m365Connection->id;
    const Result<void> deleted = co_await service->deleteM365Connection(id);
    if (!self)
        co_return;
    if (!deleted) {
        parts.reportAccountsError(QStringLiteral("disconnecting M365"), deleted.error().text);
        parts.setLastError(AppTranslations::t(
            QStringLiteral("app_state_error_disconnect_detail"), parts.inGerman(),
            {{QStringLiteral("detail"), parts.failureText(deleted.error())}}));
        noteChange(state_aspects::accounts);
        co_return;
    }
    // Memory follows only once the backend has deleted the row; a failure returns above with
    // connection, events and links as they were. The links are found by kind and id, the mailbox
    // by its kind alone.
    _m365Connection.reset();
    _m365Events.clear();
    parts.removeAccountLinksInMemory(QStringLiteral("m365"), id);
    owner.mail().forgetMailbox(QStringLiteral("m365"));
    noteChange(state_aspects::accounts);
}

QCoro::Task<> ConnectionsStore::setM365Availability(bool use)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    if (!_m365Connection || !service)
        co_return;
    QPointer<AccountsStore> self(&owner);
    // Kept for the way back. The new setting is shown at once and saved afterwards; if saving
    // fails, this row returns and the listeners are told again. Success needs no second notice,
    // since they already show the setting.
    const M365Connection previous = *_m365Connection;
    _m365Connection = previous.withAvailability(use);
    noteChange(state_aspects::accounts);
    const Result<void> saved = co_await service->setM365Availability(previous.id, use);
    if (!self || saved)
        co_return;
    parts.reportAccountsError(QStringLiteral("saving M365 availability"), saved.error().text);
    _m365Connection = previous;
    parts.setLastError(QStringLiteral("app_state_error_account_visibility"));
    noteChange(state_aspects::accounts);
}

// Needs a connection first. No workspace is named, so the accounts store answers for the current
// one, and true asks about the calendar side of the connection.
bool ConnectionsStore::isM365ShownInCalendar() const
{
    AccountsStore &owner = *_accounts;
    return _m365Connection &&
           owner.isAccountShown(QStringLiteral("m365"), _m365Connection->id, true);
}

// --- Google -----------------------------------------------------------------------------------

QStringList ConnectionsStore::googleConnectionIds() const
{
    QStringList ids;
    for (const GoogleConnection &connection : _googleCalendars.connections)
        ids.append(connection.id);
    return ids;
}

// Asks the links only: whether a connection with this id is held is not looked up here.
bool ConnectionsStore::isGoogleShownInCalendar(const QString &connectionId) const
{
    AccountsStore &owner = *_accounts;
    return owner.isAccountShown(QStringLiteral("google"), connectionId, true);
}

QCoro::Task<> ConnectionsStore::loadGoogleData()
{
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    const QString userId = parts.mailUserId();
    if (!service || userId.isEmpty()) {
        _googleCalendars.clear();
        noteChange(state_aspects::accounts);
        co_return;
    }
    // Connections and events are gathered first and stored together at the end. If either read
    // fails or the load is overtaken, the held ones of both stay, so events never stand beside
    // connections from another load.
    const LoadTicket ticket(*this, parts.accountsScope());
    const Result<QList<GoogleConnection>> connections =
        co_await service->loadGoogleConnections(userId);
    if (ticket.overtaken())
        co_return;
    if (!connections) {
        parts.reportAccountsError(QStringLiteral("loading Google data"), connections.error().text);
        noteChange(state_aspects::accounts);
        co_return;
    }
    QList<CalendarEventItem> events;
    // Without connections neither links nor events are read; the two empty lists then clear what
    // was held.
    if (!connections.value().isEmpty()) {
        co_await parts.loadAccountLinks();
        if (ticket.overtaken())
            co_return;
        const Result<QList<CalendarEventItem>> read = co_await service->loadCalendarEvents(userId);
        if (ticket.overtaken())
            co_return;
        if (!read) {
            parts.reportAccountsError(QStringLiteral("loading Google data"), read.error().text);
            noteChange(state_aspects::accounts);
            co_return;
        }
        events = read.value();
    }
    // The events are handed over as read, of whatever source, unlike the Microsoft 365 load, which
    // filters them itself.
    _googleCalendars.replaceAll(connections.value(), events);
    noteChange(state_aspects::accounts);
}

QCoro::Task<> ConnectionsStore::requestGoogleSync(QString connectionId)
{
    AccountsSubstoresHost &parts = *_parts;
    QPointer<ConnectionsStore> self(this);
    // A set of ids and not one flag, so several connections can sync at once and each loses only
    // its own mark.
    _googleCalendars.syncingIds.insert(connectionId);
    noteChange(state_aspects::accounts);
    QJsonObject body;
    body.insert(QStringLiteral("connection_id"), connectionId);
    const Result<FunctionResponse> answer =
        co_await parts.invokeAccountsFunction(QStringLiteral("google-sync"), body);
    if (!self)
        co_return;
    // Empty stands for success to the end of the method, so each failure has to put some text in
    // here.
    QString outcome;
    if (!answer) {
        parts.reportAccountsError(QStringLiteral("invoking google-sync"), answer.error().text);
        outcome = parts.failureText(answer.error());
    } else {
        // The request names one connection, so only the first result is looked at. An answer
        // without results leaves the outcome empty and counts as synced.
        const QJsonArray results =
            jsonOf(answer.value()).toObject().value(QLatin1String("results")).toArray();
        if (!results.isEmpty() && results.first().isObject()) {
            const QJsonObject first = results.first().toObject();
            if (first.value(QLatin1String("status")).toString() == QLatin1String("error")) {
                // An error without a text becomes the word error; with an empty outcome the failed
                // sync would be announced as a success.
                const QJsonValue error = first.value(QLatin1String("error"));
                outcome = error.isString() ? error.toString() : QStringLiteral("error");
            }
        }
    }
    // Through the accounts store: its loads are where tests bring their own answers.
    co_await _accounts->loadGoogleData();
    if (!self)
        co_return;
    // The mark goes only after the reload, so the connection counts as syncing until the fresh
    // events are held. The reload runs after a failed sync too.
    _googleCalendars.syncingIds.remove(connectionId);
    noteChange(state_aspects::accounts);
    // The code for a new sign-in is searched for within the text, as it may be only part of it,
    // and comes before the general case: an outcome that contains reauth_required asks the user to
    // connect again, any other is shown as the detail of a failed sync.
    if (outcome.isEmpty()) {
        parts.showInfo(parts.translated(QStringLiteral("app_state_google_calendar_synced")));
    } else if (outcome.contains(QLatin1String("reauth_required"))) {
        parts.setLastError(QStringLiteral("app_state_google_reauth"));
    } else {
        parts.setLastError(AppTranslations::t(QStringLiteral("app_state_google_sync_failed"),
                                              parts.inGerman(),
                                              {{QStringLiteral("detail"), outcome}}));
    }
}

QCoro::Task<> ConnectionsStore::startGoogleAuth()
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    // As in startM365Auth the pointer watches the accounts store, through which all reports below
    // go.
    QPointer<AccountsStore> self(&owner);
    QJsonObject startBody;
    startBody.insert(QStringLiteral("return_key"), owner.connectionKey());
    const Result<FunctionResponse> answer =
        co_await parts.invokeAccountsFunction(QStringLiteral("google-auth-start"), startBody);
    if (!self)
        co_return;
    const QString context = QStringLiteral("starting Google auth");
    if (!answer) {
        // Only the end of the code counts, so google_not_configured matches whatever stands before
        // the suffix. Here the error is reported without a text for the user, and the message is
        // put together from the general text and the plain words of failureText; with other errors
        // the general text alone goes along with the report.
        if (answer.error().codeOrFunctionCode().endsWith(QLatin1String("_not_configured"))) {
            parts.reportAccountsError(context, answer.error().text);
            parts.setLastError(parts.translated(QStringLiteral("app_state_error_google_auth")) +
                               u' ' + parts.failureText(answer.error()));
            noteChange(state_aspects::accounts);
        } else {
            parts.reportAccountsError(context, answer.error().text,
                                      QStringLiteral("app_state_error_google_auth"));
        }
        co_return;
    }
    // Takes only authorize_url from an object. A plain-text answer gives an empty object here and
    // ends in the report of a missing address.
    const QString address =
        jsonOf(answer.value()).toObject().value(QLatin1String("authorize_url")).toString();
    if (address.isEmpty()) {
        parts.reportAccountsError(context, QStringLiteral("no authorize_url"),
                                  QStringLiteral("app_state_error_google_auth"));
    } else if (!_openAuthorisationPage(address)) {
        // Names only the host in the report; the rest of the address, with the parameters of the
        // authorisation, stays out of it.
        parts.reportAccountsError(context, QStringLiteral("could not open ") + QUrl(address).host(),
                                  QStringLiteral("app_state_error_google_auth"));
    }
}

QCoro::Task<> ConnectionsStore::disconnectGoogle(QString connectionId)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    QPointer<AccountsStore> self(&owner);
    QJsonObject body;
    // The same server function syncs, disconnects and lists calendars; the action chooses, and
    // requestGoogleSync sends none. Leaving it out here would ask for a sync.
    body.insert(QStringLiteral("action"), QStringLiteral("disconnect"));
    body.insert(QStringLiteral("connection_id"), connectionId);
    const Result<FunctionResponse> answer =
        co_await parts.invokeAccountsFunction(QStringLiteral("google-sync"), body);
    if (!self)
        co_return;
    if (!answer) {
        parts.reportAccountsError(QStringLiteral("disconnecting Google"), answer.error().text,
                                  QStringLiteral("app_state_error_google_disconnect"));
        co_return;
    }
    // Reached only after the backend agreed, so a failed call leaves the connection, its events
    // and its links in place.
    _googleCalendars.remove(connectionId);
    parts.removeAccountLinksInMemory(QStringLiteral("google"), connectionId);
    noteChange(state_aspects::accounts);
}

QCoro::Task<std::optional<QList<GoogleCalendarInfo>>>
ConnectionsStore::listGoogleCalendars(QString connectionId)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    // None tells the caller that the calendars could not be read: a failed call, an answer without
    // a list, or a store that has gone. An empty list is a real answer without calendars.
    std::optional<QList<GoogleCalendarInfo>> calendars;
    QPointer<AccountsStore> self(&owner);
    QJsonObject body;
    body.insert(QStringLiteral("action"), QStringLiteral("list_calendars"));
    body.insert(QStringLiteral("connection_id"), connectionId);
    const Result<FunctionResponse> answer =
        co_await parts.invokeAccountsFunction(QStringLiteral("google-sync"), body);
    if (!self)
        co_return calendars;
    if (!answer) {
        parts.reportAccountsError(QStringLiteral("listing Google calendars"), answer.error().text);
        co_return calendars;
    }
    const QJsonValue list = jsonOf(answer.value()).toObject().value(QLatin1String("calendars"));
    if (!list.isArray())
        co_return calendars;
    QList<GoogleCalendarInfo> read;
    for (const QJsonValue &entry : list.toArray()) {
        // Entries that are no objects are skipped and do not spoil the rest: a list of an object,
        // a null and another object gives two calendars.
        if (entry.isObject())
            read.append(GoogleCalendarInfo::fromJson(entry.toObject()));
    }
    calendars = read;
    co_return calendars;
}

QCoro::Task<> ConnectionsStore::setGoogleCalendars(QString connectionId, QStringList calendarIds)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    const std::optional<GoogleConnection> previous = _googleCalendars.byId(connectionId);
    // An empty choice is turned down like an unknown connection or a missing service: nothing
    // changes and no message appears.
    if (!service || !previous || calendarIds.isEmpty())
        co_return;
    QPointer<AccountsStore> self(&owner);
    // Shown before it is saved; a failed save puts the previous connection back. Only the
    // calendars are given here and availability is none, while setGoogleAvailability does the
    // reverse.
    _googleCalendars.replaceConnection(previous->copyWith(calendarIds));
    noteChange(state_aspects::accounts);
    const Result<void> saved =
        co_await service->updateGoogleConnection(connectionId, calendarIds, std::nullopt);
    if (!self)
        co_return;
    if (!saved) {
        _googleCalendars.replaceConnection(*previous);
        parts.reportAccountsError(QStringLiteral("saving Google calendars"), saved.error().text,
                                  QStringLiteral("app_state_error_google_save"));
        noteChange(state_aspects::accounts);
        co_return;
    }
    // Comes after the save, so that the backend syncs with the new choice; a failed save has
    // already returned. The sync tells the user how it went, so no message is given here.
    co_await owner.requestGoogleSync(connectionId);
}

QCoro::Task<> ConnectionsStore::setGoogleAvailability(QString connectionId, bool use)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    const std::optional<GoogleConnection> previous = _googleCalendars.byId(connectionId);
    if (!service || !previous)
        co_return;
    QPointer<AccountsStore> self(&owner);
    _googleCalendars.replaceConnection(previous->copyWith(std::nullopt, use));
    noteChange(state_aspects::accounts);
    const Result<void> saved =
        co_await service->updateGoogleConnection(connectionId, std::nullopt, use);
    // A saved setting and a store that has gone both end here: the first is already shown, the
    // second has nothing left to restore.
    if (!self || saved)
        co_return;
    // Restored before the report and the notice, so whoever reads the store because of them finds
    // the old setting again.
    _googleCalendars.replaceConnection(*previous);
    parts.reportAccountsError(QStringLiteral("saving Google availability"), saved.error().text,
                              QStringLiteral("app_state_error_google_save"));
    noteChange(state_aspects::accounts);
}
