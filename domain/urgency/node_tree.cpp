#include "urgency/node_tree.h"

#include "records/node.h"

#include <QSet>

#include <vector>

NodeTree::NodeTree(const QList<Node> &nodes)
{
    QList<const Node *> held;
    held.reserve(nodes.size());
    for (const Node &node : nodes)
        held.append(&node);
    build(held);
}

NodeTree::NodeTree(const QList<const Node *> &nodes)
{
    build(nodes);
}

void NodeTree::build(const QList<const Node *> &nodes)
{
    static const QString root = rootKey();
    // A parent is the first node of its id, as a lookup by id finds it.
    QHash<QString, qsizetype> at;
    at.reserve(nodes.size());
    for (qsizetype i = nodes.size() - 1; i >= 0; --i)
        at.insert(nodes.at(i)->id, i);
    const auto parentOf = [&](qsizetype i) -> qsizetype {
        const auto &parent = nodes.at(i)->parentId;
        return parent ? at.value(*parent, -1) : -1;
    };
    // Each chain is walked up once: a walk ends at a root, at a node an earlier walk settled,
    // or on its own path, which is a loop.
    enum : char { Unseen, OnPath, Settled };
    std::vector<char> state(size_t(nodes.size()), Unseen);
    QList<qsizetype> path;
    for (qsizetype start = 0; start < nodes.size(); ++start) {
        path.clear();
        qsizetype v = start;
        while (v >= 0 && state[size_t(v)] == Unseen) {
            state[size_t(v)] = OnPath;
            path.append(v);
            v = parentOf(v);
        }
        if (v >= 0 && state[size_t(v)] == OnPath) {
            const Node *smallest = nodes.at(v);
            for (qsizetype k = path.indexOf(v); k < path.size(); ++k)
                if (nodes.at(path.at(k))->id < smallest->id)
                    smallest = nodes.at(path.at(k));
            _cut.insert(smallest);
        }
        for (const qsizetype p : std::as_const(path))
            state[size_t(p)] = Settled;
    }
    for (const Node *node : nodes)
        _children[_cut.contains(node) ? root : node->parentId.value_or(root)].append(node);
}

void NodeTree::replace(const Node *old, const Node *now)
{
    static const QString root = rootKey();
    const bool cut = _cut.remove(old);
    if (cut)
        _cut.insert(now);
    QList<const Node *> &siblings = _children[cut ? root : now->parentId.value_or(root)];
    const qsizetype at = siblings.indexOf(old);
    if (at >= 0)
        siblings[at] = now;
}

void NodeTree::append(const Node *now)
{
    _children[now->parentId.value_or(rootKey())].append(now);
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
    // The visited set ends loops the cut cannot see (repeated ids). Walked with a stack of its
    // own, so a chain of any depth cannot exhaust the thread's.
    QList<const Node *> out;
    QSet<const Node *> seen;
    struct Pending
    {
        qsizetype next;
        qsizetype end;
    };
    QList<Pending> stack;
    const auto addChildren = [&](const QString &parent) {
        const qsizetype first = out.size();
        for (const Node *child : children(parent)) {
            if (!seen.contains(child)) {
                seen.insert(child);
                out.append(child);
            }
        }
        if (out.size() > first)
            stack.append({first, out.size()});
    };
    addChildren(id);
    while (!stack.isEmpty()) {
        Pending &top = stack.last();
        if (top.next == top.end) {
            stack.removeLast();
            continue;
        }
        const QString &below = out.at(top.next++)->id;
        addChildren(below);
    }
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
