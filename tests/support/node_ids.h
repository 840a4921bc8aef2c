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

// The same for nodes held by address.
inline QStringList idsOf(const QList<const Node *> &nodes)
{
    QStringList ids;
    for (const Node *node : nodes)
        ids.append(node->id);
    return ids;
}

// The addresses of the nodes, in order, as the state's index holds them.
inline QList<const Node *> addressesOf(const QList<Node> &nodes)
{
    QList<const Node *> addresses;
    addresses.reserve(nodes.size());
    for (const Node &node : nodes)
        addresses.append(&node);
    return addresses;
}
