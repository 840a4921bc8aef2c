#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>

namespace wexo::server {

// One HTTP answer: status, extra headers and body (JSON unless a handler says otherwise).
struct ApiReply
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";

    static ApiReply json(int status, const QJsonObject &object)
    {
        return ApiReply{status, {}, QJsonDocument(object).toJson(QJsonDocument::Compact)};
    }
    static ApiReply json(int status, const QJsonArray &array)
    {
        return ApiReply{status, {}, QJsonDocument(array).toJson(QJsonDocument::Compact)};
    }
    static ApiReply empty(int status) { return ApiReply{status, {}, {}, {}}; }
};

} // namespace wexo::server
