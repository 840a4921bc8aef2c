#include "postgres_cluster.h"
#include "test_registry.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const QDateTime boardNow(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);
// Small pages, so a board of a few hundred nodes spans several.
constexpr int boardPageSize = 100;

// Every column the board shows, one text per row; floats print exactly.
const QString boardRowText = QStringLiteral(
    "concat_ws('|', id, parent_id, title, status, sort_order, score, container_score, own_score, "
    "score_percentile, min_score, max_score, next_step_estimate, total_estimate, lane, path)");

// Ann's board of 330 nodes: thirty containers with the rest below them, some done, dates on
// both sides of now, and many ties in the board order that only the id breaks. Leaves the
// session acting as Ann at the pinned now.
PostgresCluster::Member plantBoard(PostgresCluster &pg)
{
    const PostgresCluster::Member ann = pg.addMember(QStringLiteral("ann@example.com"));
    const QString &workspace = ann.workspace;
    pg.actAsOwner();
    pg.run(QStringLiteral(
               "insert into public.nodes (id, workspace_id, title, kind, status, stars, "
               "estimate_min, due_date, deadline, sort_order, parent_id, created_at, touched_at) "
               "select 'p' || lpad(i::text, 3, '0'), ?, 'Task ' || i, "
               "case when i % 11 = 0 then 'note' else 'task' end, "
               "case when i % 7 = 0 then 'done' else 'open' end, i % 4, 5 + i % 120, "
               "timestamptz '2025-03-10 09:00Z' + (i % 40 - 20) * interval '1 day', "
               "case when i % 5 = 0 then timestamptz '2025-03-10 09:00Z' "
               "  + (i % 9 - 3) * interval '1 day' end, "
               "(i % 50)::float8, case when i >= 30 then 'p' || lpad((i % 30)::text, 3, '0') end, "
               "timestamptz '2025-03-01 09:00Z' + (i % 3) * interval '1 hour', "
               "timestamptz '2025-03-01 09:00Z' - (i % 20) * interval '1 day' "
               "from generate_series(0, 329) i"),
           {workspace});
    pg.actAs(ann.id);
    pg.pinNow(boardNow);
    return ann;
}

// The board as one read of "node_scores", in board order.
QStringList oneShotBoard(PostgresCluster &pg, const QString &workspace)
{
    QStringList rows;
    QSqlQuery q = pg.run(QStringLiteral("select %1 from public.node_scores where workspace_id = ? "
                                        "order by sort_order, created_at, id collate \"C\"")
                             .arg(boardRowText),
                         {workspace});
    while (q.next())
        rows.append(q.value(0).toString());
    return rows;
}

// One page of the paged read.
QStringList boardPage(PostgresCluster &pg, const QString &workspace, int offset)
{
    QStringList rows;
    QSqlQuery q =
        pg.run(QStringLiteral("select %1 from public.node_scores_page(?, ?, ?)").arg(boardRowText),
               {workspace, offset, boardPageSize});
    while (q.next())
        rows.append(q.value(0).toString());
    return rows;
}

// The board as the program reads it: pages until one comes back empty.
QStringList pagedBoard(PostgresCluster &pg, const QString &workspace)
{
    QStringList rows;
    for (int offset = 0;; offset += boardPageSize) {
        const QStringList got = boardPage(pg, workspace, offset);
        if (got.isEmpty())
            return rows;
        rows += got;
    }
}

// The same board scored whole, whatever is kept.
QStringList wholeScoredBoard(PostgresCluster &pg, const QString &workspace)
{
    QStringList rows;
    QSqlQuery q =
        pg.run(QStringLiteral("select %1 from (select nd.*, s.score, s.score as container_score, "
                              "s.own_score, s.score_percentile, s.min_score, s.max_score, "
                              "s.next_step_estimate, s.total_estimate, s.lane, s.path "
                              "from internal.workspace_scores(?) s "
                              "join public.nodes nd on nd.id = s.id and nd.workspace_id = ?) b "
                              "order by sort_order, created_at, id collate \"C\"")
                   .arg(boardRowText),
               {workspace, workspace});
    while (q.next())
        rows.append(q.value(0).toString());
    return rows;
}

QStringList boardIds(const QStringList &rows)
{
    QStringList ids;
    for (const QString &row : rows)
        ids.append(row.section(QLatin1Char('|'), 0, 0));
    return ids;
}

} // namespace

