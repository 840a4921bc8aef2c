// The hosted database's "node_scores" on boards of growing size, in a throw-away PostgreSQL
// with every migration applied: the scoring function alone, the first page of 1,000 rows as
// the client asks for it, and the whole board in such pages: read from the view (every page
// scores the board) and through "node_scores_page" as the program reads it (the first page
// scores the board once, the rest page through those scores), then the first page read after
// each of a few single-node writes (the median of five, the write beside it), from the view and
// as the program reads it ("node_scores_page" at offset 0, after a write of its own). Each time
// also stands as a ratio to the scoring function's time in the same run, which holds from one
// machine to another where the times do not.
//
//   bench_hosted_scores [--plan] [--chain] [nodes...]     default: 1000 3000 10000
//
// --plan prints the plan of the first and the last page as the database ran them.
// --chain makes each board one chain of parents, each node the parent of the next, written as
// an older board would hold it (a write may no longer nest nodes that deep).
//
// WEXO_SOURCE_DIR names another tree's migrations (to compare with an older set).

#include "postgres_cluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

// The shape of bench_node_scores: a tenth containers of nine children each, a seventh done,
// due over the coming weeks.
QJsonArray boardRows(int count, const QString &workspace, bool chain)
{
    QJsonArray rows;
    const int containers = count / 10;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("n%1-%2").arg(count).arg(i);
        QJsonObject row{{QStringLiteral("id"), id},
                        {QStringLiteral("workspace_id"), workspace},
                        {QStringLiteral("title"), QStringLiteral("Task %1").arg(i)},
                        {QStringLiteral("kind"), QStringLiteral("task")},
                        {QStringLiteral("status"),
                         i % 7 == 0 ? QStringLiteral("done") : QStringLiteral("open")},
                        {QStringLiteral("stars"), i % 4},
                        {QStringLiteral("estimate_min"), 5 + i % 120},
                        {QStringLiteral("due_date"),
                         QDateTime(QDate(2025, 3, 1).addDays(i % 60), QTime(9, 0), Qt::UTC)
                             .toString(Qt::ISODate)},
                        {QStringLiteral("sort_order"), double(i)}};
        if (chain && i > 0)
            row.insert(QStringLiteral("parent_id"), QStringLiteral("n%1-%2").arg(count).arg(i - 1));
        else if (!chain && i >= containers)
            row.insert(QStringLiteral("parent_id"),
                       QStringLiteral("n%1-%2").arg(count).arg(i % containers));
        rows.append(row);
    }
    return rows;
}

