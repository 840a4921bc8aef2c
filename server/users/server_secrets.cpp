/*
 * Prepares an owner-only folder and loads the token signing key from it, creating the key on the
 * first run, so that tokens signed before a restart still verify after it.
 */
#include "users/server_secrets.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

namespace wexo::server {

bool ServerSecrets::open(const QString &dataDir, QString *error)
{
    const QString dir = QDir(dataDir).filePath(QStringLiteral("secrets"));
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    // Repeated on every start, because mkpath() also succeeds for a folder that already exists
    // with wider permissions.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    _jwtKey = loadOrCreate(QDir(dir).filePath(QStringLiteral("jwt_signing_key")), 64, error);
    return !_jwtKey.isEmpty();
}

QByteArray ServerSecrets::loadOrCreate(const QString &path, int bytes, QString *error)
{
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(path);
            return {};
        }
        const QByteArray key = QByteArray::fromHex(file.readAll().trimmed());
        // A short or undecodable key is an error and is not replaced, so the existing file stays
        // as it is.
        if (key.size() < 32)
            *error = QStringLiteral("%1 holds no usable key").arg(path);
        return key.size() < 32 ? QByteArray() : key;
    }
    // The flush() below belongs to the check: write() may only fill a buffer, and a key that never
    // reached the file would be lost at the next start.
    QByteArray key(bytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    // Created with owner-only permissions from the start, never readable by others.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(key.toHex() + '\n') < 0 || !file.flush()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return {};
    }
    return key;
}

} // namespace wexo::server
