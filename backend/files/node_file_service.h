#pragma once

#include "client/result.h"
#include "files/picked_attachment.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BackendClient;

// The files of the board in the storage bucket "node-files": file nodes and note pictures. Each
// upload gets a path of its own, "<workspace id>/<node id>/<storage name>", and is never
// overwritten. Signed addresses are valid for an hour and handed out again for 55 minutes, so a
// handed-out address has at least five minutes left; concurrent requests for one path share one
// signing request. Times come from the domain clock. UI thread only.
class NodeFileService
{
public:
    static constexpr const char *bucketName = "node-files";
    static constexpr qint64 signedUrlLifetimeSecs = 3600;
    static constexpr qint64 reuseWindowSecs = 3300;

    // The program's file service (Backend::instance()->files()); nothing in the backend calls it.
    static NodeFileService &instance();

    explicit NodeFileService(BackendClient &client);

    // Uploads the bytes and gives the new object's path. The content type is the attachment's
    // when it holds more than blanks, else the one its name implies. A failure (an existing
    // object at the path is refused) reaches the caller unlogged.
    QCoro::Task<Result<QString>> upload(PickedAttachment attachment, QString nodeId,
                                        QString workspaceId);
    // A signed address of the (trimmed) path, or nothing for a blank path or a failed signing
    // (which writes one debug line and caches nothing). Never throws.
    QCoro::Task<std::optional<QString>> signedUrl(QString path);
    // The address at hand while it is in its reuse window (also at its very last instant).
    std::optional<QString> cachedSignedUrl(const QString &path) const;
    // Forgets the addresses of the paths and removes the objects in one request; blank paths are
    // left out. A failure writes one debug line and is dropped. Never throws.
    QCoro::Task<> remove(QStringList paths);

private:
    QFuture<std::optional<QString>> _startSigning(const QString &path);
    QCoro::Task<> _sign(QString path, std::shared_ptr<QPromise<std::optional<QString>>> promise);

    BackendClient &_client;
    QHash<QString, QString> _signedUrls;
    QHash<QString, QDateTime> _expiry;
    QHash<QString, QFuture<std::optional<QString>>> _inFlight;
};
