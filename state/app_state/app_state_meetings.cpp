// The day's meetings from the stored CalDAV rows and the Microsoft 365 and Google events, once
// for the time rail and once as the busy time of the capacity.
#include "app_state/app_state.h"

#include "calendars/meeting_composer.h"

#include <QHash>

QList<Meeting> AppState::_composeMeetings(bool forAvailability) const
{
    QHash<QString, const CalendarAccount *> accounts;
    for (const CalendarAccount &account : _allCalendarAccounts) {
        if (account.id)
            accounts.insert(*account.id, &account);
    }
    const auto keep = [&](const Meeting &meeting) {
        const CalendarAccount *account =
            meeting.calendarAccountId ? accounts.value(*meeting.calendarAccountId) : nullptr;
        // A row whose account is gone (or never was) belongs to its workspace, or to all.
        if (!account)
            return !meeting.workspaceId || *meeting.workspaceId == _workspaceId;
        return isAccountShown(QStringLiteral("calendar"), *account->id, true) &&
               (!forAvailability || account->useForAvailability);
    };
    return MeetingComposer::compose(serverMeetings(), keep, _m365Meetings(forAvailability),
                                    _googleMeetings(forAvailability));
}
