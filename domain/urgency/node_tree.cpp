#include "urgency/node_tree.h"

#include "records/node.h"

#include <vector>

NodeTree::NodeTree(const QList<Node> &nodes)
    : _nodes(nodes)
{
    const QString root = rootKey();
    for (const Node &node : nodes)
        _children[node.parentId.value_or(root)].append(&node);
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
    QList<const Node *> out;
    std::vector<bool> seen(size_t(_nodes.size()));
    collect(id, seen, out);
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

void NodeTree::collect(const QString &id, std::vector<bool> &seen, QList<const Node *> &out) const
{
    const qsizetype first = out.size();
    for (const Node *child : children(id)) {
        const auto index = size_t(child - _nodes.constData());
        if (seen[index])
            continue;
        seen[index] = true;
        out.append(child);
    }
    const qsizetype last = out.size();
    for (qsizetype i = first; i < last; ++i)
        collect(out[i]->id, seen, out);
}
