#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QUrlQuery>

namespace wexo::server {

// One HTTP request as the handlers see it: the path without its query, the decoded query
// items in order, and headers keyed by lower-case name.
struct ApiRequest
{
    QByteArray method;
    QString path;
    QList<QPair<QString, QString>> query;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
    QHostAddress remote;

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    QString queryValue(const QString &key) const
    {
        for (const auto &item : query)
            if (item.first == key)
                return item.second;
        return {};
    }
    bool hasQuery(const QString &key) const
    {
        for (const auto &item : query)
            if (item.first == key)
                return true;
        return false;
    }
};

} // namespace wexo::server
