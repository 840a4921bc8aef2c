/*
 * Holds the hosted database's scoring and its rules for parent links to known answers. A seeded
 * board of nodes goes both into a PostgreSQL cluster and through the domain's own scoring, and the
 * two results are compared row by row under one pinned time and zone. Further tests write parent
 * links that loop or nest too deep and expect refusals, and load one very long chain to check its
 * totals, paths and time. Each test builds its own cluster, so no stored rows pass from one test
 * to the next.
 */
#include "catalogue/node_score_view.h"
#include "postgres_cluster.h"
#include "records/node.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

// Saturday evening before Berlin moves to summer time: the nodes' days run across the change.
const QDateTime pinnedNow(QDate(2025, 3, 29), QTime(20, 0), Qt::UTC);

// Converting to UTC first keeps the literal Z at the end true for an instant given in another
// zone. Milliseconds are written out so that both sides read the same instant.
QString utc(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// A board of varied nodes: trees several levels deep, every kind and status, dates around
// "now" on both sides of the daylight-saving change, deadline times, estimates of every lane
// (some zero or negative), overrides, holds, hard starts, ties in the board order, parents
// that are missing, the node itself, or a loop.
QJsonArray fixture(int count)
{
    // The fixed seed gives the same board on every run. Each draw moves the generator on, so
    // adding, removing or reordering a draw changes the values that come after it, and with them
    // the count of active nodes the score test checks.
    QRandomGenerator rng(20250329);
    const auto chance = [&](int percent) { return int(rng.bounded(100)) < percent; };
    // The list must not be empty, as the index is drawn from 0 up to one below its size.
    const auto pickOf = [&](const QStringList &values) {
        return values.at(int(rng.bounded(int(values.size()))));
    };
    QJsonArray rows;
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        // Mixed case, so the order of equal positions follows the ids' bytes.
        const QString id = QStringLiteral("%1%2")
                               .arg(i % 3 ? QLatin1Char('n') : QLatin1Char('N'))
                               .arg(rng.bounded(100000));
        // A repeated id is drawn again for the same i: the decrement cancels the loop's increment,
        // so the board still ends with exactly count rows.
        if (ids.contains(id)) {
            --i;
            continue;
        }
        // Sort orders take 40 values, 0 to 19.5 in halves, and creation times take 4. That makes
        // 160 pairs at most, so a board of 1,000 is bound to hold ties that only the id can
        // settle.
        QJsonObject row{
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), id},
            {QStringLiteral("kind"),
             chance(75) ? QStringLiteral("task")
                        : pickOf({QStringLiteral("goal"), QStringLiteral("note"),
                                  QStringLiteral("link"), QStringLiteral("file")})},
            {QStringLiteral("stars"), int(rng.bounded(4))},
            {QStringLiteral("defer_count"), chance(70) ? 0 : int(rng.bounded(6))},
            {QStringLiteral("hold"), chance(8)},
            {QStringLiteral("hard_start"), chance(10)},
            {QStringLiteral("recurrence_interval"), 1},
            {QStringLiteral("recurrence_anchor"), QStringLiteral("due_date")},
            {QStringLiteral("sort_order"), double(rng.bounded(40)) / 2.0},
            {QStringLiteral("created_at"), utc(pinnedNow.addDays(-int(rng.bounded(4))))}};
        // Out of 100 draws, 0 to 67 give open, 68 to 84 done, 85 to 93 dropped and 94 to 99 a JSON
        // null.
        const int status = int(rng.bounded(100));
        row.insert(QStringLiteral("status"), status < 68   ? QJsonValue(QStringLiteral("open"))
                                             : status < 85 ? QJsonValue(QStringLiteral("done"))
                                             : status < 94 ? QJsonValue(QStringLiteral("dropped"))
                                                           : QJsonValue());
        // Parents picked here come from earlier rows only, so these links cannot form a loop. The
        // rare other branch names either "gone", which no row can have as its id since ids begin
        // with n or N, or the node itself.
        if (!ids.isEmpty() && chance(65))
            row.insert(QStringLiteral("parent_id"), ids.at(int(rng.bounded(int(ids.size())))));
        else if (chance(4))
            row.insert(QStringLiteral("parent_id"), chance(50) ? QStringLiteral("gone") : id);
        // Draws an instant from fromDay up to, but not including, toDay, counted in days of 86,400
        // seconds from the pinned time, plus up to 999 ms. For -20 and 20 the draw covers
        // 3,456,000 seconds, which still fits an int.
        const auto instant = [&](int fromDay, int toDay) {
            return utc(pinnedNow
                           .addSecs(qint64(fromDay) * 86400 +
                                    qint64(rng.bounded((toDay - fromDay) * 86400)))
                           .addMSecs(rng.bounded(1000)));
        };
        if (chance(60))
            row.insert(QStringLiteral("due_date"), instant(-20, 20));
        if (chance(40))
            row.insert(QStringLiteral("deadline"), instant(-10, 16));
        // The time is drawn apart from the deadline, so a row may have either one without the
        // other. Valid times are padded, such as 07:05; about 3 rows in 100 get a malformed text
        // instead, which both sides must treat alike.
        if (chance(25))
            row.insert(QStringLiteral("deadline_time"),
                       QStringLiteral("%1:%2")
                           .arg(rng.bounded(24), 2, 10, QLatin1Char('0'))
                           .arg(rng.bounded(60), 2, 10, QLatin1Char('0')));
        else if (chance(4))
            row.insert(
                QStringLiteral("deadline_time"),
                pickOf({QStringLiteral("9"), QStringLiteral("ab:cd"), QStringLiteral("25:70"),
                        QStringLiteral("-1:30"), QStringLiteral("1:2:3")}));
        // Estimates run from 0 to 199, and about a third of the rows have none, which is a
        // different case from zero.
        if (chance(65))
            row.insert(QStringLiteral("estimate_min"), int(rng.bounded(200)));
        if (chance(10))
            row.insert(QStringLiteral("lane_override"),
                       pickOf({QStringLiteral("xs"), QStringLiteral("s"), QStringLiteral("m"),
                               QStringLiteral("l"), QStringLiteral("XL")}));
        // Touches lie up to 60 days back. For 3 in 100 of them five days are added, so a draw of
        // two days back ends three days in the future. The 64-bit arithmetic matters: 60 days in
        // milliseconds is more than an int holds.
        if (chance(80))
            row.insert(QStringLiteral("touched_at"),
                       utc(pinnedNow.addMSecs(-qint64(rng.bounded(60 * 86400)) * 1000 +
                                              (chance(3) ? 5LL * 86400 * 1000 : 0))));
        ids.append(id);
        rows.append(row);
    }
    // A parent chain that loops.
    QJsonObject a = rows.at(1).toObject();
    // Both objects are copies, so they have to be put back into the array. This replaces whatever
    // parent the two rows drew, and it needs a board of at least three rows.
    QJsonObject b = rows.at(2).toObject();
    a.insert(QStringLiteral("parent_id"), b.value(QStringLiteral("id")));
    b.insert(QStringLiteral("parent_id"), a.value(QStringLiteral("id")));
    rows.replace(1, a);
    rows.replace(2, b);
    return rows;
}

} // namespace

