/*
 * Runs a WexoServer inside the test process and talks to it over HTTP, waiting for each answer.
 * The constructor builds the options and starts the server on a temporary folder. Every request
 * then goes through send(), which adds the keys and returns status, body and headers as plain
 * values. Mails are never fetched over HTTP: they are read from the JSON files in the data
 * folder's outbox, and open() turns a mailed link into the redirect it leads to. signUp() chains
 * these steps. Server and test share one clock value, so moving it needs no waiting.
 */
#include "test_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

#include <sodium.h>

using namespace wexo::server;

TestServer::TestServer(bool autoConfirm, int idleTimeoutSeconds, const OutboundOptions &outbound,
                       const ConnectionOptions &connections,
                       const std::function<void(ServerOptions &)> &configure)
    : _now(std::make_shared<QDateTime>(QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC)))
{
    ServerOptions options;
    options.dataDir = _dir.path();
    options.autoConfirm = autoConfirm;
    options.kdfOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    options.kdfMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    options.maxBodyBytes = 64 * 1024;
    options.idleTimeoutSeconds = idleTimeoutSeconds;
    options.adminEmail = QStringLiteral("admin@example.com");
    // The lambda holds its own reference to the shared clock value, so advance() and setNow()
    // change what the server reads as the time, starting at 9:00 UTC.
    options.clock = [now = _now] { return *now; };
    options.outbound = outbound;
    options.connections = connections;
    // Runs after all the defaults above, so it can override them, but before the server is built,
    // which takes the options once.
    if (configure)
        configure(options);
    _server = std::make_unique<WexoServer>(options);
    QString error;
    if (!_server->start(&error))
        qFatal("test server did not start: %s", qPrintable(error));
}

QJsonObject TestServer::Reply::object() const
{
    return QJsonDocument::fromJson(body).object();
}

QJsonArray TestServer::Reply::array() const
{
    return QJsonDocument::fromJson(body).array();
}

TestServer::Reply TestServer::send(const QByteArray &method, const QString &path,
                                   const QByteArray &body, const QString &token,
                                   const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(QUrl(url() + path));
    // A redirect must come back as it is: open() reads its Location, which may point into an
    // application scheme that HTTP cannot follow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("apikey", anonKey().toLatin1());
    request.setRawHeader("Authorization",
                         "Bearer " + (token.isEmpty() ? anonKey() : token).toLatin1());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // Applied after the defaults, so a caller can replace or drop the API key or the bearer. Only
    // a null value drops a header; an empty one that is not null is handed on as a value.
    for (const auto &[name, value] : headers) {
        if (value.isNull())
            request.setRawHeader(name, QByteArray()); // removes it
        else
            request.setRawHeader(name, value);
    }
    QNetworkReply *reply = _network.sendCustomRequest(request, method, body);
    // The loop is entered only while the reply is unfinished. Had finished() been emitted already,
    // nothing would be left to quit the loop.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Reply out;
    // Without an HTTP answer the attribute is missing and the status becomes 0, which matches no
    // expected code.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        out.headers.insert(name.toLower(), value);
    reply->deleteLater();
    return out;
}

TestServer::Reply TestServer::post(const QString &path, const QJsonValue &body,
                                   const QString &token,
                                   const QList<QPair<QByteArray, QByteArray>> &headers)
{
    // A value that is neither array nor object becomes {}, so the body is not empty and send()
    // marks it as JSON.
    const QByteArray raw = body.isArray()
                               ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    return send("POST", path, raw, token, headers);
}

QString TestServer::open(const QString &link)
{
    // The path is cut off by the length of url(), so a link to another server gives an empty
    // string instead of a wrong request.
    if (!link.startsWith(url()))
        return {};
    const Reply reply = get(link.mid(url().size()));
    return reply.status == 303 ? QString::fromUtf8(reply.header("location")) : QString();
}

QJsonObject TestServer::signUp(const QString &email, const QString &password)
{
    const QString verifier = QStringLiteral("test-server-verifier-0123456789-0123456789");
    const QJsonObject credentials{
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("code_challenge"), pkceChallenge(verifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
    const QJsonObject answer = post(QStringLiteral("/auth/v1/signup"), credentials).object();
    if (answer.contains(QStringLiteral("access_token")))
        return answer;
    // The administrator's address waits for its mailed link even with auto-confirm; the code
    // it leads to gives the session, and makes the password count, to the client that signed up.
    const QUrl back(open(lastMail(email).value(QStringLiteral("link")).toString()));
    return post(QStringLiteral("/auth/v1/token?grant_type=pkce"),
                QJsonObject{{QStringLiteral("auth_code"),
                             QUrlQuery(back.query()).queryItemValue(QStringLiteral("code"))},
                            {QStringLiteral("code_verifier"), verifier}})
        .object();
}

// Lists the mails to one address in file name order. lastMail() takes the last as the newest, so
// the names must sort in sending order. The address is compared exactly, including case; a file
// that is not readable JSON has no "to" and is passed over.
static QFileInfoList mailsTo(const QString &dir, const QString &to)
{
    QFileInfoList found;
    for (const QFileInfo &info :
         QDir(dir + QStringLiteral("/outbox"))
             .entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll())
                                                      .object()
                                                      .value(QStringLiteral("to"))
                                                      .toString() == to)
            found.append(info);
    }
    return found;
}

QJsonObject TestServer::lastMail(const QString &to) const
{
    const QFileInfoList mails = mailsTo(_dir.path(), to);
    if (mails.isEmpty())
        return {};
    QFile file(mails.last().filePath());
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

int TestServer::mailCount(const QString &to) const
{
    return int(mailsTo(_dir.path(), to).size());
}

// The SHA-256 hash has 32 bytes, which base64url turns into 43 characters once the padding is left
// off. The server must derive the same text from the verifier at the exchange.
QString pkceChallenge(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
