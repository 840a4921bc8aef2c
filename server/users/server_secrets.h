#pragma once

#include <QByteArray>
#include <QString>

namespace wexo::server {

// The server's secrets, each in an owner-only file under <data>/secrets, made on first start.
class ServerSecrets
{
public:
    // Loads or creates the secrets; false with a message when the folder cannot be used.
    bool open(const QString &dataDir, QString *error);

    const QByteArray &jwtKey() const { return _jwtKey; }

    // The key in the file (hex), or a new random one of `bytes` written there owner-only;
    // empty with a message when neither works.
    static QByteArray loadOrCreate(const QString &path, int bytes, QString *error);

private:
    QByteArray _jwtKey;
};

} // namespace wexo::server
