// The day's meetings from the stored CalDAV rows and the Microsoft 365 and Google events, once
// for the time rail and once as the busy time of the capacity.
#include "capacity/capacity_store.h"

#include "accounts/accounts_store.h"
#include "calendars/meeting_composer.h"
#include "settings/store/settings_store.h"
#include "time/instants.h"
#include "workspaces/workspaces_store.h"

#include <QHash>

namespace {

const QString kM365Color = QStringLiteral("#00A4EF");

} // namespace

QList<Meeting> CapacityStore::_composeMeetings(bool forAvailability) const
{
    const AccountsStore &held = _accounts;
    QHash<QString, const CalendarAccount *> calendars;
    for (const CalendarAccount &account : held.allCalendarAccounts()) {
        if (account.id)
            calendars.insert(*account.id, &account);
    }
    const auto keep = [&](const Meeting &meeting) {
        const CalendarAccount *account =
            meeting.calendarAccountId ? calendars.value(*meeting.calendarAccountId) : nullptr;
        // A row whose account is gone (or never was) belongs to its workspace, or to all.
        if (!account)
            return !meeting.workspaceId || *meeting.workspaceId == _workspaces.workspaceId();
        return held.isAccountShown(QStringLiteral("calendar"), *account->id, true) &&
               (!forAvailability || account->useForAvailability);
    };
    return MeetingComposer::compose(held.serverMeetings(), keep, _m365Meetings(forAvailability),
                                    _googleMeetings(forAvailability));
}

QList<Meeting> CapacityStore::_m365Meetings(bool forAvailability) const
{
    QList<Meeting> result;
    const AccountsStore &held = _accounts;
    const std::optional<M365Connection> &connection = held.connections().m365Connection();
    if (!held.connections().isM365ShownInCalendar() ||
        (forAvailability && !connection->useForAvailability))
        return result;
    const QString fallback = _settings.tr(QStringLiteral("app_state_m365_event"));
    for (const CalendarEventItem &event : held.connections().m365Events()) {
        Meeting meeting;
        meeting.id = event.id;
        // Only a missing subject takes the fallback; an empty one stays empty.
        meeting.title = event.subject ? *event.subject : fallback;
        meeting.startTime = instants::toLocal(event.startsAt);
        meeting.endTime = instants::toLocal(event.endsAt);
        meeting.description = event.location;
        meeting.location = event.location;
        meeting.isAllDay = event.isAllDay;
        meeting.isTentative = event.isTentative;
        meeting.uid = event.sourceUid;
        meeting.color = kM365Color;
        result.append(meeting);
    }
    return result;
}

QList<Meeting> CapacityStore::_googleMeetings(bool forAvailability) const
{
    const AccountsStore &held = _accounts;
    return held.connections().googleCalendars().meetings(
        _settings.tr(QStringLiteral("app_state_google_event")), forAvailability,
        [&held](const QString &id) { return held.connections().isGoogleShownInCalendar(id); });
}
