#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <functional>

namespace wexo::server {

class FunctionStore;

// One HTTP answer: status, extra headers and body (JSON unless a handler says otherwise).
struct ApiReply
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    // Work that waits on a remote server: it runs off the request threads, and what it gives
    // back runs on a request thread again, with that thread's store, to make the answer.
    std::function<std::function<ApiReply(FunctionStore &)>()> outbound = {};
    // Whom that work is for: the signed-in user's id; empty for an unknown caller.
    QString outboundCaller = {};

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
