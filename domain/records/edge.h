#pragma once

#include <QJsonObject>
#include <QString>

// A typed, directed relation between two items of one workspace. Stored types: "blocks" (the
// from item blocks the to item) and "related"; an older "depends_on" reads like "blocks".
// No id and no workspace of its own: the writer adds "workspace_id", and a stored edge is
// addressed by workspace, from item, to item and type. No value equality: compare the three
// fields.
class Edge
{
public:
    Edge(const QString &fromNode, const QString &toNode, const QString &type);

    QString fromNode;
    QString toNode;
    QString type;

    // "from_node" and "to_node" must be texts; "type" text or null, null or missing giving
    // "blocks". Throws JsonTypeError otherwise.
    static Edge fromJson(const QJsonObject &row);
    // Exactly "from_node", "to_node" and "type", as held.
    QJsonObject toJson() const;
};
