/*
 * Tries to write forged values into protected columns through the REST interface and checks both
 * the refusal and the store behind it. The cases, seed rows and forged values come from
 * client_column_cases; a test's data row carries just an index into such a list. initTestCase
 * signs up the users and seeds the rows once, and the tests then look rows up through _people. The
 * later tests check the other side: writes that must still pass, and a digest that must reach its
 * rightful owner alone.
 */
#include "board_client.h"
#include "client_column_cases.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

using namespace client_column_cases;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Turns each pair into an equality filter, so a pair (id, n1) on nodes gives
// /rest/v1/nodes?id=eq.n1. The row needs at least one pair, or the request would name no row.
QString restPath(const QString &table, const QList<QPair<QString, QString>> &row)
{
    QUrlQuery query;
    for (const auto &[column, value] : row)
        query.addQueryItem(column, QStringLiteral("eq.") + value);
    return QStringLiteral("/rest/v1/") + table + QLatin1Char('?') +
           query.toString(QUrl::FullyEncoded);
}

// The same pairs as restPath takes, joined with AND, so that the request and the direct look into
// the store mean the same row.
QString sqlWhere(const QList<QPair<QString, QString>> &row)
{
    QStringList terms;
    for (const auto &[column, value] : row)
        terms.append(QStringLiteral("\"%1\" = '%2'").arg(column, value));
    return terms.join(QStringLiteral(" AND "));
}

// A refusal as the platform words a write past its grants.
void verifyRefused(const TestServer::Reply &reply, const QString &table)
{
    // A failed QCOMPARE returns from this helper alone: the test is marked as failed, but its
    // caller runs on to the next check.
    QCOMPARE(reply.status, 403);
    QCOMPARE(reply.object().value(u"code").toString(), QStringLiteral("42501"));
    QCOMPARE(reply.object().value(u"message").toString(),
             QStringLiteral("permission denied for table ") + table);
}

} // namespace

// The columns a client may not write, on the local backend: each one of the declared list is
// refused for the row's owner and for another user, and the row keeps what it held.
class TestClientColumns : public QObject
{
    Q_OBJECT

private:
    // Declared before the clients, which are built on it, so that it is destroyed after them.
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<BoardClient> _ann;
    std::unique_ptr<BoardClient> _bob;
    People _people;

    // Reads past the REST interface, so no access rule can hide a change. The cast to text lets
    // one comparison serve columns of differing types.
    QVariant stored(const QString &table, const QString &column)
    {
        return valueInStore(*_server, QStringLiteral("SELECT CAST(\"%1\" AS TEXT) FROM \"%2\" "
                                                     "WHERE %3")
                                          .arg(column, table, sqlWhere(seededRow(table, _people))));
    }

private slots:
    void initTestCase()
    {
        _server = std::make_unique<TestServer>();
        _ann = std::make_unique<BoardClient>(*_server, QStringLiteral("ann@example.com"));
        _bob = std::make_unique<BoardClient>(*_server, QStringLiteral("bob@example.com"));
        const BoardClient carl(*_server, QStringLiteral("carl@example.com"));
        // A failed call ends as an empty id here, which the check before the seeding catches.
        const auto made = [this](const char *name) {
            return _ann
                ->rpc(QStringLiteral("create_workspace"),
                      {{QStringLiteral("p_name"), QLatin1String(name)}})
                .toObject()
                .value(u"id")
                .toString();
        };
        _people = {_ann->id, _bob->id, carl.id, made("Shared"), made("Both")};
        QVERIFY(!_people.shared.isEmpty() && !_people.sharedToo.isEmpty());
        // Written straight to the store, where the rules for client columns do not apply.
        for (const QString &row : seedRows(_people))
            execInStore(*_server, row);
    }

    void noClientWritesAServerColumn_data() { addCaseRows(false); }

    void noClientWritesAServerColumn()
    {
        // The data function and the test each call cases(), so the list must come out in the same
        // order both times.
        QFETCH(int, index);
        const Case &c = cases().at(index);
        const QString &table = c.table;
        const QString &column = c.column;
        // Read once before both attempts, so each client's try is held against the untouched
        // value.
        const QVariant before = stored(table, column);
        const QByteArray body = QJsonDocument(QJsonObject{{column, forged(c, _people)}}).toJson();
        for (BoardClient *client : {_ann.get(), _bob.get()}) {
            // With the representation asked for, a change that matches no row answers with an
            // empty array. That is Bob's result where he cannot reach the row and the column is
            // not one for the server alone.
            const auto reply = client->send("PATCH", restPath(table, seededRow(table, _people)),
                                            body, {{"Prefer", "return=representation"}});
            // A column the server alone writes is refused whatever the row; one given at
            // creation, once it is changed in a row the caller reaches.
            if (client == _ann.get() || bobReaches(table) || c.writer == Writer::Server)
                verifyRefused(reply, table);
            else
                QCOMPARE(reply.array(), QJsonArray());
            QCOMPARE(stored(table, column), before);
        }
    }

    // A new row naming a server column, or someone else as its maker, is not made.
    void noNewRowCarriesAServerColumn_data() { addCaseRows(true); }

