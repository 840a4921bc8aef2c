// wexo-server under load: 3 users and 16 client threads, each on its own keep-alive
// connection, sending a mix of node upserts, filtered reads, PATCHes and "node_scores" reads
// for a fixed time. Prints requests per second and the 50th and 99th percentile latency. Each
// board holds NODES nodes (300 unless given), one in ten a parent of the nine after it.
// With --board-reads the same server then runs the mix again with one filtered read in ten
// replaced by the board as the program reads it ("node_scores_page" at offset 0, 1,000 rows),
// and prints that mix's figures, the board reads' own, and its throughput against the first.
// Usage: bench_server_load [seconds] [path to a wexo-server program] [--nodes NODES]
//                          [--board-reads]

#include "server_process.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A blocking HTTP/1.1 client on one keep-alive connection.
class Connection
{
public:
    // Nothing connects here: the first send opens the socket. Of the URL only the port is kept,
    // since open dials the loopback address.
    Connection(const QUrl &url, QByteArray key)
        : _port(quint16(url.port()))
        , _key(std::move(key))
    {}
    ~Connection() { close(); }

    // While this is empty, send puts the key in the Authorization header too, which is how sign-up
    // goes out before a user has a token.
    QByteArray token;

    // The status, or 0 when the exchange failed; the body in body.
    int send(const QByteArray &method, const QByteArray &path, const QByteArray &payload = {},
             const QByteArray &extra = {}, QByteArray *body = nullptr)
    {
        // This also reconnects after a failure or a "connection: close" reply, as both leave _fd
        // at -1. A failed request itself is not sent again.
        if (_fd < 0 && !open())
            return 0;
        QByteArray request = method + ' ' + path +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + _key +
                             "\r\nAuthorization: Bearer " + (token.isEmpty() ? _key : token) +
                             "\r\nContent-Type: application/json\r\n" + extra;
        // Everything but GET states its length, even 0 for an empty payload, so the server knows
        // where the request ends.
        if (!payload.isEmpty() || method != "GET")
            request += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n";
        request += "\r\n" + payload;
        // A short write counts as a failure. MSG_NOSIGNAL turns a write to a closed connection
        // into an error return instead of a SIGPIPE that would end the benchmark.
        if (::send(_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) !=
            request.size()) {
            close();
            return 0;
        }
        QByteArray in;
        char chunk[65536];
        qsizetype end = -1;
        qsizetype length = 0;
        for (;;) {
            // The search stops once the blank line is found, so the headers are read only once
            // however many chunks the body takes.
            if (end < 0 && (end = in.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = in.left(end).toLower();
                const qsizetype at = head.indexOf("content-length:");
                // 15 is the length of "content-length:". From " 42\r\ndate: ..." the trim and the
                // split at '\r' leave 42. A reply without the header counts as having no body.
                length =
                    at < 0 ? 0 : head.mid(at + 15, 20).trimmed().split('\r').first().toLongLong();
                if (head.contains("connection: close"))
                    _closeAfter = true;
            }
            // The 4 is the blank line's "\r\n\r\n". With end at 100 and a length of 42, the reply
            // is complete at 146 bytes.
            if (end >= 0 && in.size() >= end + 4 + length)
                break;
            const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
            // 0 means the server closed before the reply was complete, a negative value an error.
            // Either way the caller gets status 0 and its body is left untouched.
            if (n <= 0) {
                close();
                return 0;
            }
            in.append(chunk, n);
        }
        if (body)
            *body = in.mid(end + 4, length);
        if (_closeAfter)
            close();
        // "HTTP/1.1 " is nine characters, so "HTTP/1.1 201 Created" gives 201.
        return in.mid(9, 3).toInt();
    }

private:
    bool open()
    {
        // The flag belongs to the previous connection; left set, it would close the new one after
        // its first reply.
        _closeAfter = false;
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Without TCP_NODELAY a small request could be held back until earlier data is
        // acknowledged, and that wait would show up in the latencies.
        const int one = 1;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close();
            return false;
        }
        return true;
    }
    // May be called repeatedly: -1 marks the socket as gone, so the destructor closes nothing
    // twice and the next send opens a new one.
    void close()
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
    }

    quint16 _port;
    QByteArray _key;
    int _fd = -1;
    bool _closeAfter = false;
};

// Filled while seeding and only read afterwards, so the client threads share it without a lock.
struct User
{
    QByteArray token;
    QByteArray workspace;
};

