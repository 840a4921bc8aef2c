#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wexo::server {

class Database;

// Stored files: the bytes under <data>/storage/<bucket>/<path>, their metadata in the store.
// Paths are checked segment by segment before they touch the disk, so nothing outside the
// storage folder can be named. Who may reach which folder is StorageApi's business.
class FileStore
{
public:
    static constexpr qint64 maxObjectBytes = 10485760;

    struct Object
    {
        QString id;
        QString name;
        qint64 size = 0;
        QString mimetype;
        QString cacheControl;
        QString createdAt;
        QString updatedAt;
    };

    FileStore(Database &db, const QString &dataDir);

    // Announcement images: anyone may read them by address; only the administrator's console
    // writes them.
    static inline const QString publicBucket = QStringLiteral("announcement-images");

    static bool isBucket(const QString &bucket);
    // The path unchanged when it is a relative path of plain segments; otherwise throws
    // ApiError 400 (empty, absolute, "." or "..", empty segments, backslashes, control
    // characters, overlong).
    static QString checkedPath(const QString &path);
    // The first segment: the user or workspace a path belongs to.
    static QString folderOf(const QString &path);

    // Writes the object; refuses an existing one unless `overwrite`. Answers the object's id.
    QString put(const QString &bucket, const QString &name, const QByteArray &bytes,
                const QString &mimetype, const QString &cacheControl, const QString &ownerId,
                bool overwrite, const QDateTime &now);
    std::optional<Object> find(const QString &bucket, const QString &name);
    QByteArray read(const QString &bucket, const QString &name) const;
    // Removes the objects that exist; answers their names.
    QStringList remove(const QString &bucket, const QStringList &names);
    // Removes every object below the folder.
    void removeFolder(const QString &bucket, const QString &folder);
    // The entries directly inside the folder, named relative to it and sorted by name: its
    // objects and its sub-folders (entries with a null id). `search` keeps names beginning
    // with it, in any case.
    QList<QJsonObject> list(const QString &bucket, const QString &folder, const QString &search);

private:
    QString diskPath(const QString &bucket, const QString &name) const;
    // Removes the folders above the object's place that are left empty, up to the bucket.
    void removeEmptyFolders(const QString &bucket, const QString &name);
    QString root() const;

    Database &_db;
    QString _dataDir;
};

} // namespace wexo::server
