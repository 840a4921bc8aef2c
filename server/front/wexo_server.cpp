/*
 * Brings one backend up and down and runs its periodic chores. start opens the core, binds the
 * front, tells the core the resulting address, starts the chores and lets the request workers in
 * last; a step that fails makes it return false at once. The guest sweep and the reminders live on
 * a thread of their own, and calls from other threads reach them through _onPeriodic, which blocks
 * until the work is done. The destructor goes backwards, chores first and then the front, while
 * the core they refer to still exists.
 */
#include "front/wexo_server.h"

#include "chores/guest_sweep.h"
#include "chores/reminder_job.h"
#include "front/hosted_link.h"
#include "front/loopback_front.h"
#include "front/server_core.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QThread>
#include <QTimer>

namespace wexo::server {

namespace {

// The periodic work's own connection to the hosted project's database the options name.
std::unique_ptr<HostedChores> openHostedChores(const ServerOptions &options, QString *error)
{
    HostedLink *link = HostedLink::installed();
    if (!link) {
        *error = QStringLiteral("this program cannot serve beside a hosted project");
        return nullptr;
    }
    return link->chores(options.hosted.conninfo, error);
}

} // namespace

WexoServer::WexoServer(ServerOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{}

WexoServer::~WexoServer()
{
    if (_periodic) {
        // The store connections and timers go on the thread that made them.
        _onPeriodic([this] {
            qDeleteAll(_periodicContext->children());
            // Beside a hosted project the reminders use a connection obtained from the sweep, so
            // they go before it.
            _reminders.reset();
            _sweep.reset();
        });
        _periodic->quit();
        _periodic->wait();
        _periodicContext.reset();
    }
    _front.reset();
}

void WexoServer::_onPeriodic(const std::function<void()> &work)
{
    // A blocking queued call to one's own thread would deadlock, so work already on the periodic
    // thread runs directly. _startPeriodic relies on this when its lambda calls sweepGuests and
    // runReminders.
    if (QThread::currentThread() == _periodic.get())
        work();
    else
        QMetaObject::invokeMethod(_periodicContext.get(), work, Qt::BlockingQueuedConnection);
}

bool WexoServer::_startPeriodic(bool hosted, QString *error)
{
    _periodic = std::make_unique<QThread>();
    _periodic->setObjectName(QStringLiteral("wexo-periodic"));
    _periodicContext = std::make_unique<QObject>();
    _periodicContext->moveToThread(_periodic.get());
    _periodic->start();
    bool opened = false;
    QString message;
    // The locals can be captured by reference because this call waits for the lambda to end. Each
    // early return leaves opened false and the reason in message.
    _onPeriodic([&] {
        _sweep = std::make_unique<GuestSweep>();
        if (hosted) {
            std::unique_ptr<HostedChores> chores = openHostedChores(_core->options(), &message);
            if (!chores)
                return;
            _sweep->openHosted(std::move(chores), _core->options());
        } else if (!_sweep->open(_core->storePath(), _core->writer(), _core->options(), &message)) {
            return;
        }
        if (_core->hasOutbox()) {
            _reminders = std::make_unique<ReminderJob>(_core->options(), _core->outbox());
            if (hosted)
                _reminders->openHosted(*_sweep->hostedConnection());
            else if (!_reminders->open(_core->storePath(), _core->writer(), &message))
                return;
        }
        opened = true;
        // What fell due while the server was down goes before it answers anyone.
        sweepGuests();
        runReminders();
        // Made on the periodic thread as children of the context, the timers fire there and the
        // destructor can delete them there.
        auto *sweepTimer = new QTimer(_periodicContext.get());
        sweepTimer->setInterval(std::chrono::hours(1));
        connect(sweepTimer, &QTimer::timeout, _periodicContext.get(), [this] { sweepGuests(); });
        sweepTimer->start();
        auto *reminderTimer = new QTimer(_periodicContext.get());
        reminderTimer->setInterval(std::chrono::minutes(1));
        connect(reminderTimer, &QTimer::timeout, _periodicContext.get(),
                [this] { runReminders(); });
        reminderTimer->start();
    });
    if (!opened && error)
        *error = message;
    return opened;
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
    _front = _options.front ? _options.front(*_core) : std::make_unique<LoopbackFront>(*_core);
    // The port is known only once the front is bound, and the base URL must be set before a worker
    // is made, so listening comes before both.
    const quint16 port = _front->listen(error);
    if (port == 0)
        return false;
    QString host = _options.address.toString();
    // An IPv6 address contains colons itself; the brackets keep the port apart from it.
    if (_options.address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    _url = QUrl(QStringLiteral("http://%1:%2").arg(host).arg(port));
    _core->setBaseUrl(_url.toString());
    const bool hosted = _options.hosted.enabled();
    if (!_startPeriodic(hosted, error))
        return false;
    // With 16 threads wanted and 10 connections allowed, the reminders leave min(16, 10 - 2) = 8
    // threads, and 9 without them. At least one thread is asked for, however small the allowance.
    int threads = _options.requestThreads();
    // Beside a hosted project every request thread holds a connection to its database, and the
    // sweep and the reminders one more each.
    if (hosted)
        threads =
            std::min(threads, std::max(1, _options.hosted.maxConnections - (_reminders ? 2 : 1)));
    return _front->startWorkers(threads, error);
}

int WexoServer::sweepGuests()
{
    if (!_periodic)
        return 0;
    int swept = 0;
    _onPeriodic([&] { swept = _sweep ? _sweep->run() : 0; });
    return swept;
}

int WexoServer::runReminders()
{
    if (!_periodic)
        return 0;
    int sent = 0;
    // Without an outbox no ReminderJob was made, and the answer is 0.
    _onPeriodic([&] { sent = _reminders ? _reminders->run() : 0; });
    return sent;
}

QString WexoServer::anonKey() const
{
    return _core ? _core->anonKey() : QString();
}

QByteArray WexoServer::startLine() const
{
    // anon_key is empty before start, and also beside a hosted project, where the core makes no
    // such key.
    return QJsonDocument(QJsonObject{{QStringLiteral("url"), _url.toString()},
                                     {QStringLiteral("anon_key"), anonKey()}})
        .toJson(QJsonDocument::Compact);
}

} // namespace wexo::server
