/*
 * Holds the Google connections with their calendar events and turns the events into meetings for
 * display or availability. replaceAll sets both together: it sorts events into groups by
 * connection and reduces each group to one event per occurrence, ordered by start. The readers
 * rely on that order and do not sort again. Connections and event groups are separate lists joined
 * by the connection id, so a change to one must keep the other in step.
 */
#include "calendars/google_calendars.h"

#include "time/instants.h"

#include <QHash>

#include <algorithm>

namespace {

const QString kGoogleColor = QStringLiteral("#4285F4");

// Occurrences of a series can share a uid, so the instance start is part of the key; the uid alone
// would merge them. An event without a uid is known by its own id.
QString occurrenceKey(const CalendarEventItem &event)
{
    if (event.sourceUid.isEmpty())
        return event.id;
    return event.sourceUid + QLatin1Char('|') + instants::toUtcIso(event.instanceStart);
}

// An event with a sync time beats one without, and equal times keep the one already held. If
// neither has a time the candidate wins, so the last in the list stays.
bool syncedLater(const CalendarEventItem &candidate, const CalendarEventItem &kept)
{
    if (!kept.syncedAt)
        return true;
    return candidate.syncedAt && *candidate.syncedAt > *kept.syncedAt;
}

} // namespace

void GoogleCalendars::replaceAll(QList<GoogleConnection> newConnections,
                                 const QList<CalendarEventItem> &events)
{
    connections = std::move(newConnections);
    QSet<QString> ids;
    for (const GoogleConnection &c : std::as_const(connections))
        ids.insert(c.id);
    QList<EventGroup> groups;
    QHash<QString, qsizetype> groupOf;
    for (const CalendarEventItem &event : events) {
        if (event.source != QLatin1String("google") || event.isCancelled)
            continue;
        const QString graphId = event.graphEventId.value_or(QString());
        const qsizetype colon = graphId.indexOf(QLatin1Char(':'));
        // The connection id is the part before the first colon: "abc:42" belongs to "abc". This
        // drops a missing colon (-1) as well as an empty prefix (0).
        if (colon <= 0)
            continue;
        const QString connectionId = graphId.left(colon);
        // Events of a connection not in the new list are dropped, so ids must be filled before
        // this loop.
        if (!ids.contains(connectionId))
            continue;
        auto at = groupOf.constFind(connectionId);
        if (at == groupOf.constEnd()) {
            // The size before the append is the index of the new group. An index stays valid when
            // groups grows, which a pointer into it would not.
            at = groupOf.insert(connectionId, groups.size());
            groups.append({connectionId, {}});
        }
        groups[*at].second.append(event);
    }
    // Runs per group, so the same occurrence reached through two connections stays once under
    // each.
    for (EventGroup &group : groups)
        group.second = latestPerOccurrence(group.second);
    eventsByConnection = std::move(groups);
}

QList<CalendarEventItem>
GoogleCalendars::latestPerOccurrence(const QList<CalendarEventItem> &events)
{
    QList<CalendarEventItem> kept;
    QHash<QString, qsizetype> placeOf;
    for (const CalendarEventItem &event : events) {
        const QString key = occurrenceKey(event);
        const auto at = placeOf.constFind(key);
        if (at == placeOf.constEnd()) {
            placeOf.insert(key, kept.size());
            kept.append(event);
        } else if (syncedLater(event, kept[*at])) {
            // The newer copy takes the older one's place, so placeOf stays right.
            kept[*at] = event;
        }
    }
    // Stable, so events with the same start keep the order in which their occurrences first
    // appeared.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CalendarEventItem &a, const CalendarEventItem &b) {
                         return a.startsAt < b.startsAt;
                     });
    return kept;
}

// Meetings come out connection by connection, by start within each, not sorted across connections.
// isShownInCalendar is asked once per connection and applies to availability too.
QList<Meeting>
GoogleCalendars::meetings(const QString &fallbackTitle, bool availabilityOnly,
                          const std::function<bool(const QString &)> &isShownInCalendar) const
{
    QList<Meeting> result;
    for (const GoogleConnection &connection : connections) {
        if (!isShownInCalendar(connection.id))
            continue;
        if (availabilityOnly && !connection.useForAvailability)
            continue;
        for (const CalendarEventItem &event : eventsOf(connection.id)) {
            Meeting m;
            m.id = event.id;
            // A missing subject and an empty one both get the fallback title.
            m.title = event.subject && !event.subject->isEmpty() ? *event.subject : fallbackTitle;
            m.startTime = instants::toLocal(event.startsAt);
            m.endTime = instants::toLocal(event.endsAt);
            // The event carries no description of its own.
            m.description = event.location;
            m.location = event.location;
            m.isAllDay = event.isAllDay;
            m.isTentative = event.isTentative;
            m.uid = event.sourceUid;
            m.color = kGoogleColor;
            result.append(std::move(m));
        }
    }
    return result;
}

void GoogleCalendars::clear()
{
    connections = {};
    eventsByConnection = {};
    syncingIds.clear();
}

std::optional<GoogleConnection> GoogleCalendars::byId(const QString &id) const
{
    for (const GoogleConnection &c : connections) {
        if (c.id == id)
            return c;
    }
    return std::nullopt;
}

// Swaps in new data for a connection already held; an unknown id changes nothing and is not added.
// Its events stay as they are.
void GoogleCalendars::replaceConnection(const GoogleConnection &connection)
{
    QList<GoogleConnection> next = connections;
    for (GoogleConnection &c : next) {
        if (c.id == connection.id)
            c = connection;
    }
    connections = std::move(next);
}

// Clears the id from all three members. Left in eventsByConnection, its events would still come
// back from allEvents, which does not look at connections.
void GoogleCalendars::remove(const QString &id)
{
    QList<GoogleConnection> next = connections;
    next.removeIf([&id](const GoogleConnection &c) { return c.id == id; });
    connections = std::move(next);
    QList<EventGroup> groups = eventsByConnection;
    groups.removeIf([&id](const EventGroup &g) { return g.first == id; });
    eventsByConnection = std::move(groups);
    syncingIds.remove(id);
}

// Joins the groups one after another, so the starts ascend within a connection but not over the
// whole list.
QList<CalendarEventItem> GoogleCalendars::allEvents() const
{
    QList<CalendarEventItem> all;
    for (const EventGroup &group : eventsByConnection)
        all.append(group.second);
    return all;
}

// An unknown connection and one without kept events both give an empty list.
QList<CalendarEventItem> GoogleCalendars::eventsOf(const QString &connectionId) const
{
    for (const EventGroup &group : eventsByConnection) {
        if (group.first == connectionId)
            return group.second;
    }
    return {};
}
