#pragma once

#include "board/nodes/node_list.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

// What removing a part of the board takes along and what it keeps.
namespace node_removal {

// The root first, then its descendants by parent link, breadth-first in list order; each id
// once, so parent links that loop end the walk. The root is listed even when no node has it.
QStringList subtreeIds(const NodeList &nodes, const QString &rootId);

// The notes of the subtree (the root excepted) and every node below such a note, whatever its
// kind: they outlive the removal. `subtree` lists parents before their children.
QSet<QString> preservedNoteIds(const NodeList &nodes, const QStringList &subtree,
                               const QString &rootId);

// The stored files the removed nodes leave behind, blank paths left out: file items' paths, and
// the pictures a removed note's body shows that were uploaded into it ("<workspace id>/<note
// id>/...") and that no node left on the board names in its body or file path. A picture copied
// from another note stays: it is that note's.
QStringList storedFilePaths(const QList<NodePtr> &removed, const QList<NodePtr> &left = {});

// The nodes whose goal is removed lose the link, changed in place at `now`; gives the unlinked
// copies.
QList<NodePtr> clearGoalLinksTo(QList<NodePtr> &nodes, const QSet<QString> &removedIds,
                                const QDateTime &now);

} // namespace node_removal
