#include "front/wexo_server.h"

#include "front/guest_sweep.h"
#include "front/http_front.h"
#include "front/reminder_job.h"
#include "front/server_core.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QThread>

namespace wexo::server {

WexoServer::WexoServer(ServerOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{}

WexoServer::~WexoServer()
{
    _sweepTimer.stop();
    _reminderTimer.stop();
    _reminders.reset();
    _http.reset();
}

bool WexoServer::start(QString *error)
{
    // A named authority that cannot be read would only show later, as untrusted servers.
    const QString &authority = _options.outbound.trustedCaFile;
    if (!authority.isEmpty() && QSslCertificate::fromPath(authority, QSsl::Pem).isEmpty()) {
        if (error)
            *error = QStringLiteral("the trusted authority file %1 holds no readable PEM "
                                    "certificate")
                         .arg(authority);
        return false;
    }
    _core = std::make_unique<ServerCore>(_options);
    if (!_core->open(error))
        return false;
    _http = std::make_unique<HttpFront>(*_core);
    const quint16 port = _http->listen(error);
    if (port == 0)
        return false;
    QString host = _options.address.toString();
    if (_options.address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    _url = QUrl(QStringLiteral("http://%1:%2").arg(host).arg(port));
    _core->setBaseUrl(_url.toString());
    const bool hosted = _options.hosted.enabled();
    _sweep = std::make_unique<GuestSweep>();
    if (hosted ? !_sweep->openHosted(_core->options(), error)
               : !_sweep->open(_core->storePath(), _core->writer(), _core->options(), error))
        return false;
    sweepGuests();
    _sweepTimer.setInterval(std::chrono::hours(1));
    connect(&_sweepTimer, &QTimer::timeout, this, &WexoServer::sweepGuests);
    _sweepTimer.start();
    if (_core->hasOutbox()) {
        _reminders = std::make_unique<ReminderJob>(_core->options(), _core->outbox());
        if (hosted)
            _reminders->openHosted(*_sweep->hostedConnection());
        else if (!_reminders->open(_core->storePath(), _core->writer(), error))
            return false;
    }
    runReminders();
    _reminderTimer.setInterval(std::chrono::minutes(1));
    connect(&_reminderTimer, &QTimer::timeout, this, &WexoServer::runReminders);
    _reminderTimer.start();
    int threads =
        _options.threads > 0 ? _options.threads : std::max(2, QThread::idealThreadCount());
    // Beside a hosted project every request thread holds a connection to its database, and the
    // sweep and the reminders one more each.
    if (hosted)
        threads =
            std::min(threads, std::max(1, _options.hosted.maxConnections - (_reminders ? 2 : 1)));
    return _http->startWorkers(threads, error);
}

int WexoServer::sweepGuests()
{
    return _sweep ? _sweep->run() : 0;
}

int WexoServer::runReminders()
{
    return _reminders ? _reminders->run() : 0;
}

QString WexoServer::anonKey() const
{
    return _core ? _core->anonKey() : QString();
}

QByteArray WexoServer::startLine() const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("url"), _url.toString()},
                                     {QStringLiteral("anon_key"), anonKey()}})
        .toJson(QJsonDocument::Compact);
}

} // namespace wexo::server
