#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <cstdio>

// Starts a wexo-server program as a child on the given data folder, confirming sign-ups at once,
// and reads the line it announces itself with (its url and anon_key). Empty, after a message on
// stderr, when it does not start.
inline QJsonObject startServerProcess(QProcess &server, const QString &program,
                                      const QString &dataDir)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(program, {QStringLiteral("--data"), dataDir, QStringLiteral("--auto-confirm")});
    while (server.waitForReadyRead(10000) && !server.canReadLine()) {
    }
    const QJsonObject start = QJsonDocument::fromJson(server.readLine()).object();
    if (start.isEmpty())
        std::fprintf(stderr, "wexo-server did not start\n");
    return start;
}