    void noNewRowCarriesAServerColumn()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        const QString &table = c.table;
        const QString &column = c.column;
        const NewRow made = newRows(_people).value(table);
        QJsonObject row = made.row;
        // Replaces the value if the valid row already has this column, so the forged column is the
        // one thing wrong with the row.
        row.insert(column, forged(c, _people));
        // Tried as a plain insert and as a merge, since an upsert must not be a way round the
        // refusal.
        for (const QByteArray &prefer : {QByteArray(), QByteArray("resolution=merge-duplicates")}) {
            const Headers headers =
                prefer.isEmpty() ? Headers() : Headers{{QByteArray("Prefer"), prefer}};
            verifyRefused(
                _server->post(QStringLiteral("/rest/v1/") + table, row, _ann->token, headers),
                table);
        }
        // Some rows do not carry their key column; for those the refusal is the whole check. The
        // key is read after the forging, so the count looks for the row as it was sent.
        if (row.contains(made.key))
            QCOMPARE(valueInStore(*_server,
                                  QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?")
                                      .arg(table, made.key),
                                  {row.value(made.key).toVariant()})
                         .toInt(),
                     0);
    }

    void theProgramsOwnWritesPass_data() { addProgramWriteRows(); }

    void theProgramsOwnWritesPass()
    {
        QFETCH(int, index);
        const Upsert write = programWrites(_people).at(index);
        const QByteArray prefer =
            write.merge ? "resolution=merge-duplicates" : "resolution=ignore-duplicates";
        const auto reply = _server->post(
            QStringLiteral("/rest/v1/%1?on_conflict=%2").arg(write.table, write.target), write.row,
            write.byBob ? _bob->token : _ann->token, {{"Prefer", prefer}});
        // Expected for both kinds of write, merged or ignored; the answer's body is printed when
        // the status differs.
        QVERIFY2(reply.status == 201, reply.body.constData());
    }

    void membersEditTheirWorkspace()
    {
        const QString path = QStringLiteral("/rest/v1/workspaces?id=eq.") + _people.shared;
        const QByteArray body = QJsonDocument(workspaceEdit()).toJson();
        // Bob did not make this workspace but is a member of it. The status is 204 as no
        // representation was asked for; Ann then reads the new name.
        QCOMPARE(_bob->send("PATCH", path, body).status, 204);
        QCOMPARE(_ann->row(QStringLiteral("workspaces"), _people.shared).value(u"name"),
                 QJsonValue(QStringLiteral("Renamed")));
    }

    // The attack that made the server mail another user a text of one's choosing: Bob gives his
    // workspace to Ann and plants an overdue task in it; the digest goes to Bob alone.
    void noDigestReachesAnOwnerNamedByAMember()
    {
        // A server of its own keeps the clock set below and the counted mails apart from the other
        // tests.
        TestServer server(true, 30, {}, {}, [](wexo::server::ServerOptions &options) {
            options.onReminder = [](const wexo::server::ReminderNotice &) {};
        });
        // Matches hour 7 in zone UTC from the preferences below, four days after the planted
        // task's deadline.
        server.setNow(QDateTime(QDate(2026, 4, 5), QTime(7, 0), Qt::UTC));
        BoardClient ann(server, QStringLiteral("ann@example.com"));
        BoardClient bob(server, QStringLiteral("bob@example.com"));
        const QJsonObject mailEveryDay{{QStringLiteral("language"), QStringLiteral("en")},
                                       {QStringLiteral("time_zone"), QStringLiteral("UTC")},
                                       {QStringLiteral("email_notify_hour"), 7},
                                       {QStringLiteral("email_overdue_digest"), true}};
        // Ann asks for the digest as well; otherwise her getting none would prove nothing.
        for (BoardClient *client : {&ann, &bob})
            QCOMPARE(server
                         .post(QStringLiteral("/rest/v1/user_preferences"), mailEveryDay,
                               client->token, {{"Prefer", "resolution=merge-duplicates"}})
                         .status,
                     201);

        verifyRefused(
            bob.send("PATCH", QStringLiteral("/rest/v1/workspaces?id=eq.") + bob.workspace,
                     QJsonDocument(QJsonObject{{QStringLiteral("owner_id"), ann.id}}).toJson()),
            QStringLiteral("workspaces"));
        QCOMPARE(
            bob.insert(
                QStringLiteral("nodes"),
                bob.node(QStringLiteral("evil"),
                         {{QStringLiteral("title"), QStringLiteral("visit http://evil.example")},
                          {QStringLiteral("deadline"), QStringLiteral("2026-04-01T10:00:00Z")}})),
            201);

        // Counted before the run, because she may already have mail from signing up.
        const int annsMail = server.mailCount(QStringLiteral("ann@example.com"));
        QCOMPARE(server.runReminders(), 1);
        QCOMPARE(server.mailCount(QStringLiteral("ann@example.com")), annsMail);
        const QJsonObject digest = server.lastMail(QStringLiteral("bob@example.com"));
        QCOMPARE(digest.value(u"kind").toString(), QStringLiteral("digest"));
        // The planted title in Bob's digest shows that the task was found overdue, so Ann's
        // unchanged count is not due to a digest that missed it.
        QVERIFY(QJsonDocument(digest).toJson().contains("evil.example"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestClientColumns)
#include "tst_client_columns.moc"
