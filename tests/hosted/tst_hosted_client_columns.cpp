/*
 * Runs SQL straight against a PostgreSQL cluster, switching between the owner and single users,
 * and compares the error code each statement ends in: 42501, PostgreSQL's insufficient_privilege,
 * for a refusal and an empty string for success. The cases, seed rows and program writes come from
 * shared lists and are picked by index, and the helpers at the top turn their JSON values into SQL
 * text. One cluster and one set of people serve the whole class, so a write that succeeds stays
 * visible to the tests after it.
 */
#include "client_column_cases.h"
#include "postgres_cluster.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace client_column_cases;

namespace {

// Booleans and numbers go in bare; strings and arrays are quoted, an array as compact JSON text,
// so PostgreSQL converts the untyped literal to the type of the column it meets.
QString literal(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toDouble());
    const QString text =
        value.isString()
            ? value.toString()
            : QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // Doubling the quote keeps a value inside its literal: it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// The values are strings, so each one ends up quoted: the pair (id, a) gives id = 'a'. An empty
// list gives an empty string, which is no valid condition after "where", so callers need at least
// one pair.
QString sqlWhere(const QList<QPair<QString, QString>> &row)
{
    QStringList terms;
    for (const auto &[column, value] : row)
        terms.append(QStringLiteral("%1 = %2").arg(column, literal(value)));
    return terms.join(QStringLiteral(" and "));
}

// Column names and values are gathered in two passes that must agree. They do because a
// QJsonObject iterates in the same sorted key order that keys() returns.
QString insertSql(const QString &table, const QJsonObject &row)
{
    QStringList values;
    for (auto it = row.begin(); it != row.end(); ++it)
        values.append(literal(it.value()));
    // All three texts go into one arg() call, which replaces the markers in a single pass; chained
    // calls would also substitute a "%2" that happens to stand inside a value.
    return QStringLiteral("insert into public.%1 (%2) values (%3)")
        .arg(table, row.keys().join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

} // namespace

// The same columns on a hosted project: the migrations refuse, with the grants' own error,
// each column the local backend declares a client may not write, for the row's owner and for
// another user, and the row keeps what it held.
class TestHostedClientColumns : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PostgresCluster> _pg;
    PostgresCluster::Member _ann;
    PostgresCluster::Member _bob;
    People _people;

    // Leaves the session acting as the owner, so a caller that goes on as a user must call actAs
    // again. The '<null>' text keeps a null column apart from an empty one when two readings are
    // compared.
    QString stored(const QString &table, const QString &column)
    {
        _pg->actAsOwner();
        return _pg
            ->value(QStringLiteral("select coalesce(%1::text, '<null>') from public.%2 where %3")
                        .arg(column, table, sqlWhere(seededRow(table, _people))))
            .toString();
    }

private slots:
    void initTestCase()
    {
        _pg = std::make_unique<PostgresCluster>();
        QVERIFY2(_pg->error().isEmpty(), qPrintable(_pg->error()));
        _bob = _pg->addMember(QStringLiteral("bob@example.com"));
        _ann = _pg->addMember(QStringLiteral("ann@example.com"));
        const auto made = [this](const char *name) {
            return _pg
                ->value(QStringLiteral("select (public.create_workspace(?)).id"),
                        {QString::fromLatin1(name)})
                .toString();
        };
        const QString shared = made("Shared");
        const QString both = made("Both");
        _people = {_ann.id, _bob.id, _pg->addUser(QStringLiteral("carl@example.com")), shared,
                   both};
        // An empty id means the workspace was not created; stopping here keeps the seed rows and
        // conditions built from these ids from failing later in less obvious ways.
        QVERIFY(!_people.shared.isEmpty() && !_people.sharedToo.isEmpty());
        _pg->actAsOwner();
        for (const QString &row : seedRows(_people))
            _pg->run(row);
    }

    void cleanupTestCase() { _pg.reset(); }

    // A failed comparison returns from a test at once, with whatever role it had taken, so the
    // role is reset before each test instead of at the end of one.
    void init() { _pg->actAsOwner(); }

    void noClientWritesAServerColumn_data() { addCaseRows(false); }

    void noClientWritesAServerColumn()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        const QString &table = c.table;
        const QString &column = c.column;
        const QString before = stored(table, column);
        const QString update = QStringLiteral("update public.%1 set %2 = %3 where %4")
                                   .arg(table, column, literal(forged(c, _people)),
                                        sqlWhere(seededRow(table, _people)));
        // The role is taken anew on each round because stored() has switched to the owner by the
        // end of the previous one.
        for (const QString &caller : {_ann.id, _bob.id}) {
            _pg->actAs(caller);
            // Where Bob does not reach the table and the column is not the server's alone, his
            // update is expected to end without an error: row rules hide the row, so the statement
            // matches nothing. That is why the stored value is compared as well as the code.
            const bool refused =
                caller == _ann.id || bobReaches(table) || c.writer == Writer::Server;
            QCOMPARE(_pg->tryRun(update), refused ? QStringLiteral("42501") : QString());
            QCOMPARE(stored(table, column), before);
        }
    }

    void noNewRowCarriesAServerColumn_data() { addCaseRows(true); }

