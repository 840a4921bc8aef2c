#pragma once

// Radicale, the CalDAV server, as an unprivileged child process on a free loopback port over
// TLS, with plain-text logins and a calendar seeded from files.

#include "child_server.h"
#include "free_port.h"
#include "tls_certificate.h"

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
        child_server::write(
            calendar + QStringLiteral("/.Radicale.props"),
            R"({"C:supported-calendar-component-set": "VEVENT", "D:displayname": "Work", "tag": "VCALENDAR"})");
        for (const Item &item : items)
            child_server::write(calendar + QLatin1Char('/') + item.name, item.data);
        child_server::write(_dir.filePath(QStringLiteral("users")),
                            (user + QLatin1Char(':') + password).toUtf8());
        const QString config =
            QStringLiteral("[server]\nhosts = 127.0.0.1:%1\nssl = True\n"
                           "certificate = %2\nkey = %3\n"
                           "[auth]\ntype = htpasswd\nhtpasswd_filename = %4\n"
                           "htpasswd_encryption = plain\ndelay = 0\n"
                           "[rights]\ntype = owner_only\n"
                           "[storage]\nfilesystem_folder = %5\n"
                           "[logging]\nlevel = info\n")
                .arg(_port)
                .arg(tls.certPath(), tls.keyPath(), _dir.filePath(QStringLiteral("users")),
                     _dir.filePath(QStringLiteral("collections")));
        child_server::write(_dir.filePath(QStringLiteral("config")), config.toUtf8());
        // Debian's program, with Debian's Python, whatever python3 the PATH finds first.
        child_server::start(_process, QStringLiteral("/usr/bin/radicale"),
                            {QStringLiteral("--config"), _dir.filePath(QStringLiteral("config"))},
                            "Listening on");
    }

    ~RadicaleServer() { child_server::stop(_process); }

    quint16 port() const { return _port; }
    QString url(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("https://localhost:%1%2").arg(_port).arg(path);
    }

private:
    QTemporaryDir _dir;
    quint16 _port;
    QProcess _process;
};

} // namespace test_support
