#include "postgres_cluster.h"
#include "test_registry.h"

#include <QSqlQuery>
#include <QTest>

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

QStringList boardIds(const QStringList &rows)
{
    QStringList ids;
    for (const QString &row : rows)
        ids.append(row.section(QLatin1Char('|'), 0, 0));
    return ids;
}

} // namespace

// "node_scores_page": the board read in pages, each page scored once for the whole read.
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
        // The kept scores are no table of the API.
        QCOMPARE(pg.tryRun(QStringLiteral("select * from internal.board_score_pages")),
                 QStringLiteral("42501"));
        pg.actAs(QString());
        QCOMPARE(pg.tryRun(QStringLiteral("select * from public.node_scores_page(?, 0)"),
                           {ann.workspace}),
                 QStringLiteral("42501"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestHostedBoardPages)
#include "tst_hosted_board_pages.moc"
