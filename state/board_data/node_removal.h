#pragma once

#include "board_data/node_list.h"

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

// The stored files the removed nodes leave behind: file items' paths and the pictures of
// notes' bodies; blank paths left out.
QStringList storedFilePaths(const QList<NodePtr> &removed);

} // namespace node_removal
