#pragma once

#include "board/nodes/node_list.h"
#include "records/edge.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the notes studio decides from the notes, the folders and the user's input, without a
// widget. A folder key is a folder's name; the all-notes entry has no name (std::nullopt), so a
// folder called "all" is an ordinary folder. Folder names are compared exactly.
namespace notes_studio_rules {

inline const QString generalNotes = QStringLiteral("General Notes");

using FolderKey = std::optional<QString>;

// The note's area, or "General Notes" when it has none (or an empty one).
QString folderOf(const Node &note);

// The notes of the chosen folder (all of them without one) whose title or stored body holds
// the search text, case ignored and the text taken as typed; in the given order.
QList<NodePtr> shownNotes(const QList<NodePtr> &allNotes, const FolderKey &folder,
                          const QString &searchText);

// How many notes each folder holds, by folder name; the search does not count.
QHash<QString, int> folderCounts(const QList<NodePtr> &allNotes);

// The node a note's card shows as its task: the parent when it is held, else the other end of
// the first relation that is held and is a task or goal or no note; null without one. The
// relations are those of the note, in their order.
NodePtr noteTaskOf(const Node &note, const NodeList &nodes, const QList<Edge> &noteEdges);

// Every node's relations, in the board's order, for looking tasks up many times in one build.
QHash<QString, QList<Edge>> edgesByNode(const QList<Edge> &edges);

// The day of the change in the domain's local time: "3.7.2025", in both languages.
QString cardDate(const QDateTime &updatedAt);

// A dragged note may land on a folder entry other than all notes that is not its own folder.
bool acceptsDrop(const FolderKey &folderKey, const Node &note);

// The folder name a create or rename dialog would use, or the error key to show under the
// field. Rename passes the folder's current name; an unchanged name is fine.
struct FolderNameCheck
{
    QString name;
    QString errorKey; // empty: go on
};
FolderNameCheck checkFolderName(const QString &typed, const QStringList &folders,
                                const std::optional<QString> &currentName = std::nullopt);

// A new note in the chosen folder ("General Notes" under all notes), as the studio makes it.
Node newNote(const QString &id, const QString &title, const FolderKey &folder,
             const QDateTime &now);

} // namespace notes_studio_rules
