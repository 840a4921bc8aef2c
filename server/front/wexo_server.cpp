#include "front/wexo_server.h"

#include "front/server_core.h"
#include "front/wexo_http_server.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace wexo::server {

WexoServer::WexoServer(ServerOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{}

WexoServer::~WexoServer()
{
    delete _http;
    _http = nullptr;
}

bool WexoServer::start(QString *error)
{
    _core = std::make_unique<ServerCore>(_options);
    if (!_core->open(error))
        return false;
    _http = new WexoHttpServer(*_core);
    const quint16 port = _http->listen(_options.address, _options.port);
    if (port == 0) {
        *error = QStringLiteral("cannot listen on %1:%2")
                     .arg(_options.address.toString())
                     .arg(_options.port);
        return false;
    }
    QString host = _options.address.toString();
    if (_options.address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    _url = QUrl(QStringLiteral("http://%1:%2").arg(host).arg(port));
    _core->setBaseUrl(_url.toString());
    return true;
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
