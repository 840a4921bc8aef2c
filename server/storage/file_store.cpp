/*
 * Keeps each object as a metadata row in storage_objects and a file under storage/bucket/name in
 * the data directory. Names pass checkedPath() on their way to the disk through diskPath(). find()
 * and list() work from the rows alone and read() from the disk alone, so writes and removals have
 * to change both. Folders have no rows: they exist only as prefixes of object names. No
 * transaction is opened here, and put() runs its SQL before it writes the file, so a caller that
 * needs the row undone after a failed write must provide one.
 */
#include "storage/file_store.h"

#include "api/api_error.h"
#include "sql/database.h"
#include "sql/value_codec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUuid>

namespace wexo::server {

namespace {

ApiError badPath(const QString &why)
{
    return ApiError::rest(400, QStringLiteral("InvalidKey"),
                          QStringLiteral("Invalid key: %1").arg(why));
}

// LIKE pattern for "everything below the folder", with the folder's own wildcards escaped.
QString below(const QString &folder)
{
    QString escaped = folder;
    // Backslashes go first, or the ones added before % and _ would be doubled in turn. Folder a_b
    // gives a\_b/%, which matches a_b/x but not axb/x; queries using the pattern must say ESCAPE
    // '\'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QStringLiteral("/%");
}

// Whether the folder holds no file at any depth, only (empty) folders.
bool holdsNoFile(const QString &path)
{
    // Hidden and system entries count as files too. Without these flags a folder holding only a
    // dot-file would look empty, and put() would delete it.
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    return !files.hasNext();
}

} // namespace

FileStore::FileStore(Database &db, const QString &dataDir)
    : _db(db)
    , _dataDir(dataDir)
{}

bool FileStore::isBucket(const QString &bucket)
{
    return bucket == QLatin1String("avatars") || bucket == QLatin1String("node-files") ||
           bucket == publicBucket;
}

QString FileStore::checkedPath(const QString &path)
{
    if (path.isEmpty())
        throw badPath(QStringLiteral("empty path"));
    if (path.size() > 1024)
        throw badPath(QStringLiteral("path longer than 1024 characters"));
    if (path.startsWith(QLatin1Char('/')))
        throw badPath(QStringLiteral("absolute path"));
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        // The split keeps empty parts, so this catches both a//b and a trailing slash: a/ splits
        // into a and an empty segment.
        if (segment.isEmpty())
            throw badPath(QStringLiteral("empty path segment"));
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            throw badPath(QStringLiteral("relative path segment"));
        // File systems commonly limit a name in bytes, not characters: 100 characters of three
        // UTF-8 bytes each make 300 bytes and are refused.
        if (segment.toUtf8().size() > 255)
            throw badPath(QStringLiteral("path segment longer than 255 bytes"));
        // The backslash is refused because Windows takes it as a separator, which would let one
        // segment name several folders.
        for (const QChar c : segment)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\'))
                throw badPath(QStringLiteral("control character or backslash"));
    }
    return path;
}

QString FileStore::folderOf(const QString &path)
{
    // For ws/img/a.png this is ws; a path without a slash is returned whole.
    return path.section(QLatin1Char('/'), 0, 0);
}

QString FileStore::root() const
{
    // The path is cleaned because diskPath() compares it as a text prefix with another cleaned
    // path; a leftover .. or doubled slash here would make valid names fail that test.
    return QDir::cleanPath(QDir(_dataDir).absoluteFilePath(QStringLiteral("storage")));
}

QString FileStore::diskPath(const QString &bucket, const QString &name) const
{
    // The bucket goes into the path without a check of its own outside debug builds, so callers
    // must settle it with isBucket() beforehand.
    Q_ASSERT(isBucket(bucket));
    const QString path =
        QDir::cleanPath(root() + QLatin1Char('/') + bucket + QLatin1Char('/') + checkedPath(name));
    // Checked segments cannot climb out; this only states it once more.
    if (!path.startsWith(root() + QLatin1Char('/') + bucket + QLatin1Char('/')))
        throw badPath(QStringLiteral("outside the storage folder"));
    return path;
}

