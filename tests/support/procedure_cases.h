#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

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

// The work below a recurring node that its next occurrence brings along. `nodes` are the
// workspace's rows before (filled in by `rowsBefore`), `calls` the ids completed one after the
// other at `completedAt` in `zone`; afterwards `done` lists the ids of those rows that are done,
// `completions` counts the completion history, and `made` the rows the calls made, as
// `describeMade` writes them.
struct WorkBelow
{
    const char *name;
    const char *nodes;
    const char *calls;
    bool cascade;
    const char *zone;
    const char *completedAt;
    const char *done;
    int completions;
    const char *made;
};

// A weekly flat cleaning on Thursdays at 09:00 in Berlin, the week before summer time starts:
// a subtask with a group, a done one postponed twice with a grandchild goal half reached, a
// dropped one, a note with a task under it and a file.
inline constexpr const char *springCleaning = R"([
  {"id": "p", "title": "Clean the flat", "recurrence_freq": "weekly",
   "due_date": "2025-03-27T08:00:00Z"},
  {"id": "vac", "title": "Vacuum", "parent_id": "p", "sort_order": 1, "group_id": "group-rooms",
   "due_date": "2025-03-28T16:00:00Z"},
  {"id": "mop", "title": "Mop", "parent_id": "p", "sort_order": 2, "status": "done",
   "completed_at": "2025-03-26T18:00:00Z", "defer_count": 2,
   "defer_date": "2025-03-29T09:00:00Z", "deadline": "2025-03-30T10:00:00Z"},
  {"id": "rinse", "title": "Rinse the mop", "parent_id": "mop", "kind": "goal",
   "goal_start": "2025-03-27", "goal_end": "2025-03-30", "goal_mode": "manual",
   "goal_current": 3, "goal_target": 5, "due_date": "2025-03-31T06:00:00Z"},
  {"id": "dust", "title": "Dust the shelves", "parent_id": "p", "sort_order": 3,
   "status": "dropped"},
  {"id": "list", "title": "Shopping list", "parent_id": "p", "sort_order": 4, "kind": "note",
   "status": null},
  {"id": "soap", "title": "Buy soap", "parent_id": "list"},
  {"id": "photo", "title": "photo.jpg", "parent_id": "p", "sort_order": 5, "kind": "file",
   "status": null, "file_path": "p/photo.jpg", "file_name": "photo.jpg"}
])";

// Its copies a week on: the same local times, now in summer time.
inline constexpr const char *springCopies =
    "Clean the flat due=2025-04-03T07:00:00Z order=0\n"
    "Mop < Clean the flat* defer=2025-04-05T08:00:00Z deadline=2025-04-06T10:00:00Z order=2\n"
    "Rinse the mop < Mop* due=2025-04-07T06:00:00Z window=2025-04-03..2025-04-06 order=0\n"
    "Vacuum < Clean the flat* due=2025-04-04T15:00:00Z order=1 group=group-rooms";

// A weekly task with a subtask of its own daily rule, which has a subtask too.
inline constexpr const char *ownRule = R"([
  {"id": "p", "title": "Clean the flat", "recurrence_freq": "weekly",
   "due_date": "2025-03-13T08:00:00Z"},
  {"id": "w", "title": "Water the plants", "parent_id": "p", "recurrence_freq": "daily",
   "due_date": "2025-03-10T16:00:00Z"},
  {"id": "can", "title": "Fill the can", "parent_id": "w", "due_date": "2025-03-10T15:00:00Z"}
])";

