// Reading a workspace of 10,000 nodes through the view node_scores in pages of 1,000, as a
// client reload does: once freshly filled (the board is scored whole), once after one node was
// edited (only what the edit can change is scored again) and once more unchanged.

#include "front/wexo_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <cstdio>

using namespace wexo::server;

namespace {

QNetworkAccessManager *network;
QString base;
QByteArray anonKey;
QByteArray token;

QJsonDocument call(const QByteArray &method, const QString &path, const QJsonDocument &body = {})
{
    QNetworkRequest request(QUrl(base + path));
    request.setRawHeader("apikey", anonKey);
    request.setRawHeader("Authorization", "Bearer " + (token.isEmpty() ? anonKey : token));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = network->sendCustomRequest(
        request, method, body.isNull() ? QByteArray() : body.toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    return answer;
}

// Pages of 1,000 until a short page, as the client's loadNodes reads them.
qsizetype readAll(const QString &workspace)
{
    qsizetype total = 0;
    for (int offset = 0;; offset += 1000) {
        const QJsonArray page =
            call("GET",
                 QStringLiteral("/rest/v1/node_scores?workspace_id=eq.%1&order=sort_order.asc,"
                                "created_at.asc&offset=%2&limit=1000")
                     .arg(workspace)
                     .arg(offset))
                .array();
        total += page.size();
        if (page.size() < 1000)
            return total;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ServerOptions options;
    options.dataDir = dir.path();
    options.autoConfirm = true;
    options.kdfOpsLimit = 1;
    options.kdfMemLimit = 8192;
    options.maxBodyBytes = 4 * 1024 * 1024;
    WexoServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QNetworkAccessManager manager;
    network = &manager;
    base = server.url().toString();
    anonKey = server.anonKey().toLatin1();
    token = call("POST", QStringLiteral("/auth/v1/signup"),
                 QJsonDocument(
                     QJsonObject{{QStringLiteral("email"), QStringLiteral("bench@example.com")},
                                 {QStringLiteral("password"), QStringLiteral("bench-pw-1")}}))
                .object()
                .value(QStringLiteral("access_token"))
                .toString()
                .toLatin1();
    call("POST", QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"),
         QJsonDocument(QJsonObject()));
    const QString workspace =
        call("GET", QStringLiteral("/rest/v1/workspace_members?select=workspace_id"))
            .array()
            .first()
            .toObject()
            .value(QStringLiteral("workspace_id"))
            .toString();

    // 300 containers with 32 children each and 400 loose tasks, due over the coming weeks.
    for (int batch = 0; batch < 10; ++batch) {
        QJsonArray rows;
        for (int i = batch * 1000; i < (batch + 1) * 1000; ++i) {
            const bool container = i < 300;
            const QString parent =
                container || i >= 9900 ? QString() : QStringLiteral("node-%1").arg(i % 300);
            rows.append(QJsonObject{
                {QStringLiteral("id"), QStringLiteral("node-%1").arg(i)},
                {QStringLiteral("workspace_id"), workspace},
                {QStringLiteral("title"), QStringLiteral("Task %1").arg(i)},
                {QStringLiteral("kind"), QStringLiteral("task")},
                {QStringLiteral("status"),
                 i % 7 == 0 ? QStringLiteral("done") : QStringLiteral("open")},
                {QStringLiteral("parent_id"), parent.isEmpty() ? QJsonValue() : QJsonValue(parent)},
                {QStringLiteral("stars"), i % 4},
                {QStringLiteral("estimate_min"), 5 + i % 120},
                {QStringLiteral("due_date"),
                 QDateTime(QDate(2025, 3, 1).addDays(i % 60), QTime(9, 0), Qt::UTC)
                     .toString(Qt::ISODate)},
                {QStringLiteral("sort_order"), double(i)}});
        }
        const QJsonDocument refused =
            call("POST", QStringLiteral("/rest/v1/nodes"), QJsonDocument(rows));
        if (!refused.isNull()) {
            std::fprintf(stderr, "insert refused: %s\n", refused.toJson().constData());
            return 1;
        }
    }

    QElapsedTimer timer;
    timer.start();
    const qsizetype cold = readAll(workspace);
    const qint64 coldMs = timer.elapsed();
    // A child's estimate: its container's score and estimates change with it.
    call("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.node-1234"),
         QJsonDocument(QJsonObject{{QStringLiteral("estimate_min"), 240}}));
    timer.restart();
    const qsizetype edited = readAll(workspace);
    const qint64 editedMs = timer.restart();
    const qsizetype warm = readAll(workspace);
    const qint64 warmMs = timer.elapsed();
    std::printf("node_scores, %lld nodes in pages of 1,000: %lld ms freshly filled, %lld ms after "
                "one edit, %lld ms unchanged\n",
                static_cast<long long>(cold), static_cast<long long>(coldMs),
                static_cast<long long>(editedMs), static_cast<long long>(warmMs));
    return cold == 10000 && edited == 10000 && warm == 10000 ? 0 : 1;
}