// The id, parent and sort order depend on n alone, so a later edit lands on the same row. With n
// 27 and edit 5 the title is "Task 32", the stars 0 and the estimate 47.
QByteArray nodeJson(const QByteArray &prefix, const QByteArray &workspace, int n, int edit)
{
    // With prefix "u1-", node 27 gets the parent "u1-20", while node 20 is a root with a null
    // parent.
    const QJsonValue parent =
        n % 10 == 0 ? QJsonValue(QJsonValue::Null)
                    : QJsonValue(QString::fromLatin1(prefix + QByteArray::number(n - n % 10)));
    return QJsonDocument(
               QJsonObject{
                   {QStringLiteral("id"), QString::fromLatin1(prefix + QByteArray::number(n))},
                   {QStringLiteral("parent_id"), parent},
                   {QStringLiteral("workspace_id"), QString::fromLatin1(workspace)},
                   {QStringLiteral("title"), QStringLiteral("Task %1").arg(n + edit)},
                   {QStringLiteral("kind"), QStringLiteral("task")},
                   {QStringLiteral("status"), QStringLiteral("open")},
                   {QStringLiteral("stars"), (n + edit) % 4},
                   {QStringLiteral("estimate_min"), 15 + (n + edit) % 60},
                   {QStringLiteral("sort_order"), n}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int boardNodes = 300;
    bool boardReads = false;
    // Both flags are taken out of the list first, so the seconds and the program are found by
    // position wherever the flags stood.
    if (const qsizetype at = args.indexOf(QStringLiteral("--board-reads")); at >= 0) {
        boardReads = true;
        args.remove(at);
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--nodes")); at >= 0) {
        // A missing or unreadable number reads as 0 and becomes 10, the smallest board with one
        // parent and its nine children.
        boardNodes = std::max(10, args.value(at + 1).toInt());
        // Removes the flag and its value, or the flag alone when it is the last argument.
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    const int seconds = args.size() > 0 ? std::max(1, args.at(0).toInt()) : 10;
    const QString program = args.size() > 1 ? args.at(1) : QStringLiteral(WEXO_SERVER_PROGRAM);
    // Declared before the process, so it is destroyed after it: the directory outlasts the server
    // that uses it.
    QTemporaryDir dir;
    QProcess server;
    const QJsonObject start = startServerProcess(server, program, dir.path());
    if (start.isEmpty())
        return 1;
    const QUrl url(start.value(QStringLiteral("url")).toString());
    const QByteArray key = start.value(QStringLiteral("anon_key")).toString().toLatin1();

    // Three users, each with a board in their personal workspace.
    constexpr int users = 3;
    std::vector<User> people;
    for (int u = 0; u < users; ++u) {
        Connection c(url, key);
        QByteArray body;
        c.send("POST", "/auth/v1/signup",
               "{\"email\":\"load" + QByteArray::number(u) +
                   "@example.com\",\"password\":\"load-password\"}",
               {}, &body);
        User user;
        user.token = QJsonDocument::fromJson(body)
                         .object()
                         .value(QStringLiteral("access_token"))
                         .toString()
                         .toLatin1();
        c.token = user.token;
        c.send("POST", "/rest/v1/rpc/ensure_personal_workspace", "{}", {}, &body);
        // The reply is a bare JSON string, while QJsonDocument holds an array or object, hence the
        // brackets around it.
        user.workspace =
            QJsonDocument::fromJson("[" + body + "]").array().first().toString().toLatin1();
        // In batches: a request body is bounded.
        for (int from = 0; from < boardNodes; from += 1000) {
            // 2,500 nodes go as 1,000, 1,000 and 500. As 1,000 is a multiple of ten, a parent is
            // always in its children's batch, ahead of them.
            QByteArray rows = "[";
            for (int n = from; n < std::min(boardNodes, from + 1000); ++n)
                rows += (n > from ? "," : "") +
                        nodeJson("u" + QByteArray::number(u) + "-", user.workspace, n, 0);
            if (c.send("POST", "/rest/v1/nodes", rows + "]") != 201) {
                std::fprintf(stderr, "seeding failed\n");
                return 1;
            }
        }
        people.push_back(user);
    }

    constexpr int threads = 16;
    struct Figures
    {
        double perSecond = 0;
        int failed = 0;
    };
    // Latencies sorted; the given share's.
    const auto percentile = [](const std::vector<double> &sorted, double p) {
        // The index is the share of the count: 200 samples at 0.50 give index 100. The cap keeps a
        // share of 1 inside the list.
        return sorted.empty()
                   ? 0.0
                   : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    };
    // Each call starts new threads and connections, but the server and its boards carry over, with
    // the edits of an earlier run still in them.
    const auto run = [&](bool withBoards) {
        std::atomic<bool> stop = false;
        std::atomic<int> failed = 0;
        // Each thread appends only to its own inner list. The outer ones are sized beforehand and
        // never grow, so no lock is needed.
        std::vector<std::vector<double>> latencies(threads);
        std::vector<std::vector<double>> boardLatencies(threads);
        std::vector<std::thread> clients;
        for (int t = 0; t < threads; ++t) {
            clients.emplace_back([&, t] {
                // Sixteen threads over three users: user 0 gets six of them, the others five each.
                const User &user = people[size_t(t % users)];
                Connection c(url, key);
                c.token = user.token;
                const QByteArray prefix = "u" + QByteArray::number(t % users) + "-";
                // The flag is checked between requests, so one already under way is finished and
                // counted.
                for (int i = 0; !stop; ++i) {
                    // Spreads the edits over the board: with 300 nodes, thread 2 starts at 26 and
                    // goes on to 33 and 40, wrapping at the end.
                    const int n = (i * 7 + t * 13) % boardNodes;
                    const QByteArray id = prefix + QByteArray::number(n);
                    const auto began = Clock::now();
                    int status = 0;
                    // Ten requests make a cycle: three upserts, two PATCHes, one scored read and
                    // four filtered reads, the last of which becomes the board read when
                    // withBoards is set.
                    const int kind = i % 10;
                    if (kind <= 2) { // an edit saved as an upsert
                        // The round number serves as the edit, so the row's values change from one
                        // round to the next.
                        status =
                            c.send("POST", "/rest/v1/nodes", nodeJson(prefix, user.workspace, n, i),
                                   "Prefer: resolution=merge-duplicates\r\n");
                    } else if (kind <= 4) { // a change of one field
                        status = c.send("PATCH", "/rest/v1/nodes?id=eq." + id,
                                        "{\"title\":\"Edited " + QByteArray::number(i) + "\"}");
                    } else if (kind == 5) { // the scored board, one page
                        status = c.send(
                            "GET", "/rest/v1/node_scores?select=id,score,lane&workspace_id=eq." +
                                       user.workspace + "&order=sort_order&limit=100");
                    } else if (kind == 9 && withBoards) { // the board as the program reads it
                        status = c.send("POST", "/rest/v1/rpc/node_scores_page",
                                        "{\"p_workspace_id\":\"" + user.workspace +
                                            "\",\"p_offset\":0,\"p_limit\":1000}");
                    } else { // filtered reads
                        status = c.send("GET", "/rest/v1/nodes?select=id,title,status,sort_order"
                                               "&workspace_id=eq." +
                                                   user.workspace + "&status=eq.open&stars=gte." +
                                                   QByteArray::number(i % 3) +
                                                   "&order=sort_order&limit=50");
                    }
                    // The time includes building the request and, on a thread's first request,
                    // connecting.
                    const double ms =
                        std::chrono::duration<double, std::milli>(Clock::now() - began).count();
                    latencies[size_t(t)].push_back(ms);
                    // A board read is recorded in both lists, so the mix's own percentiles include
                    // it.
                    if (kind == 9 && withBoards)
                        boardLatencies[size_t(t)].push_back(ms);
                    // Status 0, a failed exchange, counts here as well as an HTTP error.
                    if (status < 200 || status >= 300)
                        ++failed;
                }
            });
        }
        const auto began = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        stop = true;
        // The joins must come before the lists are read, and before the locals the threads refer
        // to go away.
        for (std::thread &client : clients)
            client.join();
        // Taken after the joins, so the last requests' time is in the divisor just as they are in
        // the count.
        const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();

        // The percentiles come from all samples merged, as those of single threads cannot be
        // averaged into them.
        std::vector<double> all;
        std::vector<double> boards;
        for (int t = 0; t < threads; ++t) {
            all.insert(all.end(), latencies[size_t(t)].begin(), latencies[size_t(t)].end());
            boards.insert(boards.end(), boardLatencies[size_t(t)].begin(),
                          boardLatencies[size_t(t)].end());
        }
        std::sort(all.begin(), all.end());
        std::sort(boards.begin(), boards.end());
        const Figures figures{double(all.size()) / elapsed, failed.load()};
        std::printf("%s%d nodes a board, %zu requests in %.1f s: %.0f requests/s, p50 %.1f ms, "
                    "p99 %.1f ms, %d failed\n",
                    withBoards ? "with whole-board reads: " : "", boardNodes, all.size(), elapsed,
                    figures.perSecond, percentile(all, 0.50), percentile(all, 0.99),
                    figures.failed);
        if (withBoards)
            std::printf("  the board reads: %zu, p50 %.1f ms, p99 %.1f ms, slowest %.1f ms\n",
                        boards.size(), percentile(boards, 0.50), percentile(boards, 0.99),
                        boards.empty() ? 0.0 : boards.back());
        std::fflush(stdout);
        return figures;
    };
    const Figures plain = run(false);
    int failed = plain.failed;
    if (boardReads) {
        const Figures withBoards = run(true);
        failed += withBoards.failed;
        // The floor of 1 avoids dividing by zero. 1,200 requests a second against 1,500 prints
        // 0.80x.
        std::printf("with whole-board reads: %.2fx the throughput of the mix without them\n",
                    withBoards.perSecond / std::max(1.0, plain.perSecond));
    }
    server.terminate();
    server.waitForFinished();
    // A single failed request in either run makes the exit status 1, so a script notices.
    return failed > 0 ? 1 : 0;
}