inline constexpr std::array workBelow{
    WorkBelow{"across the spring change", springCleaning, "p", true, "Europe/Berlin",
              "2025-03-27T10:00:00Z", "mop p rinse soap vac", 3, springCopies},
    WorkBelow{"without the cascade the old subtasks stay open", springCleaning, "p", false,
              "Europe/Berlin", "2025-03-27T10:00:00Z", "mop p", 1, springCopies},
    WorkBelow{"a retried call makes nothing twice", springCleaning, "p p", true, "Europe/Berlin",
              "2025-03-27T10:00:00Z", "mop p rinse soap vac", 3, springCopies},
    WorkBelow{"across the autumn change", R"([
  {"id": "p", "title": "Clean the flat", "recurrence_freq": "weekly",
   "due_date": "2025-10-23T07:00:00Z"},
  {"id": "vac", "title": "Vacuum", "parent_id": "p", "due_date": "2025-10-24T15:00:00Z"},
  {"id": "mop", "title": "Mop", "parent_id": "p", "sort_order": 1,
   "defer_date": "2025-10-25T08:00:00Z", "deadline": "2025-10-26T11:00:00Z"},
  {"id": "rinse", "title": "Rinse the mop", "parent_id": "mop", "kind": "goal",
   "goal_start": "2025-10-23", "goal_end": "2025-10-26", "due_date": "2025-10-27T07:00:00Z"}
])",
              "p", true, "Europe/Berlin", "2025-10-23T10:00:00Z", "mop p rinse vac", 3,
              "Clean the flat due=2025-10-30T08:00:00Z order=0\n"
              "Mop < Clean the flat* defer=2025-11-01T09:00:00Z deadline=2025-11-02T11:00:00Z "
              "order=1\n"
              "Rinse the mop < Mop* due=2025-11-03T07:00:00Z window=2025-10-30..2025-11-02 "
              "order=0\n"
              "Vacuum < Clean the flat* due=2025-10-31T16:00:00Z order=0"},
    WorkBelow{"a goal's window moves them when it has no due date", R"([
  {"id": "g", "title": "Read", "kind": "goal", "recurrence_freq": "monthly",
   "goal_start": "2025-03-01", "goal_end": "2025-03-31"},
  {"id": "b", "title": "Chapter", "parent_id": "g", "due_date": "2025-03-05T18:00:00Z"}
])",
              "g", true, "UTC", "2025-03-10T09:00:00Z", "b g", 1,
              "Chapter < Read* due=2025-04-05T18:00:00Z order=0\n"
              "Read window=2025-04-01..2025-04-30 order=0"},
    WorkBelow{"without a due date or a start the copies have no dates", R"([
  {"id": "p", "title": "Tidy up", "recurrence_freq": "weekly"},
  {"id": "c", "title": "Desk", "parent_id": "p", "due_date": "2025-03-12T08:00:00Z",
   "deadline": "2025-03-13T08:00:00Z", "goal_start": "2025-03-10"}
])",
              "p", true, "UTC", "2025-03-10T09:00:00Z", "c p", 2,
              "Desk < Tidy up* order=0\n"
              "Tidy up order=0"},
    WorkBelow{"a loop in the parent chain ends the walk", R"([
  {"id": "p", "parent_id": "b", "recurrence_freq": "weekly", "due_date": "2025-03-10T08:00:00Z"},
  {"id": "a", "parent_id": "p"},
  {"id": "b", "parent_id": "a"}
])",
              "p", true, "UTC", "2025-03-10T09:00:00Z", "a b p", 3,
              "a < p* order=0\n"
              "b < a* order=0\n"
              "p < b due=2025-03-17T08:00:00Z order=0"},
    WorkBelow{"a subtask with its own rule recurs alone", ownRule, "w", true, "UTC",
              "2025-03-10T09:00:00Z", "can w", 2,
              "Fill the can < Water the plants* due=2025-03-11T15:00:00Z order=0\n"
              "Water the plants < p due=2025-03-11T16:00:00Z order=0"},
    // The parent's next occurrence brings the subtask's newest occurrence only; the cascade
    // makes none of its own.
    WorkBelow{"then its parent brings it back once", ownRule, "w p", true, "UTC",
              "2025-03-10T09:00:00Z", "can p w", 5,
              "Clean the flat due=2025-03-20T08:00:00Z order=0\n"
              "Fill the can < Water the plants* due=2025-03-11T15:00:00Z order=0 status=done "
              "completed\n"
              "Fill the can < Water the plants* due=2025-03-18T15:00:00Z order=0\n"
              "Water the plants < Clean the flat* due=2025-03-18T16:00:00Z order=0\n"
              "Water the plants < p due=2025-03-11T16:00:00Z order=0 status=done completed"},
};

// The case's rows as a client writes them: a task, open, titled by its id, made before any
// completion, unless the row says otherwise.
inline QJsonArray rowsBefore(const WorkBelow &c)
{
    QJsonArray rows;
    for (const QJsonValue &value : QJsonDocument::fromJson(c.nodes).array()) {
        QJsonObject row = value.toObject();
        const auto fill = [&row](const char *key, const QJsonValue &fallback) {
            if (!row.contains(QLatin1String(key)))
                row.insert(QLatin1String(key), fallback);
        };
        fill("title", row.value(QLatin1String("id")));
        fill("kind", QStringLiteral("task"));
        fill("status", QStringLiteral("open"));
        fill("sort_order", 0);
        fill("created_at", QStringLiteral("2025-03-01T09:00:00Z"));
        rows.append(row);
    }
    return rows;
}