// "node_scores_page": the board read in pages in the order of its first page, with the kept
// board's scores.
class TestHostedBoardPages : public QObject
{
    Q_OBJECT

private slots:
    void pagedReadEqualsOneShotReadAfterWrites_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("unchanged") << QStringList();
        QTest::newRow("inserts") << QStringList{
            QStringLiteral("insert into public.nodes (id, workspace_id, title, sort_order, "
                           "parent_id, due_date, stars) select 'new' || i, %1, 'New ' || i, "
                           "(i * 7 % 50)::float8, 'p' || lpad((i % 30)::text, 3, '0'), "
                           "timestamptz '2025-03-09 09:00Z', 3 from generate_series(0, 39) i")};
        QTest::newRow("updates") << QStringList{
            QStringLiteral("update public.nodes set status = case when status = 'done' then "
                           "'open' else 'done' end, stars = (stars + 1) % 4, title = title || '!' "
                           "where workspace_id = %1 and id like 'p%3'")};
        QTest::newRow("deletes") << QStringList{
            QStringLiteral("delete from public.nodes where workspace_id = %1 and "
                           "(id like 'p%4' or id in ('p005', 'p017'))")};
        QTest::newRow("moves between pages")
            << QStringList{// From the last page to the first and back, and under another container.
                           QStringLiteral("update public.nodes set sort_order = 49 - sort_order "
                                          "where workspace_id = %1 and id like 'p%2'"),
                           QStringLiteral("update public.nodes set parent_id = 'p001' "
                                          "where workspace_id = %1 and id like 'p_%6'")};
    }

    void pagedReadEqualsOneShotReadAfterWrites()
    {
        QFETCH(QStringList, writes);
        PostgresCluster pg;
        QVERIFY2(pg.error().isEmpty(), qPrintable(pg.error()));
        const PostgresCluster::Member ann = plantBoard(pg);
        const QStringList before = pagedBoard(pg, ann.workspace);
        QCOMPARE(before, oneShotBoard(pg, ann.workspace));
        QCOMPARE(before.size(), 330);

        for (const QString &write : writes)
            pg.run(QString(write).arg(QStringLiteral("'%1'").arg(ann.workspace)));
        // An hour on: every read scores the board as it is then.
        pg.pinNow(boardNow.addSecs(3600));
        const QStringList expected = oneShotBoard(pg, ann.workspace);
        QCOMPARE(pagedBoard(pg, ann.workspace), expected);
        if (!writes.isEmpty())
            QVERIFY(expected != before);
    }

    // One kept board written to step by step: after each write it still serves, and it equals
    // the board scored whole.
    void keptBoardFollowsEachWrite_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<bool>("scoresChange");
        const QString complete =
            QStringLiteral("select public.complete_node('%1', 'Europe/Berlin', true)");
        QTest::newRow("insert")
            << QStringList{QStringLiteral(
                   "insert into public.nodes (id, workspace_id, title, parent_id, sort_order, "
                   "deadline) "
                   "values ('x1', %1, 'New', 'p003', 3.5, timestamptz '2025-03-10 10:00Z')")}
            << true;
        QTest::newRow("move")
            << QStringList{QStringLiteral(
                   "update public.nodes set parent_id = 'p004' where id = 'p033'")}
            << true;
        QTest::newRow("complete") << QStringList{complete.arg(QStringLiteral("x1"))} << true;
        QTest::newRow("delete") << QStringList{QStringLiteral(
                                       "delete from public.nodes where id = 'p065'")}
                                << true;
        QTest::newRow("recurring task")
            << QStringList{QStringLiteral("update public.nodes set recurrence_freq = 'daily' "
                                          "where id = 'p036'"),
                           complete.arg(QStringLiteral("p036"))}
            << true;
        QTest::newRow("goal link")
            << QStringList{QStringLiteral(
                               "update public.nodes set kind = 'goal' where id = 'p001'"),
                           QStringLiteral(
                               "update public.nodes set goal_id = 'p001' where id = 'p037'")}
            << false;
        QTest::newRow("another place in the order")
            << QStringList{QStringLiteral(
                   "update public.nodes set sort_order = 0 where id = 'p068'")}
            << true;
        QTest::newRow("a root becomes a child")
            << QStringList{QStringLiteral("update public.nodes set parent_id = 'p008' "
                                          "where id = 'p009'")}
            << true;
        QTest::newRow("many at once")
            << QStringList{QStringLiteral(
                   "update public.nodes set stars = (stars + 1) % 4 where id like 'p1%'")}
            << true;
    }

    void keptBoardFollowsEachWrite()
    {
        QFETCH(QStringList, writes);
        QFETCH(bool, scoresChange);
        static std::unique_ptr<PostgresCluster> pg;
        static PostgresCluster::Member ann;
        if (!pg) {
            pg = std::make_unique<PostgresCluster>();
            QVERIFY2(pg->error().isEmpty(), qPrintable(pg->error()));
            ann = plantBoard(*pg);
            // The paged read keeps the board it scored.
            QCOMPARE(pagedBoard(*pg, ann.workspace), oneShotBoard(*pg, ann.workspace));
        }
        const QStringList before = wholeScoredBoard(*pg, ann.workspace);
        for (const QString &write : writes)
            pg->run(write.contains(QLatin1String("%1"))
                        ? write.arg(QStringLiteral("'%1'").arg(ann.workspace))
                        : write);
        const QStringList expected = wholeScoredBoard(*pg, ann.workspace);
        QCOMPARE(expected != before, scoresChange);
        QCOMPARE(oneShotBoard(*pg, ann.workspace), expected);
        QCOMPARE(pagedBoard(*pg, ann.workspace), expected);

        pg->actAsOwner();
        const QVariant kept =
            pg->value(QStringLiteral("select (select count(*) from internal.kept_boards "
                                     "where workspace_id = ?) || '/' || (select count(*) from "
                                     "internal.kept_scores where workspace_id = ?)"),
                      {ann.workspace, ann.workspace});
        QCOMPARE(kept.toString(), QStringLiteral("1/%1").arg(expected.size()));
        pg->actAs(ann.id);
        pg->pinNow(boardNow);
        if (QTest::currentDataTag() == QByteArray("many at once"))
            pg.reset();
    }

    void writesDuringTheReadNeitherRepeatNorSkipRows()
    {
        PostgresCluster pg;
        QVERIFY2(pg.error().isEmpty(), qPrintable(pg.error()));
        const PostgresCluster::Member ann = plantBoard(pg);
        const QStringList whole = boardIds(oneShotBoard(pg, ann.workspace));

        QStringList read = boardIds(boardPage(pg, ann.workspace, 0));
        // A node of the last page moves to the front, one of the second page goes, and a new
        // one comes: each would shift every page after it by one.
        const QString moved = whole.last();
        const QString gone = whole.at(boardPageSize + 10);
        pg.run(QStringLiteral("update public.nodes set sort_order = -1 where id = ?"), {moved});
        pg.run(QStringLiteral("delete from public.nodes where id = ?"), {gone});
        pg.run(QStringLiteral("insert into public.nodes (id, workspace_id, sort_order) "
                              "values ('late', ?, -2)"),
               {ann.workspace});
        for (int offset = boardPageSize;; offset += boardPageSize) {
            const QStringList got = boardIds(boardPage(pg, ann.workspace, offset));
            if (got.isEmpty())
                break;
            read += got;
        }
        QStringList expected = whole;
        expected.removeOne(gone);
        QCOMPARE(read, expected);
        // The next read from the start sees the board as it is now.
        QCOMPARE(pagedBoard(pg, ann.workspace), oneShotBoard(pg, ann.workspace));
    }

    void onlyMembersReadAndOnlyTheirOwnPages()
    {
        PostgresCluster pg;
        QVERIFY2(pg.error().isEmpty(), qPrintable(pg.error()));
        const PostgresCluster::Member bob = pg.addMember(QStringLiteral("bob@example.com"));
        const PostgresCluster::Member ann = plantBoard(pg);
        QCOMPARE(boardPage(pg, ann.workspace, 0).size(), boardPageSize);
        // A page holds at least one row.
        QCOMPARE(pg.value(QStringLiteral("select count(*) from public.node_scores_page(?, 0, 0)"),
                          {ann.workspace})
                     .toInt(),
                 1);

        // Another's workspace answers no rows, as "node_scores" does, nor the scores its owner
        // keeps.
        pg.actAs(bob.id);
        pg.pinNow(boardNow);
        QVERIFY(boardPage(pg, ann.workspace, 0).isEmpty());
        QVERIFY(boardPage(pg, ann.workspace, boardPageSize).isEmpty());
        // The kept orders are no table of the API.
        QCOMPARE(pg.tryRun(QStringLiteral("select * from internal.board_read_orders")),
                 QStringLiteral("42501"));
        pg.actAs(QString());
        QCOMPARE(pg.tryRun(QStringLiteral("select * from public.node_scores_page(?, 0)"),
                           {ann.workspace}),
                 QStringLiteral("42501"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestHostedBoardPages)
#include "tst_hosted_board_pages.moc"
