#pragma once

// What the tests' own child servers (Radicale, Dovecot) share: fixture files, a start that waits
// for the server to say it is ready, and a stop.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <stdexcept>
#include <string>

namespace test_support::child_server {

inline void write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write a fixture: " + path.toStdString());
}

// Starts the program and waits, on its log rather than a clock, until it prints ready.
inline void start(QProcess &process, const QString &program, const QStringList &args,
                  const QByteArray &ready)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    QByteArray log;
    const QDeadlineTimer deadline(30000);
    while (!log.contains(ready) && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        log += process.readAll();
    }
    if (!log.contains(ready))
        throw std::runtime_error(program.toStdString() + " did not start: " + log.toStdString());
}

inline void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

} // namespace test_support::child_server
