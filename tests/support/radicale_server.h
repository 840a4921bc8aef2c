#pragma once

// Radicale, the CalDAV server, as an unprivileged child process on a free loopback port over
// TLS, with plain-text logins and a calendar seeded from files.

#include "free_port.h"
#include "tls_certificate.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace test_support {

class RadicaleServer
{
public:
    struct Item
    {
        QString name; // file name in the calendar, "x.ics"
        QByteArray data;
    };

    // One user with one event calendar ("calendar") holding items.
    RadicaleServer(const TlsCertificate &tls, const QString &user, const QString &password,
                   const QList<Item> &items)
        : _port(freePort())
    {
        const QString calendar = _dir.filePath(QStringLiteral("collections/collection-root/") +
                                               user + QStringLiteral("/calendar"));
        QDir().mkpath(calendar);
        write(calendar + QStringLiteral("/.Radicale.props"),
              R"({"C:supported-calendar-component-set": "VEVENT", "D:displayname": "Work", "tag": "VCALENDAR"})");
        for (const Item &item : items)
            write(calendar + QLatin1Char('/') + item.name, item.data);
        write(_dir.filePath(QStringLiteral("users")), (user + QLatin1Char(':') + password).toUtf8());
        const QString config = QStringLiteral("[server]\nhosts = 127.0.0.1:%1\nssl = True\n"
                                              "certificate = %2\nkey = %3\n"
                                              "[auth]\ntype = htpasswd\nhtpasswd_filename = %4\n"
                                              "htpasswd_encryption = plain\ndelay = 0\n"
                                              "[rights]\ntype = owner_only\n"
                                              "[storage]\nfilesystem_folder = %5\n"
                                              "[logging]\nlevel = info\n")
                                   .arg(_port)
                                   .arg(tls.certPath(), tls.keyPath(),
                                        _dir.filePath(QStringLiteral("users")),
                                        _dir.filePath(QStringLiteral("collections")));
        write(_dir.filePath(QStringLiteral("config")), config.toUtf8());
        _process.setProcessChannelMode(QProcess::MergedChannels);
        // Debian's program, with Debian's Python, whatever python3 the PATH finds first.
        _process.start(QStringLiteral("/usr/bin/radicale"),
                       {QStringLiteral("--config"), _dir.filePath(QStringLiteral("config"))});
        // Ready once it says it listens; its log is the signal, not a sleep.
        QByteArray log;
        const QDeadlineTimer deadline(30000);
        while (!log.contains("Listening on") && !deadline.hasExpired()) {
            if (!_process.waitForReadyRead(int(deadline.remainingTime())))
                break;
            log += _process.readAll();
        }
        if (!log.contains("Listening on"))
            throw std::runtime_error("radicale did not start: " + log.toStdString());
    }

    ~RadicaleServer()
    {
        _process.terminate();
        if (!_process.waitForFinished(5000))
            _process.kill();
        _process.waitForFinished(5000);
    }

    quint16 port() const { return _port; }
    QString url(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("https://localhost:%1%2").arg(_port).arg(path);
    }

private:
    static void write(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            throw std::runtime_error("cannot write a radicale fixture");
    }

    QTemporaryDir _dir;
    quint16 _port;
    QProcess _process;
};

} // namespace test_support