QString FileStore::put(const QString &bucket, const QString &name, const QByteArray &bytes,
                       const QString &mimetype, const QString &cacheControl, const QString &ownerId,
                       bool overwrite, const QDateTime &now)
{
    // Resolving the path first makes an invalid name throw before any query runs or any row
    // changes.
    const QString file = diskPath(bucket, name);
    // An object is a file on disk: it cannot also be a folder of other objects.
    if (!name.contains(QLatin1Char('/')))
        throw badPath(QStringLiteral("an object lies in a folder"));
    const QStringList segments = name.split(QLatin1Char('/'));
    // Each proper prefix is tested: for a/b/c these are a and a/b. The full name is looked up
    // further down, where overwrite decides.
    for (qsizetype n = 1; n < segments.size(); ++n) {
        if (find(bucket, segments.mid(0, n).join(QLatin1Char('/'))))
            throw ApiError::rest(409, QStringLiteral("Duplicate"),
                                 QStringLiteral("An object of that name holds the folder"));
    }
    // The opposite clash: an object below this name means the name is already a folder. One hit is
    // enough, hence LIMIT 1.
    if (_db.scalar(QStringLiteral("SELECT 1 FROM storage_objects WHERE bucket = ? AND name LIKE ? "
                                  "ESCAPE '\\' LIMIT 1"),
                   {bucket, below(name)})
            .isValid())
        throw ApiError::rest(409, QStringLiteral("Duplicate"),
                             QStringLiteral("A folder of that name exists"));
    const std::optional<Object> existing = find(bucket, name);
    if (existing && !overwrite)
        throw ApiError::rest(409, QStringLiteral("Duplicate"),
                             QStringLiteral("The resource already exists"));
    const QString stamp = value_codec::timestampText(now);
    // Overwriting keeps the id, and the update leaves created_at alone, so whoever holds the id
    // still reaches the object. Size, type, cache control, owner and updated_at are replaced.
    const QString id = existing ? existing->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (existing)
        _db.exec(
            QStringLiteral("UPDATE storage_objects SET size = ?, mimetype = ?, cache_control = ?,"
                           " owner_id = ?, updated_at = ? WHERE bucket = ? AND name = ?"),
            {bytes.size(), mimetype, cacheControl, ownerId, stamp, bucket, name});
    else
        _db.exec(QStringLiteral("INSERT INTO storage_objects (id, bucket, name, owner_id, size, "
                                "mimetype, cache_control, created_at, updated_at) VALUES "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, bucket, name, ownerId, bytes.size(), mimetype, cacheControl, stamp, stamp});

    // No object lies below the name (refused above), so a folder in its place is one earlier
    // versions left empty when its last object went.
    if (QFileInfo(file).isDir() && holdsNoFile(file))
        QDir(file).removeRecursively();
    if (!QDir().mkpath(QFileInfo(file).path()))
        throw ApiError::rest(500, QStringLiteral("InternalError"),
                             QStringLiteral("cannot store the object"));
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed or
    // short write leaves the previous bytes untouched.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw ApiError::rest(500, QStringLiteral("InternalError"),
                             QStringLiteral("cannot store the object"));
    return id;
}

std::optional<FileStore::Object> FileStore::find(const QString &bucket, const QString &name)
{
    // The column order is that of Object's fields, which are filled by position below; changing
    // one means changing the other.
    QSqlQuery q = _db.exec(QStringLiteral("SELECT id, name, size, mimetype, cache_control, "
                                          "created_at, updated_at FROM storage_objects WHERE "
                                          "bucket = ? AND name = ?"),
                           {bucket, name});
    if (!q.next())
        return std::nullopt;
    return Object{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(),
                  q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                  q.value(6).toString()};
}

