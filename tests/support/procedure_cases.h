#pragma once

#include <array>

// Cases of the completion procedure that every backend must answer alike: the local backend's
// tests and the hosted database's run the same rows. Instants are UTC in ISO-8601, days are
// local dates; an empty text is none.
namespace procedure_cases {

// A recurring node completed at `completedAt` in `zone`, and where its next occurrence falls
// ("nextDue" empty: none).
struct Recurrence
{
    const char *name;
    const char *freq;
    int interval;
    const char *anchor;
    const char *due;
    const char *deadline;
    const char *until;
    const char *zone;
    const char *completedAt;
    const char *nextDue;
    const char *nextDeadline;
};

inline constexpr std::array recurrences{
    Recurrence{"daily", "daily", 1, "due_date", "2025-03-10T08:00:00Z", "", "", "UTC",
               "2025-03-10T09:00:00Z", "2025-03-11T08:00:00Z", ""},
    Recurrence{"weekly with deadline", "weekly", 1, "due_date", "2025-03-10T08:00:00Z",
               "2025-03-12T17:00:00Z", "", "UTC", "2025-03-10T09:00:00Z", "2025-03-17T08:00:00Z",
               "2025-03-19T17:00:00Z"},
    Recurrence{"every 3 days", "daily", 3, "due_date", "2025-03-10T08:00:00Z", "", "", "UTC",
               "2025-03-10T09:00:00Z", "2025-03-13T08:00:00Z", ""},
    Recurrence{"monthly on the 31st", "monthly", 1, "due_date", "2025-01-31T09:00:00Z", "", "",
               "UTC", "2025-03-10T09:00:00Z", "2025-02-28T09:00:00Z", ""},
    Recurrence{"monthly, 31 March to April", "monthly", 1, "due_date", "2025-03-31T09:00:00Z", "",
               "", "UTC", "2025-03-10T09:00:00Z", "2025-04-30T09:00:00Z", ""},
    Recurrence{"yearly on 29 February", "yearly", 1, "due_date", "2024-02-29T10:00:00Z", "", "",
               "UTC", "2025-03-10T09:00:00Z", "2025-02-28T10:00:00Z", ""},
    Recurrence{"completion anchor keeps the deadline's distance", "weekly", 1, "completion",
               "2025-03-01T09:00:00Z", "2025-03-03T17:00:00Z", "", "UTC", "2025-03-10T15:00:00Z",
               "2025-03-17T09:00:00Z", "2025-03-19T17:00:00Z"},
    // Already 11 March in Tokyo.
    Recurrence{"completion anchor, day counted in the zone", "daily", 1, "completion",
               "2025-03-01T08:00:00Z", "", "", "Asia/Tokyo", "2025-03-10T20:00:00Z",
               "2025-03-12T08:00:00Z", ""},
    Recurrence{"until not yet reached", "daily", 1, "due_date", "2025-03-10T08:00:00Z", "",
               "2025-03-11", "UTC", "2025-03-10T09:00:00Z", "2025-03-11T08:00:00Z", ""},
    Recurrence{"until reached", "daily", 1, "due_date", "2025-03-10T08:00:00Z", "", "2025-03-10",
               "UTC", "2025-03-10T09:00:00Z", "", ""},
    Recurrence{"daylight saving starts in Berlin", "daily", 1, "due_date", "2025-03-29T08:00:00Z",
               "", "", "Europe/Berlin", "2025-03-10T09:00:00Z", "2025-03-30T07:00:00Z", ""},
    Recurrence{"the same day counted in UTC", "daily", 1, "due_date", "2025-03-29T08:00:00Z", "",
               "", "UTC", "2025-03-10T09:00:00Z", "2025-03-30T08:00:00Z", ""},
    // 09:00 on Thursdays stays 09:00 when Berlin moves to summer time, and back.
    Recurrence{"weekly across the spring change", "weekly", 1, "due_date", "2025-03-27T08:00:00Z",
               "2025-03-28T16:00:00Z", "", "Europe/Berlin", "2025-03-27T10:00:00Z",
               "2025-04-03T07:00:00Z", "2025-04-04T15:00:00Z"},
    Recurrence{"weekly across the autumn change", "weekly", 1, "due_date", "2025-10-23T07:00:00Z",
               "", "", "Europe/Berlin", "2025-10-23T10:00:00Z", "2025-10-30T08:00:00Z", ""},
};

// A monthly goal over March 2025 completed on 10 March (UTC) with half of it done, and the
// window of its next occurrence.
struct GoalWindow
{
    const char *name;
    const char *anchor;
    const char *due;
    const char *nextStart;
    const char *nextEnd;
};

inline constexpr std::array goalWindows{
    GoalWindow{"fixed schedule steps each day of the window", "due_date", "2025-03-01T09:00:00Z",
               "2025-04-01", "2025-04-30"},
    GoalWindow{"after completion, the window keeps its distance from the due date", "completion",
               "2025-03-01T09:00:00Z", "2025-04-10", "2025-05-10"},
    GoalWindow{"after completion without dates, the window starts anew", "completion", "",
               "2025-04-10", "2025-05-10"},
};

} // namespace procedure_cases
