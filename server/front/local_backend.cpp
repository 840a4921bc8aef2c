#include "front/local_backend.h"

#include "front/wexo_server.h"
#include "log/server_log.h"
#include "outbox/reminder_mail.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace wexo::server {

LocalBackend::LocalBackend(ServerOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{}

LocalBackend::~LocalBackend()
{
    stop();
}

ServerOptions LocalBackend::embeddedOptions(const QString &dataDir, const QString &adminEmail,
                                            const QString &trustedCaFile, const MailOptions &mail)
{
    ServerOptions options;
    options.adminEmail = adminEmail.trimmed().toLower();
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    options.dataDir = dataDir;
    options.autoConfirm = true;
    // It acts for its one local user, whose calendar or mail server may well be on the LAN.
    options.outbound.allowPrivateAddresses = true;
    options.outbound.trustedCaFile = trustedCaFile;
    options.mail = mail;
    // One user's requests: two threads answered a start of 1,000 or 10,000 nodes as fast as
    // four, and each thread's connection holds the store's schema and a cache (about 0.5 MB a
    // thread); the system's file cache holds the store anyway.
    options.threads = 2;
    options.cacheKiB = 128;
    // Its one user reads the board at a start or a reload, seldom twice within the minute:
    // texts kept for the next read would sit in the program's memory.
    options.boardTextKiB = 0;
    // Its one client sends short heads (ids go in slices of 80), and each connection the
    // client keeps open holds this much for as long as it stays open.
    options.connectionKiB = 64;
    return options;
}

bool LocalBackend::start(QString *error)
{
    if (_server)
        return true;
    _options.onReminder = [this](const ReminderNotice &notice) {
        QMetaObject::invokeMethod(
            this, [this, notice] { emit reminderDue(notice.nodeId, notice.title, notice.text); },
            Qt::QueuedConnection);
    };
    // Links it mails (confirmation, recovery) name its port: it keeps the last one it had, so
    // that they still lead here after the next start, and takes another only when that one is
    // taken.
    const QString portFile = QDir(_options.dataDir).filePath(QStringLiteral("port"));
    const bool anyPort = _options.port == 0;
    ServerOptions options = _options;
    if (anyPort) {
        QFile last(portFile);
        bool ok = false;
        const uint port = last.open(QIODevice::ReadOnly) ? last.readAll().trimmed().toUInt(&ok) : 0;
        if (ok && port > 0 && port <= 65535)
            options.preferredPort = quint16(port);
    }
    auto server = std::make_unique<WexoServer>(options);
    QString message;
    if (!server->start(&message)) {
        if (error)
            *error = message;
        return false;
    }
    if (options.preferredPort != 0 && server->url().port() != options.preferredPort)
        qCWarning(lcServerAccounts).noquote()
            << "the embedded backend's last port" << options.preferredPort
            << "is taken; links mailed before this start no longer lead here";
    if (anyPort) {
        QSaveFile file(portFile);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::number(server->url().port())) < 0 || !file.commit())
            qCWarning(lcServerAccounts).noquote()
                << "the embedded backend's port could not be kept in" << portFile;
    }
    _url = server->url();
    _anonKey = server->anonKey();
    _server = std::move(server);
    return true;
}

int LocalBackend::runReminders()
{
    return _server ? _server->runReminders() : 0;
}

void LocalBackend::stop()
{
    _server.reset();
}

} // namespace wexo::server