    void noNewRowCarriesAServerColumn()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        const QString &table = c.table;
        const QString &column = c.column;
        const NewRow made = newRows(_people).value(table);
        QJsonObject row = made.row;
        // The forged value replaces one already in the row under that name, so each case differs
        // from the prepared row in one column.
        row.insert(column, forged(c, _people));
        _pg->actAs(_ann.id);
        QCOMPARE(_pg->tryRun(insertSql(table, row)), QStringLiteral("42501"));
        _pg->actAsOwner();
        // Counted as the owner, since a row hidden from Ann by the row rules would otherwise look
        // like no row. Rows that do not carry their key column have nothing to search by.
        if (row.contains(made.key))
            QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.%1 where %2 = %3")
                                    .arg(table, made.key, literal(row.value(made.key))))
                         .toInt(),
                     0);
    }

    void theProgramsOwnWritesPass_data() { addProgramWriteRows(); }

    // As the data API upserts: every column sent is set again on a conflict.
    void theProgramsOwnWritesPass()
    {
        QFETCH(int, index);
        const Upsert write = programWrites(_people).at(index);
        // For the keys id and title this gives "id = excluded.id, title = excluded.title", where
        // excluded is the row that was offered. PostgreSQL asks for the update right on each
        // column set here, so the statement tests update grants as well as insert grants.
        QStringList sets;
        for (const QString &column : write.row.keys())
            sets.append(QStringLiteral("%1 = excluded.%1").arg(column));
        const QString resolution =
            write.merge ? QStringLiteral("do update set ") + sets.join(QStringLiteral(", "))
                        : QStringLiteral("do nothing");
        _pg->actAs(write.byBob ? _bob.id : _ann.id);
        QCOMPARE(_pg->tryRun(insertSql(write.table, write.row) +
                             QStringLiteral(" on conflict (%1) %2").arg(write.target, resolution)),
                 QString());
    }

    void membersEditTheirWorkspace()
    {
        const QJsonObject edit = workspaceEdit();
        QStringList sets;
        for (auto it = edit.begin(); it != edit.end(); ++it)
            sets.append(QStringLiteral("%1 = %2").arg(it.key(), literal(it.value())));
        _pg->actAs(_bob.id);
        QCOMPARE(_pg->tryRun(QStringLiteral("update public.workspaces set %1 where id = '%2'")
                                 .arg(sets.join(QStringLiteral(", ")), _people.shared)),
                 QString());
        QCOMPARE(stored(QStringLiteral("workspaces"), QStringLiteral("name")),
                 QStringLiteral("Renamed"));
    }

    // A stamp the database made holds microseconds; the program reads it back and sends it again
    // to the millisecond, which is no change. A later millisecond is one.
    void aStampReadBackToTheMillisecondIsKept()
    {
        _pg->run(QStringLiteral("insert into public.nodes (id, workspace_id, created_at) values "
                                "('cc-micro', '%1', '2025-01-01T00:00:00.123456Z')")
                     .arg(_people.shared));
        const QString upsert = QStringLiteral(
            "insert into public.nodes (id, workspace_id, title, created_at) values ('cc-micro', "
            "'%1', 'T', '%2') on conflict (id) do update set id = excluded.id, workspace_id = "
            "excluded.workspace_id, title = excluded.title, created_at = excluded.created_at");
        _pg->actAs(_bob.id);
        QCOMPARE(_pg->tryRun(upsert.arg(_people.shared, "2025-01-01T00:00:00.123Z")), QString());
        // The stored .123456 cut to milliseconds is .123, so the upsert above passes, while .125
        // differs and is refused.
        QCOMPARE(_pg->tryRun(upsert.arg(_people.shared, "2025-01-01T00:00:00.125Z")),
                 QStringLiteral("42501"));
        _pg->actAsOwner();
        // Compared inside the database because a QDateTime holds milliseconds only and would lose
        // the 456 microseconds. The title shows that the accepted upsert did write, and the stamp
        // that it did not replace the finer value.
        QCOMPARE(_pg->value(QStringLiteral("select created_at = '2025-01-01T00:00:00.123456Z' and "
                                           "title = 'T' from public.nodes where id = 'cc-micro'"))
                     .toBool(),
                 true);
    }

    // Bob gives his workspace to Ann and plants an overdue task in it: the rows the functions'
    // server mails reminders and digests from name Bob alone.
    void noDigestReachesAnOwnerNamedByAMember()
    {
        // With every address confirmed, a missing confirmation cannot be the reason Ann is absent
        // from the rows below.
        _pg->run(QStringLiteral("update auth.users set email_confirmed_at = now()"));
        _pg->actAs(_bob.id);
        QCOMPARE(_pg->tryRun(QStringLiteral("update public.workspaces set owner_id = '%1' where "
                                            "id = '%2'")
                                 .arg(_ann.id, _bob.workspace)),
                 QStringLiteral("42501"));
        QCOMPARE(_pg->tryRun(QStringLiteral("insert into public.nodes (id, workspace_id, title, "
                                            "deadline) values ('evil', '%1', 'visit "
                                            "http://evil.example', now() - interval '2 days')")
                                 .arg(_bob.workspace)),
                 QString());
        _pg->actAsOwner();
        QCOMPARE(_pg->value(QStringLiteral("select count(*) from internal.reminder_rows() where "
                                           "user_id = ?"),
                            {_ann.id})
                     .toInt(),
                 0);
        // Shows that the planted task does produce a row, without which the count of zero for Ann
        // would prove nothing.
        QCOMPARE(_pg->value(QStringLiteral("select user_id from internal.reminder_rows() where "
                                           "node_id = 'evil'"))
                     .toString(),
                 _bob.id);
    }
};

WEXO_TEST_GUILESS_MAIN(TestHostedClientColumns)
#include "tst_hosted_client_columns.moc"