QByteArray FileStore::read(const QString &bucket, const QString &name) const
{
    // The table is not consulted: a missing file answers 404 even if a row exists, while an
    // invalid name throws 400 from diskPath(). The whole file is loaded into memory.
    QFile file(diskPath(bucket, name));
    if (!file.open(QIODevice::ReadOnly))
        throw ApiError::rest(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    return file.readAll();
}

QStringList FileStore::remove(const QString &bucket, const QStringList &names)
{
    QStringList removed;
    for (const QString &name : names) {
        // A name without a row is skipped and never touches the disk. A name given twice is
        // reported once, since its row is gone by the second round.
        if (!find(bucket, name))
            continue;
        // The row goes first, so if the statement throws, the file is still there.
        _db.exec(QStringLiteral("DELETE FROM storage_objects WHERE bucket = ? AND name = ?"),
                 {bucket, name});
        QFile::remove(diskPath(bucket, name));
        removeEmptyFolders(bucket, name);
        removed.append(name);
    }
    return removed;
}

void FileStore::removeEmptyFolders(const QString &bucket, const QString &name)
{
    // A folder goes with its last object: left on disk it would block an object of its name.
    const QString top = root() + QLatin1Char('/') + bucket;
    QString folder = QFileInfo(diskPath(bucket, name)).path();
    while (folder.startsWith(top + QLatin1Char('/')) && QDir().rmdir(folder))
        folder = QFileInfo(folder).path();
}

void FileStore::removeFolder(const QString &bucket, const QString &folder)
{
    // An empty or malformed folder throws here, before the DELETE runs.
    const QString checked = checkedPath(folder);
    // Also an object stored under the folder's own name, as earlier versions allowed.
    _db.exec(QStringLiteral("DELETE FROM storage_objects WHERE bucket = ? AND (name = ? OR name "
                            "LIKE ? ESCAPE '\\')"),
             {bucket, checked, below(checked)});
    const QString path = diskPath(bucket, checked);
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

QList<QJsonObject> FileStore::list(const QString &bucket, const QString &folder,
                                   const QString &search)
{
    const QString checked = checkedPath(folder);
    QSqlQuery q = _db.exec(QStringLiteral("SELECT id, name, size, mimetype, cache_control, "
                                          "created_at, updated_at FROM storage_objects WHERE "
                                          "bucket = ? AND name LIKE ? ESCAPE '\\' ORDER BY name"),
                           {bucket, below(checked)});
    // Keying by entry name folds many objects of one sub-folder into a single entry.
    QMap<QString, QJsonObject> files;
    QMap<QString, QJsonObject> folders;
    while (q.next()) {
        // The extra 1 drops the slash after the folder: listing ws, the name ws/img/a.png leaves
        // img/a.png, whose entry is img.
        const QString rest = q.value(1).toString().mid(checked.size() + 1);
        const QString entry = rest.section(QLatin1Char('/'), 0, 0);
        // The search looks only at the entry directly inside the folder, so a match deeper in a
        // sub-folder does not bring that sub-folder up.
        if (!search.isEmpty() && !entry.startsWith(search, Qt::CaseInsensitive))
            continue;
        // A slash still left means the object lies deeper, so it stands for its sub-folder, whose
        // null id tells it from a file.
        if (rest.contains(QLatin1Char('/'))) {
            folders.insert(entry, QJsonObject{{QStringLiteral("name"), entry},
                                              {QStringLiteral("id"), QJsonValue()},
                                              {QStringLiteral("created_at"), QJsonValue()},
                                              {QStringLiteral("updated_at"), QJsonValue()},
                                              {QStringLiteral("last_accessed_at"), QJsonValue()},
                                              {QStringLiteral("metadata"), QJsonValue()}});
            continue;
        }
        // The query reads no access time, so last_accessed_at repeats updated_at.
        files.insert(
            entry,
            QJsonObject{{QStringLiteral("name"), entry},
                        {QStringLiteral("id"), q.value(0).toString()},
                        {QStringLiteral("created_at"), q.value(5).toString()},
                        {QStringLiteral("updated_at"), q.value(6).toString()},
                        {QStringLiteral("last_accessed_at"), q.value(6).toString()},
                        {QStringLiteral("metadata"),
                         QJsonObject{{QStringLiteral("size"), q.value(2).toLongLong()},
                                     {QStringLiteral("mimetype"), q.value(3).toString()},
                                     {QStringLiteral("cacheControl"), q.value(4).toString()}}}});
    }
    QList<QJsonObject> out = folders.values();
    out.append(files.values());
    // Both maps are sorted by themselves, but joined they put all folders before all files; this
    // sort mixes them by name. The comparison is case-sensitive, so B comes before a.
    std::sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("name")).toString() <
               b.value(QStringLiteral("name")).toString();
    });
    return out;
}

} // namespace wexo::server
