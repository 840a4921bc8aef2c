#pragma once

#include "records/meeting.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// The working time of a day once meetings are out, and the tasks that fit into what is left.
// Minutes of a day are local clock minutes (hour × 60 + minute) of a local calendar day, which
// runs from one local midnight to the next; so a meeting at 08:00 is minute 480 also on the two
// daylight-saving days, where the work window, counted on the clock too, starts at 480.
class CapacityMath
{
public:
    // A meeting as the capacity counts it: its instants, and the clock minute of each on its
    // own local day.
    struct BusySpan
    {
        qint64 startMs = 0;
        qint64 endMs = 0;
        int startMinute = 0;
        int endMinute = 0;
        bool allDay = false;
    };

    // One ranked task offered to the day: its id and the minutes it needs.
    struct Candidate
    {
        QString id;
        int minutes = 0;
    };

    // The meetings that count as busy time: not tentative unless tentative ones count, starting
    // before they end, and each (start, end, title trimmed and lower-cased) once, the first of
    // equal ones kept, since one meeting often arrives through two calendars.
    static QList<BusySpan> busySpans(const QList<Meeting> &meetings, bool countTentative);

    // Busy minutes of the local day inside from..to: the union of the spans touching the day,
    // each clipped to the window; an all-day span fills the window. 0 when from is not below to.
    static int busyMinutesOnDay(const QList<BusySpan> &spans, const QDate &day, int from, int to);

    // The length of the union of [start, end) intervals; empty ones add nothing.
    static int unionMinutes(QList<std::pair<int, int>> intervals);

    // The minutes of from..to the spans leave free: 0 for an empty window, else the window less
    // its busy minutes, never below 0.
    static int freeMinutesInWindow(const QList<BusySpan> &spans, const QDate &day, int from,
                                   int to);

    // The free minutes of the day's whole work window; 0 on a day off.
    static int freeMinutesOnDay(const QList<BusySpan> &spans, const QDate &day, int workStartHour,
                                int workEndHour, const QList<int> &workDays);

    // The minute of the selected day from which time still counts, within the work window:
    // now's clock minute on today, the window's end on a past day, its start on a future one.
    static int effectiveStartMinute(const QDateTime &selectedDay, const QDateTime &now,
                                    int workStartHour, int workEndHour);

    // The clock minute of the instant on its local day.
    static int clockMinute(const QDateTime &instant);

    // The minutes a ranked task asks of the day: the next step's estimate, else its own, else
    // 30; held to 5..480 so one huge or tiny guess does not decide the day.
    static int taskMinutes(const std::optional<qint64> &nextStepEstimate,
                           const std::optional<qint64> &estimateMin);

    // The candidates taken in order while they fit into `available`; one that does not fit is
    // passed over, as a smaller one further down may still fit. Empty below 1 minute.
    static QSet<QString> fitGreedily(const QList<Candidate> &candidates, int available);
};
