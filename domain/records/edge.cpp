/*
 * Carries an edge between its three fields and JSON without checking the type against a list, so
 * an unfamiliar type survives a read and a write unchanged.
 */
#include "records/edge.h"

#include "json/json_read.h"

Edge::Edge(const QString &fromNode, const QString &toNode, const QString &type)
    : fromNode(fromNode)
    , toNode(toNode)
    , type(type)
{}

Edge Edge::fromJson(const QJsonObject &row)
{
    // The default type applies only to a missing or null key.
    return Edge(json_read::requiredText(row, QLatin1String("from_node")),
                json_read::requiredText(row, QLatin1String("to_node")),
                json_read::text(row, QLatin1String("type")).value_or(QStringLiteral("blocks")));
}

QJsonObject Edge::toJson() const
{
    return {{QStringLiteral("from_node"), fromNode},
            {QStringLiteral("to_node"), toNode},
            {QStringLiteral("type"), type}};
}