// Milliseconds the statement takes, its rows read; -1 when it fails.
qint64 timed(QSqlDatabase &db, const QString &sql, const QVariantList &binds, qsizetype *rows)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &bind : binds)
        q.addBindValue(bind);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return -1;
    }
    qsizetype count = 0;
    while (q.next())
        ++count;
    *rows = count;
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    bool plan = false;
    bool chain = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--plan")
            plan = true;
        else if (QByteArray(argv[i]) == "--chain")
            chain = true;
        else
            sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    }
    if (sizes.isEmpty())
        sizes = {1000, 3000, 10000};

    PostgresCluster pg;
    if (!pg.error().isEmpty()) {
        std::fprintf(stderr, "postgres: %s\n", qPrintable(pg.error()));
        return 1;
    }
    pg.pinNow(QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC));
    for (int size : sizes) {
        const PostgresCluster::Member member =
            pg.addMember(QStringLiteral("bench-%1@example.org").arg(size));
        pg.actAsOwner();
        if (chain)
            pg.run(QStringLiteral("set session_replication_role = replica"));
        const QString failed = pg.tryRun(
            QStringLiteral("insert into public.nodes (id, workspace_id, title, kind, status, "
                           "stars, estimate_min, due_date, sort_order, parent_id) "
                           "select id, workspace_id, title, kind, status, stars, estimate_min, "
                           "due_date, sort_order, parent_id from "
                           "jsonb_populate_recordset(null::public.nodes, ?::jsonb)"),
            {QString::fromUtf8(QJsonDocument(boardRows(size, member.workspace, chain))
                                   .toJson(QJsonDocument::Compact))});
        if (chain)
            pg.run(QStringLiteral("reset session_replication_role"));
        if (!failed.isEmpty()) {
            std::fprintf(stderr, "insert refused: %s\n", qPrintable(failed));
            return 1;
        }
        pg.run(QStringLiteral("analyze public.nodes"));
        pg.actAs(member.id);
        qsizetype rows = 0;
        const qint64 scoring =
            timed(pg.db(), QStringLiteral("select * from internal.workspace_scores(?)"),
                  {member.workspace}, &rows);
        const QString page =
            QStringLiteral("select * from public.node_scores where workspace_id = ? "
                           "order by sort_order, created_at limit 1000 offset ?");
        qsizetype firstRows = 0;
        const qint64 first = timed(pg.db(), page, {member.workspace, 0}, &firstRows);
        qint64 all = 0;
        qint64 last = 0;
        qsizetype read = 0;
        for (int offset = 0;; offset += 1000) {
            qsizetype got = 0;
            const qint64 ms = timed(pg.db(), page, {member.workspace, offset}, &got);
            if (ms < 0)
                return 1;
            all += ms;
            read += got;
            if (got == 1000)
                last = ms;
            if (got < 1000)
                break;
        }
        // As the program pages: until a page comes back empty. -1 when a page failed.
        qint64 pagedFirst = 0;
        qsizetype pagedRows = 0;
        const auto readPaged = [&](qint64 *first, qsizetype *rows) {
            qint64 total = 0;
            for (int offset = 0;; offset += 1000) {
                qsizetype got = 0;
                const qint64 ms =
                    timed(pg.db(), QStringLiteral("select * from public.node_scores_page(?, ?, ?)"),
                          {member.workspace, offset, 1000}, &got);
                if (ms < 0)
                    return qint64(-1);
                total += ms;
                if (offset == 0 && first)
                    *first = ms;
                if (rows)
                    *rows += got;
                if (got == 0)
                    return total;
            }
        };
        const qint64 paged = readPaged(&pagedFirst, &pagedRows);
        if (paged < 0)
            return 1;
        // A write to one child, then the first page: as a board read after an edit.
        QList<qint64> writes;
        QList<qint64> reads;
        QList<qint64> pagedReads;
        const auto writeOne = [&](int n) {
            qsizetype none = 0;
            const QString child = QStringLiteral("n%1-%2").arg(size).arg(size / 10 + 37 * n);
            return timed(pg.db(),
                         QStringLiteral("update public.nodes set stars = (stars + 1) % 4 "
                                        "where id = ? returning id"),
                         {child}, &none);
        };
        for (int k = 0; k < 5; ++k) {
            writes.append(writeOne(k));
            qsizetype got = 0;
            reads.append(timed(pg.db(), page, {member.workspace, 0}, &got));
            if (writes.last() < 0 || got != std::min(size, 1000))
                return 1;
            if (writeOne(k + 5) < 0)
                return 1;
            got = 0;
            pagedReads.append(
                timed(pg.db(), QStringLiteral("select * from public.node_scores_page(?, 0, ?)"),
                      {member.workspace, 1000}, &got));
            if (pagedReads.last() < 0 || got != std::min(size, 1000))
                return 1;
        }
        // The program's read of the board after the writes, as at its reload.
        const qint64 reloaded = readPaged(nullptr, nullptr);
        if (reloaded < 0)
            return 1;
        std::sort(writes.begin(), writes.end());
        std::sort(reads.begin(), reads.end());
        std::sort(pagedReads.begin(), pagedReads.end());
        const qint64 written = writes.at(2), readAfter = reads.at(2), pagedAfter = pagedReads.at(2);
        const auto ratio = [&](qint64 ms) {
            return double(ms) / double(std::max<qint64>(1, scoring));
        };
        std::printf("%6d nodes: workspace_scores %6lld ms (%5.1f us a node), first page %6lld ms, "
                    "last full page %6lld ms, whole board in pages %7lld ms\n"
                    "              node_scores_page: first page %6lld ms, whole board %6lld ms "
                    "(%5.1f us a node, %.2fx workspace_scores)\n"
                    "              after one write: the write %lld ms, the first page %lld ms "
                    "(%.2fx / %.2fx workspace_scores), node_scores_page whole board %lld ms "
                    "(%.2fx)\n"
                    "              the program's read after one write: node_scores_page at "
                    "offset 0 %lld ms (%.2fx workspace_scores; slowest of five %lld ms, %.2fx)\n",
                    size, static_cast<long long>(scoring), 1000.0 * double(scoring) / size,
                    static_cast<long long>(first), static_cast<long long>(last),
                    static_cast<long long>(all), static_cast<long long>(pagedFirst),
                    static_cast<long long>(paged), 1000.0 * double(paged) / size, ratio(paged),
                    static_cast<long long>(written), static_cast<long long>(readAfter),
                    ratio(written), ratio(readAfter), static_cast<long long>(reloaded),
                    ratio(reloaded), static_cast<long long>(pagedAfter), ratio(pagedAfter),
                    static_cast<long long>(pagedReads.last()), ratio(pagedReads.last()));
        if (plan) {
            for (const int offset : {0, (size - 1) / 1000 * 1000}) {
                // EXPLAIN takes no bound values: the benchmark's own workspace id and offset.
                QString explained = page;
                explained.replace(explained.indexOf(u'?'), 1,
                                  QStringLiteral("'%1'").arg(member.workspace));
                explained.replace(explained.indexOf(u'?'), 1, QString::number(offset));
                QSqlQuery q(pg.db());
                std::printf("plan at offset %d:\n", offset);
                if (!q.exec(QStringLiteral("explain (analyze, buffers, costs off) ") + explained))
                    std::printf("%s\n", qPrintable(q.lastError().text()));
                while (q.next())
                    std::printf("  %s\n", qPrintable(q.value(0).toString()));
            }
        }
        std::fflush(stdout);
        if (rows != size || read != size || pagedRows != size || firstRows != std::min(size, 1000))
            return 1;
    }
    return 0;
}
