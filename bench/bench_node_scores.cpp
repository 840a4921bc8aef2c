// Reading a workspace of 10,000 nodes through the view node_scores in pages of 1,000, as a
// client reload does: once freshly filled (the board is scored whole), once after one node was
// edited (only what the edit can change is scored again) and once more unchanged. Then the same
// through "node_scores_page", as the program reads the board: first with no row kept as text
// (every row written out), then after an edit and unchanged (rows kept as text); the answers
// are counted, not parsed, so the times are the server's and the transfer's.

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

// Pages of "node_scores_page" until an empty one; each row counted by its "id" key.
qsizetype readPaged(const QString &workspace)
{
    qsizetype total = 0;
    for (int offset = 0;; offset += 1000) {
        QNetworkRequest request(QUrl(base + QStringLiteral("/rest/v1/rpc/node_scores_page")));
        request.setRawHeader("apikey", anonKey);
        request.setRawHeader("Authorization", "Bearer " + token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply *reply = network->post(
            request, QJsonDocument(QJsonObject{{QStringLiteral("p_workspace_id"), workspace},
                                               {QStringLiteral("p_offset"), offset},
                                               {QStringLiteral("p_limit"), 1000}})
                         .toJson(QJsonDocument::Compact));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const qsizetype rows = reply->readAll().count("\"id\":");
        reply->deleteLater();
        total += rows;
        if (rows == 0)
            return total;
    }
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

    // The whole board read, then after an edit of the node (a child's estimate: its
    // container's score and estimates change with it), then unchanged; true when every read
    // came back whole.
    const auto threeReads = [&](const char *what, const char *first,
                                qsizetype (*read)(const QString &), const QString &edited) {
        QElapsedTimer timer;
        timer.start();
        qsizetype rows[3] = {read(workspace), 0, 0};
        qint64 ms[3] = {timer.elapsed(), 0, 0};
        call("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.") + edited,
             QJsonDocument(QJsonObject{{QStringLiteral("estimate_min"), 240}}));
        for (int i = 1; i < 3; ++i) {
            timer.restart();
            rows[i] = read(workspace);
            ms[i] = timer.elapsed();
        }
        std::printf("%s, %lld nodes in pages of 1,000: %lld ms %s, %lld ms after one edit, %lld "
                    "ms unchanged\n",
                    what, static_cast<long long>(rows[0]), static_cast<long long>(ms[0]), first,
                    static_cast<long long>(ms[1]), static_cast<long long>(ms[2]));
        return rows[0] == 10000 && rows[1] == 10000 && rows[2] == 10000;
    };
    const bool view =
        threeReads("node_scores", "freshly filled", readAll, QStringLiteral("node-1234"));
    const bool paged = threeReads("node_scores_page", "with no row kept as text", readPaged,
                                  QStringLiteral("node-2345"));
    return view && paged ? 0 : 1;
}
