/*
 * Holds records in board order beside an index from id to place, and that index is what lookups by
 * id read. It is built once and then only shared: a list that keeps the ids of a basis at their
 * places takes the basis's index, while another arrangement gets its own. The records are const,
 * so an edit means a new record in a new list.
 */
#include "board/nodes/node_list.h"

#include <algorithm>

NodeList::NodeList(QList<NodePtr> nodes)
    : _items(std::move(nodes))
{
    _buildIndex();
}

NodeList::NodeList(QList<NodePtr> nodes, const NodeList &basis)
    : _items(std::move(nodes))
{
    // Only the records that differ are looked at.
    const auto sameIdHere = [&](qsizetype i) {
        const NodePtr &mine = _items.at(i);
        const NodePtr &theirs = basis._items.at(i);
        return mine == theirs || mine->id == theirs->id;
    };
    bool same = _items.size() == basis._items.size();
    // Equal sizes were checked first, so reading the basis at i stays in range.
    for (qsizetype i = 0; same && i < _items.size(); ++i)
        same = sameIdHere(i);
    if (same)
        _index = basis._index;
    else
        _buildIndex();
}

void NodeList::_buildIndex()
{
    auto index = std::make_shared<QHash<QString, qsizetype>>();
    index->reserve(_items.size());
    // Ids a, b, a give a=0 and b=1; the second a gets no entry.
    for (qsizetype i = 0; i < _items.size(); ++i)
        if (!index->contains(_items.at(i)->id))
            index->insert(_items.at(i)->id, i);
    _index = std::move(index);
}

NodeList NodeList::fromNodes(QList<Node> nodes)
{
    QList<NodePtr> items;
    items.reserve(nodes.size());
    for (Node &node : nodes)
        items.append(std::make_shared<const Node>(std::move(node)));
    return NodeList(std::move(items));
}

NodePtr NodeList::find(const QString &id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? nullptr : _items.at(index);
}

bool NodeList::sameItems(const NodeList &other) const
{
    if (_items.size() != other._items.size())
        return false;
    // Unchanged copies share one buffer. Otherwise addresses are compared, so an equal but
    // separately made record counts as different.
    return _items.constData() == other._items.constData() ||
           std::equal(_items.cbegin(), _items.cend(), other._items.cbegin());
}

QList<Node> NodeList::toNodes() const
{
    QList<Node> nodes;
    nodes.reserve(_items.size());
    for (const NodePtr &node : _items)
        nodes.append(*node);
    return nodes;
}

QList<const Node *> NodeList::addressesOf(const QList<NodePtr> &nodes)
{
    QList<const Node *> addresses;
    addresses.reserve(nodes.size());
    for (const NodePtr &node : nodes)
        addresses.append(node.get());
    return addresses;
}
