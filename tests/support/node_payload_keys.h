/*
 * Provides the expected JSON key names as two shared constant lists, split so that a plain item
 * can be checked against the first alone and a goal against both in sequence. Some values a Node
 * carries, such as workspaceId, path and dbScore, have no key in either list.
 */
#pragma once

#include <QStringList>

// The members of an item's JSON form in their order: the 38 of every item, then the six of goals.
namespace test_support {

// The list is built on the first call and shared by all later ones, so the reference stays valid
// until the program ends; a caller that wants both lists joined must append to a copy.
inline const QStringList &nodePayloadKeys()
{
    // Order matters, since list equality goes position by position. QJsonObject::keys() returns
    // its keys sorted, so comparing against it needs a sorted copy of this list.
    static const QStringList keys{"id",
                                  "title",
                                  "body",
                                  "kind",
                                  "stars",
                                  "status",
                                  "defer_count",
                                  "defer_date",
                                  "due_date",
                                  "deadline",
                                  "deadline_time",
                                  "estimate_min",
                                  "lane_override",
                                  "hold",
                                  "hard_start",
                                  "parent_id",
                                  "group_id",
                                  "goal_id",
                                  "reminder_days",
                                  "project_id",
                                  "project",
                                  "area",
                                  "area_id",
                                  "meeting_id",
                                  "recurrence_freq",
                                  "recurrence_interval",
                                  "recurrence_anchor",
                                  "recurrence_until",
                                  "series_id",
                                  "sort_order",
                                  "completed_at",
                                  "created_at",
                                  "updated_at",
                                  "touched_at",
                                  "file_path",
                                  "file_name",
                                  "file_mime",
                                  "file_size"};
    return keys;
}

inline const QStringList &goalPayloadKeys()
{
    // A new goal key belongs here at its place in the written form; put in the list above, it
    // would be expected of every item.
    static const QStringList keys{"goal_start",   "goal_end",    "goal_mode",
                                  "goal_current", "goal_target", "goal_unit"};
    return keys;
}

} // namespace test_support
