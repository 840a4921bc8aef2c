#pragma once

#include "records/node.h"

#include <QList>
#include <QStringList>

// The ids of the nodes, in order: what tests compare when they check a list of nodes.
inline QStringList idsOf(const QList<Node> &nodes)
{
    QStringList ids;
    for (const Node &node : nodes)
        ids.append(node.id);
    return ids;
}
