/*
 * Works out how many minutes of a local day remain beside the meetings and which tasks fit into
 * them. busySpans filters meetings once into spans; busyMinutesOnDay clips these to one day and
 * window and lets unionMinutes count overlaps once; the free-minute methods subtract that from the
 * window. effectiveStartMinute, taskMinutes and fitGreedily supply the window's start, a task's
 * size and the final choice. The class keeps no state, so each result depends on the arguments and
 * the local time zone.
 */
#include "calendars/capacity_math.h"

#include "time/instants.h"
#include "time/local_calendar.h"

#include <algorithm>

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// The title comes last, so a "|" inside it cannot be mistaken for the separators between the two
// numbers.
QString dedupeKey(qint64 startMs, qint64 endMs, const QString &title)
{
    return QString::number(startMs) + u'|' + QString::number(endMs) + u'|' +
           title.trimmed().toLower();
}

} // namespace

int CapacityMath::clockMinute(const QDateTime &instant)
{
    const QTime time = instants::toLocal(instant).time();
    return time.hour() * 60 + time.minute();
}

QList<CapacityMath::BusySpan> CapacityMath::busySpans(const QList<Meeting> &meetings,
                                                      bool countTentative)
{
    QList<BusySpan> spans;
    spans.reserve(meetings.size());
    QSet<QString> seen;
    for (const Meeting &meeting : meetings) {
        if (meeting.isTentative && !countTentative)
            continue;
        // Must come before the conversion to milliseconds, which means nothing for an invalid
        // time.
        if (!meeting.startTime.isValid() || !meeting.endTime.isValid())
            continue;
        const qint64 startMs = meeting.startTime.toMSecsSinceEpoch();
        const qint64 endMs = meeting.endTime.toMSecsSinceEpoch();
        if (startMs >= endMs)
            continue;
        // Equal instants give equal local texts, so the instants stand for the texts.
        const QString key = dedupeKey(startMs, endMs, meeting.title);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        spans.append(BusySpan{startMs, endMs, clockMinute(meeting.startTime),
                              clockMinute(meeting.endTime), meeting.isAllDay});
    }
    return spans;
}

int CapacityMath::unionMinutes(QList<std::pair<int, int>> intervals)
{
    // The single pass below relies on ascending starts. For example 540..600, 570..630 and
    // 660..690 merge to 540..630 and 660..690, so 90 + 30 = 120 minutes.
    std::sort(intervals.begin(), intervals.end());
    int total = 0;
    std::optional<std::pair<int, int>> current;
    for (const auto &interval : intervals) {
        if (interval.first >= interval.second)
            continue;
        if (!current) {
            // Strictly greater, so an interval that starts just where the current one ends extends
            // it.
            current = interval;
        } else if (interval.first > current->second) {
            total += current->second - current->first;
            current = interval;
        } else {
            // The maximum matters when the new interval lies wholly inside the current one, which
            // must not shrink.
            current->second = std::max(current->second, interval.second);
        }
    }
    if (current)
        total += current->second - current->first;
    return total;
}

int CapacityMath::busyMinutesOnDay(const QList<BusySpan> &spans, const QDate &day, int from, int to)
{
    if (from >= to || spans.isEmpty())
        return 0;
    const qint64 dayStart = local_calendar::startOfDay(day).toMSecsSinceEpoch();
    // Taken from the next date's midnight, not by adding 24 hours, since a local day with a clock
    // change is shorter or longer.
    const qint64 dayEnd = local_calendar::startOfDay(day.addDays(1)).toMSecsSinceEpoch();
    QList<std::pair<int, int>> intervals;
    for (const BusySpan &span : spans) {
        // Both ends are exclusive: a meeting that ends exactly at midnight does not touch the day
        // that begins then.
        if (span.endMs <= dayStart || span.startMs >= dayEnd)
            continue;
        if (span.allDay) {
            intervals.append({from, to});
            continue;
        }
        // A meeting from 22:00 to 01:00 is 1320..1440 on its first day and 0..60 on the second.
        // The end test includes equality, because an end at midnight has clock minute 0 and would
        // otherwise give an empty interval.
        const int start = span.startMs < dayStart ? 0 : span.startMinute;
        const int end = span.endMs >= dayEnd ? kMinutesPerDay : span.endMinute;
        // The check at the top guarantees from < to, which std::clamp needs. A meeting wholly
        // outside the window collapses to one point and is dropped.
        const int clippedStart = std::clamp(start, from, to);
        const int clippedEnd = std::clamp(end, from, to);
        if (clippedStart < clippedEnd)
            intervals.append({clippedStart, clippedEnd});
    }
    return unionMinutes(std::move(intervals));
}

int CapacityMath::freeMinutesInWindow(const QList<BusySpan> &spans, const QDate &day, int from,
                                      int to)
{
    const int window = to - from;
    if (window <= 0)
        return 0;
    return std::clamp(window - busyMinutesOnDay(spans, day, from, to), 0, window);
}

int CapacityMath::freeMinutesOnDay(const QList<BusySpan> &spans, const QDate &day,
                                   int workStartHour, int workEndHour, const QList<int> &workDays)
{
    // workDays must use the same numbering as local_calendar::isoWeekday.
    if (!workDays.contains(local_calendar::isoWeekday(day)))
        return 0;
    return freeMinutesInWindow(spans, day, workStartHour * 60, workEndHour * 60);
}

int CapacityMath::effectiveStartMinute(const QDateTime &selectedDay, const QDateTime &now,
                                       int workStartHour, int workEndHour)
{
    const int start = workStartHour * 60;
    const int end = workEndHour * 60;
    int minute = start;
    // Today is tested by date first, since a selected day given as midnight is also earlier than
    // now and would count as past.
    if (local_calendar::dateOf(selectedDay) == local_calendar::dateOf(now))
        minute = clockMinute(now);
    else if (selectedDay < now)
        minute = end;
    // With hours 9 to 17, 07:30 gives 540, 10:15 gives 615 and 18:00 gives 1020. The inner maximum
    // keeps the bounds in order when the end hour lies before the start hour; the result is then
    // the start.
    return std::clamp(minute, start, std::max(start, end));
}

int CapacityMath::taskMinutes(const std::optional<qint64> &nextStepEstimate,
                              const std::optional<qint64> &estimateMin)
{
    // A next-step estimate of 0 is still an estimate: it becomes 5 below and does not fall through
    // to the task's own.
    const qint64 minutes = nextStepEstimate ? *nextStepEstimate : estimateMin ? *estimateMin : 30;
    // Limited while still 64 bits wide, so the narrowing to int cannot lose anything.
    return int(std::clamp<qint64>(minutes, 5, 480));
}

QSet<QString> CapacityMath::fitGreedily(const QList<Candidate> &candidates, int available)
{
    QSet<QString> fitting;
    if (available < 1)
        return fitting;
    qint64 used = 0;
    for (const Candidate &candidate : candidates) {
        // With 60 available and tasks of 40, 30 and 20, the 40 is taken, the 30 passed over (70)
        // and the 20 taken, which fills the 60 exactly.
        if (used + candidate.minutes <= available) {
            fitting.insert(candidate.id);
            used += candidate.minutes;
        }
    }
    return fitting;
}
