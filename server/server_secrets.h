#pragma once

#include <QByteArray>
#include <QString>

// The server's secrets, each in an owner-only file under <data>/secrets, made on first start.
class ServerSecrets
{
public:
    // Loads or creates the secrets; false with a message when the folder cannot be used.
    bool open(const QString &dataDir, QString *error);

    const QByteArray &jwtKey() const { return _jwtKey; }

private:
    static QByteArray loadOrCreate(const QString &path, int bytes, QString *error);

    QByteArray _jwtKey;
};
