#pragma once

#include "records/node.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

using NodePtr = std::shared_ptr<const Node>;

// The board's nodes, each held once as a shared immutable record, with an index by id. Copying
// a list, replacing it or keeping a snapshot copies pointers, never nodes. Order is the board's
// order; of two nodes with one id the index finds the first.
class NodeList
{
public:
    NodeList() = default;
    explicit NodeList(QList<NodePtr> nodes);
    // A list that holds the same ids at the same places as `basis` (records replaced where they
    // stand: an edit, a completion) takes its index over instead of building one; any other
    // list is indexed anew.
    NodeList(QList<NodePtr> nodes, const NodeList &basis);
    // Takes the loaded records over (each moved into its shared record).
    static NodeList fromNodes(QList<Node> nodes);

    const QList<NodePtr> &items() const { return _items; }
    qsizetype size() const { return _items.size(); }
    bool isEmpty() const { return _items.isEmpty(); }
    const Node &at(qsizetype index) const { return *_items.at(index); }
    const NodePtr &ptrAt(qsizetype index) const { return _items.at(index); }

    // The first node with the id, or null.
    NodePtr find(const QString &id) const;
    bool contains(const QString &id) const { return _index && _index->contains(id); }
    // -1 when absent.
    qsizetype indexOf(const QString &id) const { return _index ? _index->value(id, -1) : -1; }
    // Whether both are indexed as one, and so hold the same ids at the same places.
    bool sameIds(const NodeList &other) const { return _index == other._index; }

    // Whether both hold the same records in the same order (copies of one list answer at once).
    bool sameItems(const NodeList &other) const;

    // Copies of the nodes, for rules that take plain lists.
    QList<Node> toNodes() const;
    // The records' addresses in order, for rules that read nodes where they are held.
    QList<const Node *> addresses() const { return addressesOf(_items); }
    static QList<const Node *> addressesOf(const QList<NodePtr> &nodes);

    QList<NodePtr>::const_iterator begin() const { return _items.cbegin(); }
    QList<NodePtr>::const_iterator end() const { return _items.cend(); }

private:
    void _buildIndex();

    QList<NodePtr> _items;
    // Shared by the lists that replace records in place.
    std::shared_ptr<const QHash<QString, qsizetype>> _index;
};