// The ids of the rows before that are done in the rows after, sorted.
inline QString doneIds(const QJsonArray &before, const QJsonArray &after)
{
    QSet<QString> old;
    for (const QJsonValue &row : before)
        old.insert(row[QLatin1String("id")].toString());
    QStringList done;
    for (const QJsonValue &row : after)
        if (old.contains(row[QLatin1String("id")].toString()) &&
            row[QLatin1String("status")].toString() == QLatin1String("done"))
            done.append(row[QLatin1String("id")].toString());
    done.sort();
    return done.join(QLatin1Char(' '));
}

// The rows after that were not there before, one line each, sorted: the title, "<" and the
// parent (a row from before by id, a made one by its title and "*"), the dates, order and
// group; then whatever a made row should not carry: a status other than open, a completion,
// postponements, progress, or an id not in the backend's form.
inline QStringList describeMade(const QJsonArray &before, const QJsonArray &after)
{
    QSet<QString> old;
    for (const QJsonValue &row : before)
        old.insert(row[QLatin1String("id")].toString());
    QHash<QString, QString> titles;
    for (const QJsonValue &row : after)
        titles.insert(row[QLatin1String("id")].toString(), row[QLatin1String("title")].toString());
    const auto instant = [](const QJsonValue &v) {
        return QDateTime::fromString(v.toString(), Qt::ISODateWithMs).toUTC().toString(Qt::ISODate);
    };
    QStringList lines;
    for (const QJsonValue &value : after) {
        const QJsonObject row = value.toObject();
        const QString id = row[QLatin1String("id")].toString();
        if (old.contains(id))
            continue;
        QString line = row[QLatin1String("title")].toString();
        const QString parent = row[QLatin1String("parent_id")].toString();
        if (!parent.isEmpty())
            line += QStringLiteral(" < ") +
                    (old.contains(parent) ? parent : titles.value(parent) + QLatin1Char('*'));
        for (const char *key : {"due_date", "defer_date", "deadline"}) {
            const QJsonValue v = row[QLatin1String(key)];
            if (v.isString())
                line += QLatin1Char(' ') +
                        QString::fromLatin1(key).section(QLatin1Char('_'), 0, 0) +
                        QLatin1Char('=') + instant(v);
        }
        if (row[QLatin1String("goal_start")].isString() ||
            row[QLatin1String("goal_end")].isString())
            line += QStringLiteral(" window=") + row[QLatin1String("goal_start")].toString() +
                    QStringLiteral("..") + row[QLatin1String("goal_end")].toString();
        line += QStringLiteral(" order=") +
                QString::number(row[QLatin1String("sort_order")].toDouble());
        if (row[QLatin1String("group_id")].isString())
            line += QStringLiteral(" group=") + row[QLatin1String("group_id")].toString();
        if (row[QLatin1String("status")].toString() != QLatin1String("open"))
            line += QStringLiteral(" status=") + row[QLatin1String("status")].toString();
        if (!row[QLatin1String("completed_at")].isNull())
            line += QStringLiteral(" completed");
        if (row[QLatin1String("defer_count")].toInteger() != 0)
            line += QStringLiteral(" postponed");
        if (!row[QLatin1String("goal_current")].isNull())
            line += QStringLiteral(" progress");
        if (!id.startsWith(QLatin1String("node-")))
            line += QStringLiteral(" id=") + id;
        lines.append(line);
    }
    lines.sort();
    return lines;
}

// Accounts homed in a workspace that Ann (its owner) deletes while Bob is a member of it, and
// where each is homed afterwards. Homes are named "side" (the deleted one), "ann" and "bob"
// (their personal workspaces).
struct Rehoming
{
    const char *name;
    const char *id;
    const char *owner;
    const char *kind; // "calendar" or "email"
    const char *home;
    const char *after;
};

inline constexpr std::array rehomings{
    Rehoming{"a calendar account goes to the owner's personal workspace", "re-cal-ann", "ann",
             "calendar", "side", "ann"},
    Rehoming{"a mail account goes to the owner's personal workspace", "re-mail-ann", "ann", "email",
             "side", "ann"},
    Rehoming{"another member's calendar account goes to their personal workspace", "re-cal-bob",
             "bob", "calendar", "side", "bob"},
    Rehoming{"another member's mail account goes to their personal workspace", "re-mail-bob", "bob",
             "email", "side", "bob"},
    Rehoming{"an account homed elsewhere stays", "re-cal-home", "ann", "calendar", "ann", "ann"},
};

} // namespace procedure_cases
