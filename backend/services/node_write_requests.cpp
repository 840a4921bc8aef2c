#include "services/node_write_requests.h"

#include "client/query_builder.h"

#include <QJsonArray>

namespace node_write_requests {

QCoro::Task<> upsertNode(BackendClient &client, QJsonObject node)
{
    co_await QueryBuilder::from(QStringLiteral("nodes")).upsert(node).execute(client);
}

QCoro::Task<> deleteNode(BackendClient &client, QString id)
{
    co_await QueryBuilder::from(QStringLiteral("nodes"))
        .remove()
        .eq(QStringLiteral("id"), id)
        .execute(client);
}

QCoro::Task<> deleteNodes(BackendClient &client, QStringList ids)
{
    for (qsizetype start = 0; start < ids.size(); start += deleteSliceSize) {
        const QJsonArray slice = QJsonArray::fromStringList(ids.mid(start, deleteSliceSize));
        co_await QueryBuilder::from(QStringLiteral("nodes"))
            .remove()
            .in(QStringLiteral("id"), slice)
            .execute(client);
    }
}

QCoro::Task<> deleteNodeComment(BackendClient &client, QString id)
{
    co_await QueryBuilder::from(QStringLiteral("node_comments"))
        .remove()
        .eq(QStringLiteral("id"), id)
        .execute(client);
}

} // namespace node_write_requests
