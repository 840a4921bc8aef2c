#pragma once

// Board records for tests, made from and shown as plain texts.

#include "records/edge.h"
#include "records/node.h"

#include <QList>
#include <QStringList>

namespace test_support {

inline Node item(const char *id, const char *parent = nullptr, const char *kind = "task",
                 const char *status = "open")
{
    Node node(QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(kind));
    if (parent)
        node.parentId = QString::fromLatin1(parent);
    node.status = QString::fromLatin1(status);
    return node;
}

// "from>to:type" of each relation, sorted.
inline QStringList relationTexts(const QList<Edge> &edges)
{
    QStringList texts;
    for (const Edge &edge : edges)
        texts.append(edge.fromNode + u'>' + edge.toNode + u':' + edge.type);
    texts.sort();
    return texts;
}

} // namespace test_support
