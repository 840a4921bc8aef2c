#pragma once

#include "calendars/google_calendar_info.h"
#include "calendars/google_calendars.h"
#include "records/m365_connection.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AccountsPartsHost;
class AccountsStore;

// The Microsoft 365 and Google connections as the screens read them, and the user's actions on
// them: authorisations, disconnecting, the chosen Google calendars, availability. The backend
// holds the connections and copies their events; the accounts store loads them and asks for
// syncs (its calls). Notes Accounts, and says so at once to the accounts store, whose screens
// hear of it with its own changes.
class ConnectionsStore : public StateStore
{
    Q_OBJECT

public:
    // `parts` is the accounts store's own.
    ConnectionsStore(AccountsStore &accounts, AccountsPartsHost &parts);
    ~ConnectionsStore() override;

    const std::optional<M365Connection> &m365Connection() const;
    // One per occurrence, by start.
    const QList<CalendarEventItem> &m365Events() const;
    bool isSyncingM365() const;
    const GoogleCalendars &googleCalendars() const;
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

    // A change of the connections, also one the accounts store made: noted here and said at
    // once to the accounts store.
    void noteChange(StateAspects aspects);

signals:
    // A noted change, sent at once.
    void noted(StateAspects aspects);

private:
    // Authorisation pages only over https (plain http to this machine only).
    bool _openAuthorisationPage(const QString &address);

    AccountsStore *_accounts;
    AccountsPartsHost *_parts;
};
