#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class Node;

// The parent links of a flat node list as lists of addresses into it, so a pass over the whole
// board (next steps, ranking) reads each node where it is held instead of copying it. The nodes
// must outlive the tree and stay unchanged while the tree is used.
//
// Parent links that loop (an older store, two devices moving nodes into each other offline)
// would leave every node of the loop and below it without a way up to the roots. Each loop is
// cut at its node with the smallest id, which is listed among the roots instead of under its
// parent; the stored parent stays as it is.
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
    // Lists a node new to the tree after its siblings; no node held may name it as its parent,
    // and its parent chain may not loop back to it.
    void append(const Node *now);
    // Whether the node is listed among the roots because its parent chain loops back to it.
    bool cutFromLoop(const Node *node) const { return _cut.contains(node); }

private:
    void build(const QList<const Node *> &nodes);

    QHash<QString, QList<const Node *>> _children;
    QSet<const Node *> _cut;
};
