#pragma once

#include <QHash>
#include <QList>
#include <QString>

class Node;

// The parent links of a flat node list as lists of addresses into it, so a pass over the whole
// board (next steps, ranking) reads each node where it is held instead of copying it. The nodes
// must outlive the tree and stay unchanged while the tree is used.
class NodeTree
{
public:
    explicit NodeTree(const QList<Node> &nodes);
    // The nodes by address, in node-list order, wherever they are held.
    explicit NodeTree(const QList<const Node *> &nodes);

    // The key of the nodes without a parent: one NUL character and "root", which no id is.
    static QString rootKey();

    // The children under a parent id (rootKey() for the roots), in node order; empty when
    // none. A node whose parent is not in the list is still listed under that id.
    const QList<const Node *> &children(const QString &parentKey) const;
    const QList<const Node *> &roots() const { return children(rootKey()); }
    // The node's children, then each child's descendants by the same rule; a node met twice
    // (cyclic parent links) is left out the second time.
    QList<const Node *> descendants(const QString &id) const;
    // The descendants whose status is exactly "open".
    QList<const Node *> openDescendants(const QString &id) const;
    // Puts `now` where `old` is held among its parent's children; both have the same parent.
    void replace(const Node *old, const Node *now);

private:
    void add(const Node &node);

    QHash<QString, QList<const Node *>> _children;
};
