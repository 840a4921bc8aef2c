#pragma once

#include "client/http_response.h"
#include "client/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QString>
#include <QStringList>

class BackendClient;

// The objects of one storage bucket. Every call fails (with a DataApiError's status, code and
// message) when the backend refuses or no answer arrives.
class StorageBucket
{
public:
    StorageBucket(BackendClient &client, QString bucket);

    // Stores the bytes at path; cacheControl in seconds; upsert overwrites an existing object.
    // Gives the object's key ("<bucket>/<path>").
    QCoro::Task<Result<QString>> upload(QString path, QByteArray bytes, QString contentType,
                                        QString cacheControl, bool upsert);
    // A full address that serves the object for expiresIn seconds without a session.
    QCoro::Task<Result<QString>> createSignedUrl(QString path, qint64 expiresIn);
    // Removes the objects; gives the entries the backend removed.
    QCoro::Task<Result<QJsonArray>> remove(QStringList paths);
    // The entries under prefix (a folder), sorted by name.
    QCoro::Task<Result<QJsonArray>> list(QString prefix, int limit = 100, int offset = 0);

    // "/storage/v1/object" followed by the segments, each percent-encoded.
    static QString objectPath(const QString &kind, const QString &bucket, const QString &path);

private:
    static Result<HttpResponse> _checked(Result<HttpResponse> sent);

    BackendClient &_client;
    QString _bucket;
};
