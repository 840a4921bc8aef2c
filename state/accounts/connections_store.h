#pragma once

#include "calendars/google_calendar_info.h"
#include "calendars/google_calendars.h"
#include "records/m365_connection.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AccountsSubstoresHost;
class AccountsStore;

// The Microsoft 365 and Google connections of the user and their events, which it alone
// changes: their loads and syncs, and the user's actions on them (authorisations,
// disconnecting, the chosen Google calendars, availability). The backend holds the connections
// and copies their events. The accounts store's loads and syncs of the same names come here
// (tests bring their own answers there). Notes Accounts, and says so at once to the accounts
// store, whose screens hear of it with its own changes.
class ConnectionsStore : public StateStore
{
    Q_OBJECT

public:
    // `parts` is the accounts store's own.
    ConnectionsStore(AccountsStore &accounts, AccountsSubstoresHost &parts);
    ~ConnectionsStore() override;

    const std::optional<M365Connection> &m365Connection() const { return _m365Connection; }
    // One per occurrence, by start.
    const QList<CalendarEventItem> &m365Events() const { return _m365Events; }
    bool isSyncingM365() const { return _isSyncingM365; }
    const GoogleCalendars &googleCalendars() const { return _googleCalendars; }
    const QList<GoogleConnection> &googleConnections() const
    {
        return googleCalendars().connections;
    }
    std::optional<GoogleConnection> googleConnectionById(const QString &id) const
    {
        return googleCalendars().byId(id);
    }
    bool isGoogleSyncing(const QString &id) const { return googleCalendars().isSyncing(id); }
    bool isAnyGoogleSyncing() const { return googleCalendars().isAnySyncing(); }
    QList<CalendarEventItem> googleCalendarEvents() const { return googleCalendars().allEvents(); }
    bool isM365ShownInCalendar() const;
    bool isGoogleShownInCalendar(const QString &connectionId) const;
    QCoro::Task<> startM365Auth();
    QCoro::Task<> disconnectM365();
    QCoro::Task<> startGoogleAuth();
    QCoro::Task<> disconnectGoogle(QString connectionId);
    // None when the list cannot be read.
    QCoro::Task<std::optional<QList<GoogleCalendarInfo>>> listGoogleCalendars(QString connectionId);
    QCoro::Task<> setGoogleCalendars(QString connectionId, QStringList calendarIds);
    // The switch moves at once and returns when the backend refuses it.
    QCoro::Task<> setGoogleAvailability(QString connectionId, bool use);
    QCoro::Task<> setM365Availability(bool use);

    // --- Loads and syncs (the accounts store's members of the same names) ---------------------
    QCoro::Task<> loadM365Data();
    // Asks the backend for a sync and reports what the connection row says afterwards.
    QCoro::Task<> requestM365SyncManual();
    QCoro::Task<> loadGoogleData();
    QCoro::Task<> requestGoogleSync(QString connectionId);
    // Ids of the user's Google connections, in backend order.
    QStringList googleConnectionIds() const;
    // Held as their loads leave them, without events.
    void setLoaded(const std::optional<M365Connection> &m365,
                   const QList<GoogleConnection> &google);
    // Sign-out: the connections, their events and the sync flag go.
    void clearSignedOut();

    // A change of the connections, also one the accounts store made: noted here and said at
    // once to the accounts store.
    void noteChange(StateAspects aspects);

signals:
    // A noted change, sent at once.
    void noted(StateAspects aspects);

private:
    // Authorisation pages only over https (plain http to this machine only).
    bool _openAuthorisationPage(const QString &address);
    // True once the row shows an outcome: a newer sync time, or an error that was not there
    // before the request. Polls six times, 1200 ms apart.
    QCoro::Task<bool> _awaitM365SyncResult(std::optional<QDateTime> syncedBefore,
                                           QString errorBefore);

    AccountsStore *_accounts;
    AccountsSubstoresHost *_parts;
    std::optional<M365Connection> _m365Connection;
    QList<CalendarEventItem> _m365Events;
    // While the connection is read after a sync the user asked for.
    bool _isSyncingM365 = false;
    GoogleCalendars _googleCalendars;
};
