#include "front/local_backend.h"

#include "front/wexo_server.h"

#include <QThread>

namespace wexo::server {

LocalBackend::LocalBackend(ServerOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{}

LocalBackend::~LocalBackend()
{
    stop();
}

ServerOptions LocalBackend::embeddedOptions(const QString &dataDir)
{
    ServerOptions options;
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    options.dataDir = dataDir;
    options.autoConfirm = true;
    return options;
}

bool LocalBackend::start(QString *error)
{
    if (_thread)
        return true;
    _thread = new QThread;
    _thread->setObjectName(QStringLiteral("wexo-local-backend"));
    _context = new QObject;
    _context->moveToThread(_thread);
    _thread->start();
    bool ok = false;
    QString message;
    // The server and everything it owns are made and live on the backend thread.
    QMetaObject::invokeMethod(
        _context,
        [&] {
            _server = new WexoServer(_options);
            ok = _server->start(&message);
            if (ok) {
                _url = _server->url();
                _anonKey = _server->anonKey();
            }
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        if (error)
            *error = message;
        stop();
    }
    return ok;
}

void LocalBackend::stop()
{
    if (!_thread)
        return;
    QMetaObject::invokeMethod(
        _context,
        [this] {
            delete _server;
            _server = nullptr;
            delete _context;
        },
        Qt::BlockingQueuedConnection);
    _context = nullptr;
    _thread->quit();
    _thread->wait();
    delete _thread;
    _thread = nullptr;
}

} // namespace wexo::server
