#include "urgency/node_tree.h"

#include "records/node.h"

#include <QSet>

NodeTree::NodeTree(const QList<Node> &nodes)
{
    for (const Node &node : nodes)
        add(node);
}

NodeTree::NodeTree(const QList<const Node *> &nodes)
{
    for (const Node *node : nodes)
        add(*node);
}

void NodeTree::add(const Node &node)
{
    static const QString root = rootKey();
    _children[node.parentId.value_or(root)].append(&node);
}

void NodeTree::replace(const Node *old, const Node *now)
{
    static const QString root = rootKey();
    QList<const Node *> &siblings = _children[now->parentId.value_or(root)];
    const qsizetype at = siblings.indexOf(old);
    if (at >= 0)
        siblings[at] = now;
}

QString NodeTree::rootKey()
{
    return QStringLiteral("\u0000root");
}

const QList<const Node *> &NodeTree::children(const QString &parentKey) const
{
    static const QList<const Node *> none;
    const auto found = _children.constFind(parentKey);
    return found == _children.cend() ? none : *found;
}

QList<const Node *> NodeTree::descendants(const QString &id) const
{
    // Breadth by generation: all children first, then each child's own descendants in turn.
    // The visited set ends loops in the parent links, which the data never promises away.
    QList<const Node *> out;
    QSet<const Node *> seen;
    const auto collect = [&](const QString &parent, const auto &self) -> void {
        const qsizetype first = out.size();
        for (const Node *child : children(parent)) {
            if (!seen.contains(child)) {
                seen.insert(child);
                out.append(child);
            }
        }
        const qsizetype last = out.size();
        for (qsizetype i = first; i < last; ++i)
            self(out[i]->id, self);
    };
    collect(id, collect);
    return out;
}

QList<const Node *> NodeTree::openDescendants(const QString &id) const
{
    QList<const Node *> open;
    for (const Node *node : descendants(id)) {
        if (node->status == QLatin1String("open"))
            open.append(node);
    }
    return open;
}
