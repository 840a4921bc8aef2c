// Requests per second of wexo-server over loopback HTTP: a filtered read and an upsert, each
// sent by six connections at once (the client's per-host limit), after a warm-up.

#include "server_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Starts the server as a child process over a temporary directory, takes its address and key from
// the JSON it reports, and signs up one account. Twenty workspaces are then created one after
// another, so that the timed read has rows to find. Set-up requests block one by one, while the
// timed ones overlap; both are built from the same base address, key and token. The address and
// key must be filled in before the first request, and the token before those meant to act as the
// account.
struct Client
{
    QNetworkAccessManager network;
    QString base;
    QByteArray anonKey;
    QByteArray token;

    QNetworkRequest request(const QString &path,
                            const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest r(QUrl(base + path));
        r.setRawHeader("apikey", anonKey);
        // Sign-up itself goes out with the anon key as bearer, since no token is there yet.
        r.setRawHeader("Authorization", "Bearer " + (token.isEmpty() ? anonKey : token));
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        for (const auto &[k, v] : headers)
            r.setRawHeader(k, v);
        return r;
    }

    QByteArray wait(QNetworkReply *reply)
    {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished does not signal again, so entering the loop then would
        // never end.
        if (!reply->isFinished())
            loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    // Sends `total` requests with `parallel` in flight; answers requests per second.
    double run(int total, int parallel, const std::function<QNetworkReply *(int)> &send)
    {
        QEventLoop loop;
        int started = 0;
        int done = 0;
        int failed = 0;
        // Each finished reply starts the next request, which keeps the number in flight steady.
        // With 500 and 6, calls 0 to 5 start at once, the 494th completion starts the last
        // request, and the five after it find nothing left to start. The captured locals outlive
        // the callbacks because the loop quits only on the last completion; the reply is captured
        // by value, as it is local to one call.
        std::function<void()> next = [&] {
            if (started >= total)
                return;
            QNetworkReply *reply = send(started++);
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                const int status =
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                failed += status >= 300 ? 1 : 0;
                reply->deleteLater();
                if (++done == total)
                    loop.quit();
                else
                    next();
            });
        };
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < parallel; ++i)
            next();
        loop.exec();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (failed)
            std::fprintf(stderr, "  %d requests failed\n", failed);
        return total / seconds;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Declared after the directory and so destroyed before it: the process is gone when its folder
    // is removed.
    QProcess server;
    const QJsonObject start =
        startServerProcess(server, QStringLiteral(WEXO_SERVER_PROGRAM), dir.path());
    if (start.isEmpty())
        return 1;
    Client client;
    client.base = start.value(QStringLiteral("url")).toString();
    client.anonKey = start.value(QStringLiteral("anon_key")).toString().toLatin1();

    const QByteArray session = client.wait(client.network.post(
        client.request(QStringLiteral("/auth/v1/signup")),
        QByteArray(R"({"email":"bench@example.com","password":"bench-password"})")));
    client.token = QJsonDocument::fromJson(session)
                       .object()
                       .value(QStringLiteral("access_token"))
                       .toString()
                       .toLatin1();
    for (int i = 0; i < 20; ++i)
        client.wait(client.network.post(
            client.request(QStringLiteral("/rest/v1/rpc/create_workspace")),
            QByteArray(R"({"p_name":"Space )") + QByteArray::number(i) + "\"}"));

    const int total = 4000;
    // The encoded space makes these names "Space 1" and "Space 2", two of the twenty created
    // above.
    auto filteredGet = [&](int) {
        return client.network.get(client.request(
            QStringLiteral("/rest/v1/workspaces?select=id,name,color&name=in.(Space%201,Space%202)"
                           "&is_personal=is.false&order=created_at.asc&limit=50")));
    };
    // The index changes the minutes, so successive bodies differ: 0 to 3999 in the timed run.
    auto upsert = [&](int i) {
        return client.network.post(client.request(QStringLiteral("/rest/v1/user_preferences"),
                                                  {{"Prefer", "resolution=merge-duplicates"}}),
                                   QByteArray(R"({"work_day_minutes":)") + QByteArray::number(i) +
                                       R"(,"language":"en"})");
    };
    client.run(500, 6, filteredGet);
    std::printf("filtered GET: %.0f requests/s\n", client.run(total, 6, filteredGet));
    client.run(500, 6, upsert);
    std::printf("upsert:       %.0f requests/s\n", client.run(total, 6, upsert));
    server.terminate();
    server.waitForFinished();
    return 0;
}
