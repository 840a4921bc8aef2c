#pragma once

#include "records/meeting.h"

#include <QList>

#include <functional>

// One list of a day's meetings from the three sources: the stored CalDAV meetings, then the
// Microsoft 365 meetings and the Google meetings, each source only adding what the list does
// not hold yet, because a meeting invited to several accounts arrives more than once. Nothing
// is sorted or filtered by day.
class MeetingComposer
{
public:
    using KeepRule = std::function<bool(const Meeting &)>;

    // The server meetings the rule keeps, in order; then each Microsoft 365 meeting unless the
    // list already holds its id, or its non-empty uid with the same start instant; then each
    // Google meeting unless the list already holds its non-empty uid with the same start
    // instant (Google ids are never compared). Meetings appended count for those after them.
    static QList<Meeting> compose(const QList<Meeting> &serverMeetings, const KeepRule &keep,
                                  const QList<Meeting> &m365Meetings,
                                  const QList<Meeting> &googleMeetings);
};
