/*
 * Merges the three meeting lists in one pass each, with Listed as the running memory of what was
 * taken. Each append is paired with listed.add, so a later source, or a later entry of the same
 * source, is recognised as a duplicate.
 */
#include "calendars/meeting_composer.h"

#include <QSet>

namespace {

// What the list holds, for the duplicate tests of the sources that follow.
class Listed
{
public:
    void add(const Meeting &meeting)
    {
        _ids.insert(meeting.id);
        if (meeting.uid && !meeting.uid->isEmpty())
            _occurrences.insert(occurrence(*meeting.uid, meeting));
    }
    bool hasId(const QString &id) const { return _ids.contains(id); }
    bool hasOccurrence(const Meeting &meeting) const
    {
        return meeting.uid && !meeting.uid->isEmpty() &&
               _occurrences.contains(occurrence(*meeting.uid, meeting));
    }

private:
    static QString occurrence(const QString &uid, const Meeting &meeting)
    {
        // The number contains no "|", so a uid that does cannot make two different pairs collide.
        // Counting from the epoch makes 10:00 at UTC+2 and 08:00 UTC the same start.
        return QString::number(meeting.startTime.toMSecsSinceEpoch()) + u'|' + uid;
    }

    QSet<QString> _ids;
    QSet<QString> _occurrences;
};

} // namespace

QList<Meeting> MeetingComposer::compose(const QList<Meeting> &serverMeetings, const KeepRule &keep,
                                        const QList<Meeting> &m365Meetings,
                                        const QList<Meeting> &googleMeetings)
{
    QList<Meeting> composed;
    composed.reserve(serverMeetings.size() + m365Meetings.size() + googleMeetings.size());
    Listed listed;
    for (const Meeting &meeting : serverMeetings) {
        // An empty rule keeps every server meeting. They are not tested against each other, so
        // repeats among them stay.
        if (keep && !keep(meeting))
            continue;
        composed.append(meeting);
        listed.add(meeting);
    }
    for (const Meeting &meeting : m365Meetings) {
        if (listed.hasId(meeting.id) || listed.hasOccurrence(meeting))
            continue;
        composed.append(meeting);
        listed.add(meeting);
    }
    for (const Meeting &meeting : googleMeetings) {
        if (listed.hasOccurrence(meeting))
            continue;
        composed.append(meeting);
        listed.add(meeting);
    }
    return composed;
}
