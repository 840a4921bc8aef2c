#pragma once

#include "records/calendar_event_item.h"
#include "records/google_connection.h"
#include "records/meeting.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The user's Google connections, their synced events by connection, and the connections whose
// synchronisation is running. Owned by the application state; screens read it, the state
// changes it between awaits.
class GoogleCalendars
{
public:
    using EventGroup = std::pair<QString, QList<CalendarEventItem>>;

    QList<GoogleConnection> connections;
    // Connection id to its events, one per occurrence and sorted by start; groups stand in the
    // order of their first events. Connections without events have no group.
    QList<EventGroup> eventsByConnection;
    QSet<QString> syncingIds;

    // Keeps the Google events that are not cancelled and name a given connection before the
    // first ":" of their "graph_event_id".
    void replaceAll(QList<GoogleConnection> connections, const QList<CalendarEventItem> &events);
    // One event per occurrence (series uid and start, else the event id): the one synced last,
    // the first of equals; sorted stably by start.
    static QList<CalendarEventItem> latestPerOccurrence(const QList<CalendarEventItem> &events);
    // The events of the connections the predicate shows (and, availabilityOnly, that count as
    // busy time), connection after connection.
    QList<Meeting> meetings(const QString &fallbackTitle, bool availabilityOnly,
                            const std::function<bool(const QString &)> &isShownInCalendar) const;
    void clear();

    std::optional<GoogleConnection> byId(const QString &id) const;
    void replaceConnection(const GoogleConnection &connection);
    void remove(const QString &id);
    bool isSyncing(const QString &id) const { return syncingIds.contains(id); }
    bool isAnySyncing() const { return !syncingIds.isEmpty(); }
    QList<CalendarEventItem> allEvents() const;
    // The group of the connection; empty when it has none.
    QList<CalendarEventItem> eventsOf(const QString &connectionId) const;
};