// "node_scores" of the hosted database against the local backend's scoring of the same nodes
// (the domain library's rules over a workspace), at the same pinned "now" and zone.
class TestHostedScores : public QObject
{
    Q_OBJECT

private slots:
    // Runs the same rows through both scorers and gathers every mismatch before failing, so that
    // one run shows a pattern and not just the first bad node.
    void scoresEqualTheDomainsOverAThousandNodes()
    {
        PostgresCluster pg;
        QVERIFY2(pg.error().isEmpty(), qPrintable(pg.error()));
        const QString bob = pg.addMember(QStringLiteral("bob@example.com")).id;
        const PostgresCluster::Member ann = pg.addMember(QStringLiteral("ann@example.com"));
        const QString ws = ann.workspace;
        pg.run(QStringLiteral("insert into public.user_preferences (time_zone) values "
                              "('Europe/Berlin')"));

        const QJsonArray rows = fixture(1000);
        QJsonArray stored;
        for (const QJsonValue &row : rows) {
            QJsonObject withWorkspace = row.toObject();
            withWorkspace.insert(QStringLiteral("workspace_id"), ws);
            stored.append(withWorkspace);
        }
        // As an older board holds them: loops included, which a write is refused now.
        pg.actAsOwner();
        // In this role PostgreSQL skips ordinary triggers and foreign key checks, so the looping
        // and missing parents can be stored. It lasts for the session, hence the reset straight
        // after the insert.
        pg.run(QStringLiteral("set session_replication_role = replica"));
        // The record set fills columns by key name and gives null for a key the row lacks. Since
        // every column is supplied, column defaults do not apply, so the fixture must name each
        // value that has to be set.
        pg.run(QStringLiteral("insert into public.nodes select * from "
                              "jsonb_populate_recordset(null::public.nodes, ?::jsonb)"),
               {QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact))});
        pg.run(QStringLiteral("reset session_replication_role"));
        pg.actAs(ann.id);

        // The clock stays pinned until the end of the test, and its zone has to match the time
        // zone stored in the preferences above. Otherwise the two sides would split the days
        // differently.
        ScopedClock clock(pinnedNow, berlin);
        QList<Node> nodes;
        for (const QJsonValue &row : rows)
            nodes.append(Node::fromJson(row.toObject()));
        // The last tie-break compares UTF-8 bytes, not a language's alphabet: N comes before n,
        // and n10 before n9.
        std::stable_sort(nodes.begin(), nodes.end(), [](const Node &x, const Node &y) {
            if (x.sortOrder != y.sortOrder)
                return x.sortOrder < y.sortOrder;
            if (x.createdAt != y.createdAt)
                return x.createdAt < y.createdAt;
            return x.id.toUtf8() < y.id.toUtf8();
        });
        // Converting the zone keeps the instant: 20:00 UTC is 21:00 in Berlin that evening, five
        // hours before the clocks change.
        const auto expected =
            wexo::server::NodeScoreView::score(nodes, pinnedNow.toTimeZone(berlin));

        pg.pinNow(pinnedNow);
        QElapsedTimer timer;
        timer.start();
        QSqlQuery q = pg.run(
            QStringLiteral(
                "select id, score, container_score, own_score, lane, next_step_estimate, "
                "total_estimate, score_percentile, min_score, max_score, path, own_stars, title "
                "from public.node_scores where workspace_id = ?"),
            {ws});
        qInfo("node_scores answered 1,000 nodes in %lld ms", timer.elapsed());
        // An absent value matches only a null, never a zero. Numbers may differ by 1e-9, which
        // leaves room for rounding in two separate implementations.
        const auto same = [](const QVariant &actual, const std::optional<double> &wanted) {
            if (!wanted)
                return actual.isNull();
            return !actual.isNull() && std::abs(actual.toDouble() - *wanted) <= 1e-9;
        };
        // Seventeen significant digits tell any two doubles apart, so even a tiny mismatch is
        // visible in the message.
        const auto real = [](const std::optional<double> &v) {
            return v ? QString::number(*v, 'g', 17) : QStringLiteral("null");
        };
        const auto whole = [](const std::optional<qint64> &v) {
            return v ? QString::number(*v) : QStringLiteral("null");
        };
        int seen = 0;
        int ranked = 0;
        QStringList differences;
        while (q.next()) {
            ++seen;
            const QString id = q.value(0).toString();
            // An id the domain did not score has nothing to be compared with, so it is reported
            // and the remaining checks are skipped. The query sets no order, so rows are matched
            // by id.
            if (!expected.byId.contains(id)) {
                differences.append(id + QStringLiteral(" unknown"));
                continue;
            }
            const auto &want = expected.byId.value(id);
            const auto differ = [&](const char *what, const QString &got, const QString &wanted) {
                differences.append(
                    QStringLiteral("%1 %2: %3, not %4").arg(id, QLatin1String(what), got, wanted));
            };
            const auto optReal = [&](int column) {
                return q.value(column).isNull() ? std::optional<double>()
                                                : std::optional<double>(q.value(column).toDouble());
            };
            // Both columns are held to the one score of the domain.
            if (!same(q.value(1), want.score) || !same(q.value(2), want.score))
                differ("score", real(optReal(1)), real(want.score));
            if (!same(q.value(3), want.ownScore))
                differ("own_score", real(optReal(3)), real(want.ownScore));
            if (q.value(4).toString() != want.lane)
                differ("lane", q.value(4).toString(), want.lane);
            // Kept optional so that a missing estimate is not taken for an estimate of 0 minutes.
            const std::optional<qint64> next = q.value(5).isNull()
                                                   ? std::optional<qint64>()
                                                   : std::optional<qint64>(q.value(5).toLongLong());
            if (next != want.nextStepEstimate)
                differ("next_step_estimate", whole(next), whole(want.nextStepEstimate));
            if (q.value(6).toLongLong() != want.totalEstimate)
                differ("total_estimate", q.value(6).toString(),
                       QString::number(want.totalEstimate));
            if (!same(q.value(7), expected.percentile(want)))
                differ("score_percentile", real(optReal(7)), real(expected.percentile(want)));
            if (!same(q.value(8), expected.minScore) || !same(q.value(9), expected.maxScore))
                differ("min/max", real(optReal(8)) + QLatin1Char('/') + real(optReal(9)),
                       real(expected.minScore) + QLatin1Char('/') + real(expected.maxScore));
            if (q.value(10).toString() != want.path)
                differ("path", q.value(10).toString(), want.path);
            if (want.active)
                ++ranked;
        }
        QVERIFY2(differences.isEmpty(), qPrintable(QString::number(differences.size()) +
                                                   QStringLiteral(" differences:\n") +
                                                   differences.mid(0, 12).join(QLatin1Char('\n'))));
        // A node the view leaves out causes no difference in the loop, so only this count reveals
        // it.
        QCOMPARE(seen, 1000);
        // The fixture reaches the rules' branches, not only their defaults.
        QVERIFY(ranked > 500 && ranked < 950);

        // Another user reads none of it.
        pg.actAs(bob);
        pg.pinNow(pinnedNow);
        // The query names no workspace, so the zero comes from what this user may see and not from
        // a filter.
        QCOMPARE(pg.value(QStringLiteral("select count(*) from public.node_scores")).toInt(), 0);
    }

    // The helpers return an empty string when a write succeeds and the SQLSTATE when it fails;
    // 23514 is PostgreSQL's check violation. Later steps build on the rows the earlier ones left.
    void parentWritesThatLoopOrNestTooDeepAreRefused()
    {
        PostgresCluster pg;
        QVERIFY2(pg.error().isEmpty(), qPrintable(pg.error()));
        const PostgresCluster::Member ann = pg.addMember(QStringLiteral("ann@example.com"));
        const auto add = [&](const QString &id, const QVariant &parent) {
            return pg.tryRun(QStringLiteral("insert into public.nodes (id, workspace_id, "
                                            "parent_id) values (?, ?, ?)"),
                             {id, ann.workspace, parent});
        };
        const auto move = [&](const QString &id, const QVariant &parent) {
            return pg.tryRun(QStringLiteral("update public.nodes set parent_id = ? where id = ?"),
                             {parent, id});
        };
        QCOMPARE(add(QStringLiteral("l1"), QVariant()), QString());
        QCOMPARE(add(QStringLiteral("l2"), QStringLiteral("l1")), QString());
        QCOMPARE(add(QStringLiteral("l3"), QStringLiteral("l2")), QString());
        QCOMPARE(add(QStringLiteral("self"), QStringLiteral("self")), QStringLiteral("23514"));
        QCOMPARE(move(QStringLiteral("l1"), QStringLiteral("l1")), QStringLiteral("23514"));
        // With l3 under l2 under l1, this would close a loop of three, and the next move a loop of
        // two. Moving l3 directly under l1 only shortens the chain and is accepted.
        QCOMPARE(move(QStringLiteral("l1"), QStringLiteral("l3")), QStringLiteral("23514"));
        QCOMPARE(move(QStringLiteral("l2"), QStringLiteral("l3")), QStringLiteral("23514"));
        QCOMPARE(move(QStringLiteral("l3"), QStringLiteral("l1")), QString());
        // Two rows of one statement naming each other.
        QCOMPARE(pg.tryRun(QStringLiteral("insert into public.nodes (id, workspace_id, parent_id) "
                                          "values ('m1', ?, 'm2'), ('m2', ?, 'm1')"),
                           {ann.workspace, ann.workspace}),
                 QStringLiteral("23514"));
        // The refusal undoes the whole statement, so neither row may remain. This has to be
        // counted before "movable" is added below, since that id matches the pattern too.
        pg.actAsOwner();
        QCOMPARE(pg.value(QStringLiteral("select count(*) from public.nodes where id like 'm%'"))
                     .toInt(),
                 0);

        // A chain whose deepest node is 1,000 levels below its root, as the bound allows.
        pg.run(QStringLiteral("insert into public.nodes (id, workspace_id, parent_id) select "
                              "'deep' || i, ?, case when i > 0 then 'deep' || (i - 1) end from "
                              "generate_series(0, 1000) i"),
               {ann.workspace});
        pg.actAs(ann.id);
        // deep0 is level 0 and deep1000 is level 1000, so a child of deep1000 would be at level
        // 1001, one too many. Under deep999 a new node lands on level 1000 exactly.
        QCOMPARE(add(QStringLiteral("level1001"), QStringLiteral("deep1000")),
                 QStringLiteral("23514"));
        QCOMPARE(add(QStringLiteral("level1000"), QStringLiteral("deep999")), QString());
        // A node with work below it counts that work's levels too.
        QCOMPARE(add(QStringLiteral("movable"), QVariant()), QString());
        QCOMPARE(add(QStringLiteral("movable-kid"), QStringLiteral("movable")), QString());
        // Here movable takes level 999 and its kid level 1000, which fits. Under deep999 the kid
        // would reach 1001, so the move is refused although movable itself would fit.
        QCOMPARE(move(QStringLiteral("movable"), QStringLiteral("deep998")), QString());
        QCOMPARE(move(QStringLiteral("movable"), QStringLiteral("deep999")),
                 QStringLiteral("23514"));
    }

    // Walking from each node up to the root would take about 50 million steps for this chain,
    // against 10,000 for one pass. The time limit is generous, but is meant to catch such growth.
    void deepChainsScoreInTimeLinearInTheirNodes()
    {
        // An older board holding one chain 10,000 deep, beyond what a write may make now.
        PostgresCluster pg;
        QVERIFY2(pg.error().isEmpty(), qPrintable(pg.error()));
        const QString ws = pg.addMember(QStringLiteral("ann@example.com")).workspace;
        pg.actAsOwner();
        // With triggers skipped, the depth bound is not applied to this insert.
        pg.run(QStringLiteral("set session_replication_role = replica"));
        pg.run(
            QStringLiteral("insert into public.nodes (id, workspace_id, parent_id, "
                           "estimate_min, sort_order) select 'chain' || i, ?, case when i > "
                           "0 then 'chain' || (i - 1) end, 5, i from generate_series(0, 9999) i"),
            {ws});
        pg.run(QStringLiteral("reset session_replication_role"));
        pg.pinNow(pinnedNow);
        QElapsedTimer timer;
        timer.start();
        QSqlQuery q = pg.run(QStringLiteral("select id, total_estimate, path from "
                                            "internal.workspace_scores(?) order by id"),
                             {ws});
        const qint64 took = timer.elapsed();
        qInfo("workspace_scores of a chain 10,000 deep: %lld ms", took);
        // The path stays a QVariant so that a null can be told from an empty text.
        QHash<QString, std::pair<qint64, QVariant>> got;
        while (q.next())
            got.insert(q.value(0).toString(), {q.value(1).toLongLong(), q.value(2)});
        // Checked first because looking up a missing id gives a null path, which would let the
        // chain1001 check below pass for the wrong reason.
        QCOMPARE(got.size(), 10000);
        // A total covers the node and all below it: 10,000 nodes of 5 minutes make 50,000 at the
        // root, while the last node has only its own 5.
        QCOMPARE(got.value(QStringLiteral("chain0")).first, 50000);
        QCOMPARE(got.value(QStringLiteral("chain9999")).first, 5);
        QCOMPARE(got.value(QStringLiteral("chain2")).second.toString(),
                 QStringLiteral("chain0/chain1/chain2"));
        // Paths stop at the depth a write may reach.
        QVERIFY(!got.value(QStringLiteral("chain1000")).second.isNull());
        QVERIFY(got.value(QStringLiteral("chain1001")).second.isNull());
        QVERIFY2(took < 20000, qPrintable(QString::number(took)));
    }
};

WEXO_TEST_GUILESS_MAIN(TestHostedScores)
#include "tst_hosted_scores.moc"
