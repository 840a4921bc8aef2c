/*
 * Exercises the REST interface of a test server over HTTP: filters, order and paging, upserts, the
 * walls between users, and the error codes for bad requests. initTestCase signs up Ann and gives
 * her four workspaces a minute apart; many tests read these, so names, hours and creation times
 * there are part of the expected results. The server and its store are shared by all tests and
 * nothing is reset between them. A test that changes Ann's preferences therefore first writes the
 * values it later compares, and none may rename or remove her workspaces.
 */
#include "scoped_process_zone.h"
#include "test_registry.h"
#include "test_server.h"

#include <QJsonDocument>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace wexo::server;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;
// Makes a change answer with the rows it touched instead of an empty 204.
const Headers representation{{"Prefer", "return=representation"}};
// Asks for one bare object instead of an array; the server answers 406 unless exactly one row
// matches.
const Headers objectWanted{{"Accept", "application/vnd.pgrst.object+json"}};

struct Account
{
    QString id;
    QString token;
};

// A failed sign-up is not reported here: missing fields turn into empty strings, and the checks
// that use them fail later.
Account signUp(TestServer &server, const QString &email)
{
    const QJsonObject session = server.signUp(email);
    return {session.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString(),
            session.value(QStringLiteral("access_token")).toString()};
}

// A procedure may answer with a bare value such as a quoted id, while QJsonDocument takes just an
// array or object at the top. The brackets make "abc" into ["abc"], whose first element is the
// result. The status is not looked at: a refusal comes back as the error object, and its
// toString() is empty.
QJsonValue rpc(TestServer &server, const QString &name, const QJsonObject &params,
               const QString &token)
{
    const auto reply = server.post(QStringLiteral("/rest/v1/rpc/") + name, params, token);
    return QJsonDocument::fromJson("[" + reply.body + "]").array().first();
}

// Keeps the order of the rows, so a comparison with the result checks sorting as well as content.
// A row without a name adds an empty string and is not dropped.
QStringList names(const QJsonArray &rows)
{
    QStringList out;
    for (const QJsonValue &row : rows)
        out.append(row.toObject().value(QStringLiteral("name")).toString());
    return out;
}

} // namespace

class TestServerData : public QObject
{
    Q_OBJECT

private:
    // One user with four named workspaces besides the personal one, made a minute apart.
    std::unique_ptr<TestServer> _server;
    Account _ann;

private slots:
    void initTestCase()
    {
        _server = std::make_unique<TestServer>();
        _ann = signUp(*_server, QStringLiteral("ann@example.com"));
        const QString personal =
            rpc(*_server, QStringLiteral("ensure_personal_workspace"), {}, _ann.token).toString();
        QVERIFY(!personal.isEmpty());
        // A second call must return the same workspace and not make another, or the total of five
        // in the Range test would be off.
        QCOMPARE(
            rpc(*_server, QStringLiteral("ensure_personal_workspace"), {}, _ann.token).toString(),
            personal);
        // Name and starting hour in order of creation. The comma in "Gamma,x" tests quoting in
        // filters; -1 stands for no hour and is stored as null.
        const QList<QPair<QString, int>> made{
            {"Alpha", 7}, {"Beta", 9}, {"Gamma,x", 10}, {"Delta", -1}};
        for (const auto &item : made) {
            const QString name = item.first;
            const int hour = item.second;
            // Moves the clock before each creation, so the workspaces get different times; the
            // timestamp filter depends on these minutes.
            _server->advance(60);
            const QJsonObject row = rpc(*_server, QStringLiteral("create_workspace"),
                                        {{QStringLiteral("p_name"), name},
                                         {QStringLiteral("p_color"), QStringLiteral("#112233")},
                                         {QStringLiteral("p_icon"), QJsonValue::Null}},
                                        _ann.token)
                                        .toObject();
            QCOMPARE(row.value(QStringLiteral("name")).toString(), name);
            QCOMPARE(row.value(QStringLiteral("is_personal")).toBool(), false);
            // The hour is not passed to create_workspace here, so a PATCH sets it afterwards.
            // Delta's -1 becomes an explicit JSON null, which the null filters and null orderings
            // need.
            const QJsonObject change{{QStringLiteral("work_start_hour"),
                                      hour < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(hour)}};
            const QByteArray patch = QJsonDocument(change).toJson();
            QCOMPARE(_server
                         ->send("PATCH",
                                QStringLiteral("/rest/v1/workspaces?id=eq.") +
                                    row.value(QStringLiteral("id")).toString(),
                                patch, _ann.token)
                         .status,
                     204);
        }
    }

    void filtersOrderAndPaging_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Leaves out the personal workspace, so the expected lists speak of the four named ones.
        // The trailing ampersand lets each row append its own terms.
        const QString base = QStringLiteral("select=name&is_personal=is.false&");
        QTest::newRow("eq") << base + "name=eq.Beta" << QStringList{"Beta"};
        QTest::newRow("neq") << base + "name=neq.Beta&order=created_at"
                             << QStringList{"Alpha", "Gamma,x", "Delta"};
        // Hours 9 and 10 pass. Delta's null is neither greater nor smaller than 7, so no
        // comparison finds it.
        QTest::newRow("gt") << base + "work_start_hour=gt.7&order=name"
                            << QStringList{"Beta", "Gamma,x"};
        QTest::newRow("gte") << base + "work_start_hour=gte.9&order=name.desc"
                             << QStringList{"Gamma,x", "Beta"};
        // Two filters on one column must both hold: below 10 and at most 9 leaves 7 and 9.
        QTest::newRow("lt lte") << base + "work_start_hour=lt.10&work_start_hour=lte.9&order=name"
                                << QStringList{"Alpha", "Beta"};
        // Without the quotes the comma would split the name into two list items, "Gamma" and "x".
        QTest::newRow("in quoted")
            << base + "name=in.(\"Gamma,x\",Alpha)&order=name" << QStringList{"Alpha", "Gamma,x"};
        // An empty list is valid and matches nothing; it must not be an error.
        QTest::newRow("in empty") << base + "name=in.()" << QStringList{};
        QTest::newRow("is null") << base + "work_start_hour=is.null" << QStringList{"Delta"};
        // Fits a clock that starts at 09:00 UTC: Alpha is made at 09:01, Beta at 09:02, Gamma at
        // 09:03 and Delta at 09:04. The bound itself is included.
        QTest::newRow("timestamp") << base + "created_at=gte.2025-03-10T09:03:00Z&order=created_at"
                                   << QStringList{"Gamma,x", "Delta"};
        QTest::newRow("nulls first") << base + "order=work_start_hour.asc.nullsfirst"
                                     << QStringList{"Delta", "Alpha", "Beta", "Gamma,x"};
        QTest::newRow("nulls last default")
            << base + "order=work_start_hour" << QStringList{"Alpha", "Beta", "Gamma,x", "Delta"};
        // PostgreSQL puts nulls first in a descending sort by default, so nullslast does change
        // the result here.
        QTest::newRow("desc nulls last") << base + "order=work_start_hour.desc.nullslast"
                                         << QStringList{"Gamma,x", "Beta", "Alpha", "Delta"};
        // Skips Alpha and takes the next two; the offset counts from zero and applies after the
        // sorting.
        QTest::newRow("limit offset")
            << base + "order=created_at&limit=2&offset=1" << QStringList{"Beta", "Gamma,x"};
        QTest::newRow("not") << base + "name=not.eq.Beta&order=name"
                             << QStringList{"Alpha", "Delta", "Gamma,x"};
        QTest::newRow("not is null") << base + "work_start_hour=not.is.null&order=name"
                                     << QStringList{"Alpha", "Beta", "Gamma,x"};
        // Alpha matches by name and Gamma by its hour of 10. The filters outside the parentheses
        // still apply to both.
        QTest::newRow("or") << base + "or=(name.eq.Alpha,work_start_hour.gte.10)&order=name"
                            << QStringList{"Alpha", "Gamma,x"};
        // Gamma matches by its quoted name, whose comma must not end the term. Beta matches the
        // inner pair, as 9 lies between 7 and 10; Alpha's 7 is not greater than 7.
        QTest::newRow("or quoted and nested")
            << base + "or=(name.eq.\"Gamma,x\",and(work_start_hour.gt.7,work_start_hour.lt.10))"
                      "&order=name"
            << QStringList{"Beta", "Gamma,x"};
        // Drops just Alpha, the one row for which both terms hold. Beta is in the list, but 9 is
        // not below 9. Delta's hour is null, yet its name is not in the list, and false AND null
        // is false, so the negation keeps it.
        QTest::newRow("not.and with in")
            << base + "not.and=(name.in.(Alpha,Beta),work_start_hour.lt.9)&order=name"
            << QStringList{"Beta", "Delta", "Gamma,x"};
    }

    void filtersOrderAndPaging()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const auto reply = _server->get(QStringLiteral("/rest/v1/workspaces?") + query, _ann.token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(names(reply.array()), expected);
        // Each row must hold the selected column and nothing else, not even the columns used to
        // filter or sort.
        for (const QJsonValue &row : reply.array())
            QCOMPARE(row.toObject().keys(), QStringList{QStringLiteral("name")});
    }

    void rangeHeaderPagesAndCounts()
    {
        const auto reply =
            _server->get(QStringLiteral("/rest/v1/workspaces?select=name&order=created_at"),
                         _ann.token, {{"Range", "1-2"}, {"Prefer", "count=exact"}});
        // Range counts from zero and includes both ends. The personal workspace was made first and
        // is row 0, so rows 1 and 2 are Alpha and Beta; the exact count of 5 takes in all of Ann's
        // workspaces.
        QCOMPARE(names(reply.array()), (QStringList{"Alpha", "Beta"}));
        QCOMPARE(reply.header("content-range"), QByteArray("1-2/5"));
    }

    // Rows stamped in one millisecond (the clock stands still here) tie on "created_at"; they
    // keep the order they were made in, both ways, also when read by id as the client does.
    void sameInstantKeepsInsertionOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("oldest first") << "created_at" << false;
        QTest::newRow("newest first") << "created_at.desc" << true;
        // The personal workspace is the one row that differs in the first term, so it leads; the
        // others tie on both terms and come newest first.
        QTest::newRow("then by a tie") << "is_personal.desc,created_at.desc" << true;
    }

    void sameInstantKeepsInsertionOrder()
    {
        QFETCH(QString, order);
        QFETCH(bool, newestFirst);
        // A new user for each data row, because the server lives on between them and an earlier
        // run's workspaces must not mix in. The random part keeps the addresses apart.
        const Account bea =
            signUp(*_server, QStringLiteral("bea-%1@example.com")
                                 .arg(QUuid::createUuid().toString(QUuid::Id128).left(8)));
        const QString personal =
            rpc(*_server, QStringLiteral("ensure_personal_workspace"), {}, bea.token).toString();
        QStringList made{QStringLiteral("Personal")};
        QStringList ids{personal};
        // No advance() in this loop, unlike in initTestCase: the equal times are the point of the
        // test.
        for (const QString name : {"One", "Two", "Three", "Four", "Five"}) {
            const QJsonObject row = rpc(*_server, QStringLiteral("create_workspace"),
                                        {{QStringLiteral("p_name"), name},
                                         {QStringLiteral("p_icon"), QJsonValue::Null}},
                                        bea.token)
                                        .toObject();
            made.append(name);
            ids.append(row.value(QStringLiteral("id")).toString());
        }
        // Asking again for the existing personal workspace must neither make a second one nor
        // disturb the order.
        QCOMPARE(
            rpc(*_server, QStringLiteral("ensure_personal_workspace"), {}, bea.token).toString(),
            personal);

        // The ids are listed oldest first whatever order is asked for, so in the newest-first rows
        // the list cannot be what sorts the result.
        const auto reply =
            _server->get(QStringLiteral("/rest/v1/workspaces?select=name&id=in.(") +
                             ids.join(QLatin1Char(',')) + QStringLiteral(")&order=") + order,
                         bea.token);
        QCOMPARE(reply.status, 200);
        // Reversed, the list reads Five, Four, Three, Two, One, Personal. When is_personal sorts
        // first, the last entry moves to the front and the rest stay as they are.
        if (newestFirst) {
            std::reverse(made.begin(), made.end());
            if (order.startsWith(QLatin1String("is_personal")))
                made.move(made.size() - 1, 0);
        }
        QCOMPARE(names(reply.array()), made);
    }

    void rangeThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<QByteArray>("range");
        // Both ends fit a signed 64-bit number, but the count does not: 0 to 9223372036854775807
        // is one row more than the largest value.
        QTest::newRow("span beyond 64 bits") << QByteArray("0-9223372036854775807");
        QTest::newRow("first beyond 64 bits") << QByteArray("99999999999999999999-");
        QTest::newRow("last beyond 64 bits") << QByteArray("1-99999999999999999999");
    }
    void rangeThatDoesNotFitIsRefused()
    {
        QFETCH(QByteArray, range);
        const auto reply = _server->get(QStringLiteral("/rest/v1/workspaces?select=name"),
                                        _ann.token, {{"Range", range}});
        // Refused with HTTP's status for a range that cannot be met, and in the same JSON error
        // form as other refusals.
        QCOMPARE(reply.status, 416);
        QCOMPARE(reply.object().value(QStringLiteral("code")).toString(), "PGRST103");
    }

    // A zone-less instant is UTC whatever the server's own zone, even at an hour that zone skips.
    void zonelessInstantIgnoresTheServersZone()
    {
        // Held until the test ends, so the zone is in force during the request. Berlin's clocks
        // jump from 02:00 to 03:00 on 30 March 2025, so 02:30 does not exist there.
        const ScopedProcessZone berlin("Europe/Berlin");
        const auto reply =
            _server->get(QStringLiteral("/rest/v1/workspaces?select=name&is_personal=is.false&"
                                        "created_at=lt.2025-03-30T02:30:00&order=created_at"),
                         _ann.token);
        QCOMPARE(reply.status, 200);
        // The rows date from 10 March, weeks before the bound, so all four must come back; what
        // counts is that the text is accepted as an instant.
        QCOMPARE(names(reply.array()), (QStringList{"Alpha", "Beta", "Gamma,x", "Delta"}));
    }

    void singleObjectOrNotAcceptable()
    {
        const auto one = _server->get(QStringLiteral("/rest/v1/workspaces?name=eq.Alpha"),
                                      _ann.token, objectWanted);
        QCOMPARE(one.status, 200);
        QCOMPARE(one.object().value(QStringLiteral("name")).toString(), QStringLiteral("Alpha"));
        // No match is as unacceptable as several: the request without a filter below matches five
        // rows and gets 406 too.
        const auto none = _server->get(QStringLiteral("/rest/v1/workspaces?name=eq.Nope"),
                                       _ann.token, objectWanted);
        QCOMPARE(none.status, 406);
        QCOMPARE(none.object().value(QStringLiteral("code")).toString(),
                 QStringLiteral("PGRST116"));
        QCOMPARE(
            _server->get(QStringLiteral("/rest/v1/workspaces"), _ann.token, objectWanted).status,
            406);
    }

    void preferencesUpsertMergesAndKeepsOtherColumns()
    {
        const Headers merge{{"Prefer", "resolution=merge-duplicates,return=representation"}};
        // Sends no user_id; the check below shows that the row is given to the token's owner.
        auto first = _server->post(
            QStringLiteral("/rest/v1/user_preferences"),
            QJsonObject{{QStringLiteral("language"), QStringLiteral("en")},
                        {QStringLiteral("primary_color"), 4278348487LL},
                        {QStringLiteral("note_folders"), QJsonArray{"Inbox", "Ideas"}},
                        {QStringLiteral("updated_at"), QStringLiteral("2025-03-10T10:00:00.000")}},
            _ann.token, merge);
        QCOMPARE(first.status, 201);
        QCOMPARE(first.array().first().toObject().value(QStringLiteral("user_id")).toString(),
                 _ann.id);
        // Sent as an array of one row, and with no more than the key and one new column. A merge
        // may touch just the columns it is sent, so the values from the first request must
        // survive.
        auto second = _server->post(
            QStringLiteral("/rest/v1/user_preferences"),
            QJsonArray{QJsonObject{{QStringLiteral("user_id"), _ann.id},
                                   {QStringLiteral("display_name"), QStringLiteral("Ann")}}},
            _ann.token, merge);
        QCOMPARE(second.status, 201);
        const auto row =
            _server
                ->get(QStringLiteral("/rest/v1/user_preferences?user_id=eq.") + _ann.id, _ann.token,
                      objectWanted)
                .object();
        QCOMPARE(row.value(QStringLiteral("display_name")).toString(), QStringLiteral("Ann"));
        QCOMPARE(row.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
        // Larger than 2147483647, the most a signed 32-bit integer can hold, so the value needs 64
        // bits all the way through the store and back.
        QCOMPARE(row.value(QStringLiteral("primary_color")).toInteger(), 4278348487LL);
        QCOMPARE(row.value(QStringLiteral("note_folders")).toArray(),
                 (QJsonArray{"Inbox", "Ideas"}));
        // Written without a zone, read back with the UTC offset and all three decimals.
        QCOMPARE(row.value(QStringLiteral("updated_at")).toString(),
                 QStringLiteral("2025-03-10T10:00:00.000+00:00"));

        // Without a resolution a second insert is a conflict; ignoring duplicates changes nothing.
        QCOMPARE(_server
                     ->post(QStringLiteral("/rest/v1/user_preferences"),
                            QJsonObject{{QStringLiteral("language"), QStringLiteral("de")}},
                            _ann.token)
                     .status,
                 409);
        // Answers 201 although no row is made, so the status alone says nothing; the read that
        // follows shows that the language is still "en".
        QCOMPARE(_server
                     ->post(QStringLiteral("/rest/v1/user_preferences"),
                            QJsonObject{{QStringLiteral("language"), QStringLiteral("de")}},
                            _ann.token, {{"Prefer", "resolution=ignore-duplicates"}})
                     .status,
                 201);
        QCOMPARE(
            _server->get(QStringLiteral("/rest/v1/user_preferences?select=language"), _ann.token)
                .array()
                .first()
                .toObject()
                .value(QStringLiteral("language"))
                .toString(),
            QStringLiteral("en"));
    }

    void otherUsersRowsStayOutOfReach()
    {
        const Account bob = signUp(*_server, QStringLiteral("bob@example.com"));
        // Takes the id from Ann's own view, first making sure that Alpha is in the list. If it is
        // not, the string stays empty and the check below stops the test; with an empty id, Bob's
        // requests would find nothing and seem to pass.
        const QString annWorkspace =
            names(_server
                      ->get(QStringLiteral("/rest/v1/workspaces?select=id,name&name=eq.Alpha"),
                            _ann.token)
                      .array())
                    .isEmpty()
                ? QString()
                : _server
                      ->get(QStringLiteral("/rest/v1/workspaces?name=eq.Alpha"), _ann.token,
                            objectWanted)
                      .object()
                      .value(QStringLiteral("id"))
                      .toString();
        QVERIFY(!annWorkspace.isEmpty());
        // Gives Ann a row with a known display name, whether or not an earlier test left one, to
        // compare with at the end.
        _server->post(QStringLiteral("/rest/v1/user_preferences"),
                      QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Ann")}},
                      _ann.token, {{"Prefer", "resolution=merge-duplicates"}});

        // Reading, by any filter.
        for (const QString &path :
             {QStringLiteral("/rest/v1/workspaces"),
              QStringLiteral("/rest/v1/workspaces?id=eq.") + annWorkspace,
              QStringLiteral("/rest/v1/workspaces?name=in.(Alpha,Beta)"),
              QStringLiteral("/rest/v1/workspace_members?user_id=eq.") + _ann.id,
              QStringLiteral("/rest/v1/user_preferences?user_id=eq.") + _ann.id}) {
            // Rows of others are left out rather than refused: 200 with an empty array, just as
            // for rows that do not exist.
            const auto reply = _server->get(path, bob.token);
            QCOMPARE(reply.status, 200);
            QVERIFY2(reply.array().isEmpty(), qPrintable(path));
        }
        // Changing: updates and deletes match nothing, inserts and merges are refused.
        const auto patched =
            _server->send("PATCH", QStringLiteral("/rest/v1/workspaces?id=eq.") + annWorkspace,
                          "{\"name\":\"Bob's now\"}", bob.token, representation);
        // The representation was asked for so that the empty array shows that no row matched;
        // without it the answer would be a bare 204.
        QCOMPARE(patched.status, 200);
        QVERIFY(patched.array().isEmpty());
        // A delete that matches nothing also answers 204, so the proof that Ann's row is still
        // there comes from reading it further down.
        QCOMPARE(_server
                     ->send("DELETE",
                            QStringLiteral("/rest/v1/user_preferences?user_id=eq.") + _ann.id, {},
                            bob.token)
                     .status,
                 204);
        // Names Ann as the owner but is sent with Bob's token. It is tried as a merge, as an
        // ignored duplicate and as a plain insert, and each must fail on ownership.
        const QJsonObject hijack{{QStringLiteral("user_id"), _ann.id},
                                 {QStringLiteral("display_name"), QStringLiteral("Bob")}};
        QCOMPARE(_server
                     ->post(QStringLiteral("/rest/v1/user_preferences"), hijack, bob.token,
                            {{"Prefer", "resolution=merge-duplicates"}})
                     .status,
                 403);
        // Ann's row already exists, so ignoring duplicates could have ended in a quiet 201. The
        // 403 shows that ownership is judged all the same.
        QCOMPARE(_server
                     ->post(QStringLiteral("/rest/v1/user_preferences"), hijack, bob.token,
                            {{"Prefer", "resolution=ignore-duplicates"}})
                     .status,
                 403);
        // 403 and not 409: the refusal is about the owner, not about the key that is already
        // taken.
        QCOMPARE(
            _server->post(QStringLiteral("/rest/v1/user_preferences"), hijack, bob.token).status,
            403);
        // Nor can Bob move his own row over to Ann.
        _server->post(QStringLiteral("/rest/v1/user_preferences"),
                      QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Bob")}},
                      bob.token);
        const auto moved = _server->send(
            "PATCH", QStringLiteral("/rest/v1/user_preferences?user_id=eq.") + bob.id,
            QJsonDocument(QJsonObject{{QStringLiteral("user_id"), _ann.id}}).toJson(), bob.token);
        // Two rules stand in the way, the one on ownership and the unique user_id that Ann's row
        // already holds. Either may answer first, so both statuses count.
        QVERIFY(moved.status == 403 || moved.status == 409);
        // Workspaces are made and removed only through procedures.
        QCOMPARE(_server
                     ->post(QStringLiteral("/rest/v1/workspaces"),
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("X")}}, bob.token)
                     .status,
                 403);
        // Sent by Ann herself: even the owner cannot delete a workspace through the table.
        QCOMPARE(_server
                     ->send("DELETE", QStringLiteral("/rest/v1/workspaces?id=eq.") + annWorkspace,
                            {}, _ann.token)
                     .status,
                 403);

        // Read with Ann's token after all of Bob's attempts, since a status can say refused or
        // nothing matched while the row has changed.
        const auto annRow =
            _server->get(QStringLiteral("/rest/v1/user_preferences"), _ann.token, objectWanted)
                .object();
        QCOMPARE(annRow.value(QStringLiteral("display_name")).toString(), QStringLiteral("Ann"));
        const auto annSpace = _server
                                  ->get(QStringLiteral("/rest/v1/workspaces?id=eq.") + annWorkspace,
                                        _ann.token, objectWanted)
                                  .object();
        QCOMPARE(annSpace.value(QStringLiteral("name")).toString(), QStringLiteral("Alpha"));

        // The anonymous key alone reaches no user's rows.
        QVERIFY(_server->get(QStringLiteral("/rest/v1/user_preferences")).array().isEmpty());
        QVERIFY(_server->get(QStringLiteral("/rest/v1/workspaces")).array().isEmpty());
        // Without a user the answer to a write is 401, where a signed-in user without the right
        // gets 403; reads just come back empty.
        QCOMPARE(_server
                     ->post(QStringLiteral("/rest/v1/user_preferences"),
                            QJsonObject{{QStringLiteral("user_id"), _ann.id}})
                     .status,
                 401);
        QCOMPARE(
            _server->post(QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"), QJsonObject{})
                .status,
            401);
    }

    void filterlessChangesAndAlteredTextAreRefused()
    {
        const QString prefs = QStringLiteral("/rest/v1/user_preferences");
        QCOMPARE(_server
                     ->post(prefs, QJsonObject{{QStringLiteral("display_name"), "Ann"}}, _ann.token,
                            {{"Prefer", "resolution=merge-duplicates"}})
                     .status,
                 201);
        // A change that names no row would reach every row; paging does not name rows.
        for (const QByteArray &method : {QByteArray("PATCH"), QByteArray("DELETE")}) {
            // Both methods are tried bare and with a limit, four requests in all, and each must
            // fail before it changes a row.
            for (const QString &query : {QString(), QStringLiteral("?limit=1")}) {
                const auto reply =
                    _server->send(method, prefs + query, "{\"display_name\":\"Bob\"}", _ann.token);
                QCOMPARE(reply.status, 400);
                QCOMPARE(reply.object().value(QStringLiteral("code")).toString(), "21000");
                QVERIFY(reply.object()
                            .value(QStringLiteral("message"))
                            .toString()
                            .contains(QStringLiteral("WHERE")));
            }
        }
        // Asks the server anew on each call. Ann sees just her own preferences row, so the first
        // one is hers.
        const auto stored = [&] {
            return _server->get(prefs + QStringLiteral("?select=display_name"), _ann.token)
                .array()
                .first()
                .toObject()
                .value(QStringLiteral("display_name"))
                .toString();
        };
        QCOMPARE(stored(), QStringLiteral("Ann"));

        // An escaped pair is one character; a lone half would be stored as something else.
        const QString filter = QStringLiteral("?user_id=eq.") + _ann.id;
        // The doubled backslashes send the escapes as written, for the server's JSON reader to
        // decode: d83d and de00 together make U+1F600.
        QCOMPARE(_server
                     ->send("PATCH", prefs + filter, "{\"display_name\":\"A\\ud83d\\ude00\"}",
                            _ann.token)
                     .status,
                 204);
        QCOMPARE(stored(), QStringLiteral("A") + QString::fromUcs4(U"\U0001F600"));
        // A low half alone, a high half at the end, a high half followed by an escape that is no
        // low half, and a high half after an escaped backslash. In the last, the first two
        // backslashes are one character and the third begins the escape, so backslashes have to be
        // read in pairs.
        for (const QByteArray &text :
             {QByteArray("\"x\\udc00y\""), QByteArray("\"\\ud800\""),
              QByteArray("\"\\ud800\\u0041\""), QByteArray("\"\\\\\\ud83dx\"")}) {
            const auto reply = _server->send("PATCH", prefs + filter,
                                             "{\"display_name\":" + text + "}", _ann.token);
            QVERIFY2(reply.status == 400, text);
            QCOMPARE(reply.object().value(QStringLiteral("code")).toString(), "PGRST102");
        }
        // Still the text from the accepted change: none of the four refused ones was stored in
        // part or with a replacement character.
        QCOMPARE(stored(), QStringLiteral("A") + QString::fromUcs4(U"\U0001F600"));
        // The same rule holds on the sign-up route, even for text nested inside "data".
        QCOMPARE(_server
                     ->send("POST", QStringLiteral("/auth/v1/signup"),
                            "{\"email\":\"x@example.com\",\"password\":\"secret-pw\","
                            "\"data\":{\"name\":\"\\udfff\"}}")
                     .status,
                 400);
    }

    // Each row gives a request and the status and code it must get. Requests go out with Ann's
    // token, so none is refused for want of a user.
    void badRequestsGetClearRefusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown table")
            << QByteArray("GET") << "/rest/v1/secrets" << QByteArray() << 404 << "PGRST205";
        // The same answer as for a table that does not exist, so the reply does not tell the two
        // apart.
        QTest::newRow("internal table")
            << QByteArray("GET") << "/rest/v1/auth_users" << QByteArray() << 404 << "PGRST205";
        QTest::newRow("logic tree unclosed")
            << QByteArray("GET") << "/rest/v1/workspaces?or=(name.eq.a" << QByteArray() << 400
            << "PGRST100";
        // The tree itself is well formed, so the code is the one for an unknown column and not the
        // one for bad syntax.
        QTest::newRow("logic tree unknown column")
            << QByteArray("GET") << "/rest/v1/workspaces?or=(secret.eq.a,name.eq.b)" << QByteArray()
            << 400 << "42703";
        // The body holds a known column only; the unknown one in the columns parameter is enough
        // to refuse the request.
        QTest::newRow("columns unknown")
            << QByteArray("POST") << "/rest/v1/workspaces?columns=\"name\",\"secret\""
            << QByteArray("[{\"name\":\"x\"}]") << 400 << "42703";
        QTest::newRow("unknown filter column")
            << QByteArray("GET") << "/rest/v1/workspaces?secret=eq.1" << QByteArray() << 400
            << "42703";
        QTest::newRow("unknown select column")
            << QByteArray("GET") << "/rest/v1/workspaces?select=id,secret" << QByteArray() << 400
            << "42703";
        QTest::newRow("embedding")
            << QByteArray("GET") << "/rest/v1/workspaces?select=*,workspace_members(*)"
            << QByteArray() << 400 << "PGRST100";
        QTest::newRow("unknown operator") << QByteArray("GET") << "/rest/v1/workspaces?name=like.A*"
                                          << QByteArray() << 400 << "PGRST100";
        QTest::newRow("no operator") << QByteArray("GET") << "/rest/v1/workspaces?name=Alpha"
                                     << QByteArray() << 400 << "PGRST100";
        QTest::newRow("bad is") << QByteArray("GET") << "/rest/v1/workspaces?name=is.maybe"
                                << QByteArray() << 400 << "PGRST100";
        QTest::newRow("bad order") << QByteArray("GET") << "/rest/v1/workspaces?order=name.sideways"
                                   << QByteArray() << 400 << "PGRST100";
        QTest::newRow("bad limit") << QByteArray("GET") << "/rest/v1/workspaces?limit=-1"
                                   << QByteArray() << 400 << "PGRST100";
        // Queries whose size alone would fail in the store or tie the server up.
        QTest::newRow("many filters")
            << QByteArray("GET") << "/rest/v1/workspaces?" + QString("name=neq.a&").repeated(1200)
            << QByteArray() << 400 << "PGRST100";
        // 2101 sort terms, each valid by itself: it is their number that is refused.
        QTest::newRow("many order terms")
            << QByteArray("GET")
            << "/rest/v1/workspaces?order=" + QString("name,").repeated(2100) + "id" << QByteArray()
            << 400 << "PGRST100";
        // A single filter, but with 1501 values in its list, so counting filters alone would let
        // it through.
        QTest::newRow("long in list")
            << QByteArray("DELETE")
            << "/rest/v1/nodes?id=in.(" + QString("n,").repeated(1500) + "n)" << QByteArray() << 400
            << "PGRST100";
        QTest::newRow("integer operand")
            << QByteArray("GET") << "/rest/v1/workspaces?work_start_hour=eq.nine" << QByteArray()
            << 400 << "22P02";
        QTest::newRow("instant operand")
            << QByteArray("GET") << "/rest/v1/workspaces?created_at=gt.yesterday" << QByteArray()
            << 400 << "22P02";
        // Qt reads a number up to a NUL and calls that a success.
        QTest::newRow("NUL in limit") << QByteArray("GET") << "/rest/v1/workspaces?limit=5%00abc"
                                      << QByteArray() << 400 << "PGRST100";
        QTest::newRow("NUL in integer operand")
            << QByteArray("GET") << "/rest/v1/workspaces?work_start_hour=eq.9%00x" << QByteArray()
            << 400 << "22P02";
        // Stored instants are UTC text of four-digit years; others would break their order.
        QTest::newRow("instant before year 1 in UTC")
            << QByteArray("GET") << "/rest/v1/workspaces?created_at=gt.0001-01-01T00:00:00%2B01:00"
            << QByteArray() << 400 << "22P02";
        // 23:00 at five hours behind UTC is 04:00 on 1 January of year 10000, although the text
        // itself shows a year of four digits.
        QTest::newRow("instant after year 9999 in UTC")
            << QByteArray("GET") << "/rest/v1/workspaces?created_at=lt.9999-12-31T23:00:00-05:00"
            << QByteArray() << 400 << "22P02";
        QTest::newRow("bad json") << QByteArray("POST") << "/rest/v1/user_preferences"
                                  << QByteArray("{\"language\":") << 400 << "PGRST102";
        QTest::newRow("empty body") << QByteArray("POST") << "/rest/v1/user_preferences"
                                    << QByteArray() << 400 << "PGRST102";
        // A column unknown in the body has a code of its own, PGRST204, where one in a filter or
        // select gives 42703.
        QTest::newRow("unknown body column") << QByteArray("POST") << "/rest/v1/user_preferences"
                                             << QByteArray("{\"secret\":1}") << 400 << "PGRST204";
        QTest::newRow("wrong type") << QByteArray("POST") << "/rest/v1/user_preferences"
                                    << QByteArray("{\"is_dark\":\"yes\"}") << 400 << "22P02";
        QTest::newRow("fraction for integer")
            << QByteArray("POST") << "/rest/v1/user_preferences"
            << QByteArray("{\"primary_color\":1.5}") << 400 << "22P02";
        // Rows sent together must all have the same keys; here each has one that the other lacks.
        QTest::newRow("mixed keys")
            << QByteArray("POST") << "/rest/v1/user_preferences"
            << QByteArray("[{\"language\":\"de\"},{\"is_dark\":true}]") << 400 << "PGRST102";
        // The conflict target has to be a unique key, and many users can share a language.
        QTest::newRow("bad conflict target")
            << QByteArray("POST") << "/rest/v1/user_preferences?on_conflict=language"
            << QByteArray("{\"language\":\"de\"}") << 400 << "42P10";
        QTest::newRow("patch array") << QByteArray("PATCH") << "/rest/v1/user_preferences"
                                     << QByteArray("[{\"language\":\"de\"}]") << 400 << "PGRST102";
        QTest::newRow("unknown procedure") << QByteArray("POST") << "/rest/v1/rpc/drop_everything"
                                           << QByteArray("{}") << 404 << "PGRST202";
        // A procedure is found by its name together with its parameters, so a parameter too many
        // gives the same 404 as an unknown name; so does a missing one in the next row.
        QTest::newRow("unknown parameter")
            << QByteArray("POST") << "/rest/v1/rpc/create_workspace"
            << QByteArray("{\"p_name\":\"X\",\"p_evil\":1}") << 404 << "PGRST202";
        QTest::newRow("missing parameter")
            << QByteArray("POST") << "/rest/v1/rpc/create_workspace"
            << QByteArray("{\"p_color\":\"#000000\"}") << 404 << "PGRST202";
        // Here the parameters match, so the procedure is found, and the value's type is what
        // fails: 400 and not 404.
        QTest::newRow("parameter type") << QByteArray("POST") << "/rest/v1/rpc/create_workspace"
                                        << QByteArray("{\"p_name\":5}") << 400 << "22P02";
        // Two spaces are text of the right type, but they count as no name.
        QTest::newRow("blank name") << QByteArray("POST") << "/rest/v1/rpc/create_workspace"
                                    << QByteArray("{\"p_name\":\"  \"}") << 400 << "22023";
        QTest::newRow("bad colour")
            << QByteArray("POST") << "/rest/v1/rpc/create_workspace"
            << QByteArray("{\"p_name\":\"X\",\"p_color\":\"red\"}") << 400 << "22023";
        // Over 70000 bytes of valid JSON for a known column, so size is the one reason left to
        // refuse it.
        QTest::newRow("oversized body")
            << QByteArray("POST") << "/rest/v1/user_preferences"
            << QByteArray("{\"display_name\":\"") + QByteArray(70000, 'a') + "\"}" << 413
            << "PGRST413";
        QTest::newRow("no route") << QByteArray("GET") << "/graphql/v1" << QByteArray() << 404
                                  << "PGRST125";
        QTest::newRow("unsupported accept")
            << QByteArray("GET") << "/rest/v1/workspaces" << QByteArray() << 406 << "PGRST107";
    }

    void badRequestsGetClearRefusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // The table has no column for headers, so the one row that needs an Accept header is known
        // by its tag; renaming that row means changing the text here too.
        const Headers headers =
            QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("unsupported accept")
                ? Headers{{"Accept", "text/csv"}}
                : Headers{};
        const auto reply = _server->send(method, path, body, _ann.token, headers);
        QCOMPARE(reply.status, status);
        const QJsonObject error = reply.object();
        QCOMPARE(error.value(QStringLiteral("code")).toString(), code);
        // Each refusal must explain itself in a message. The details and hint keys must be present
        // as well, but their values are not checked.
        QVERIFY(!error.value(QStringLiteral("message")).toString().isEmpty());
        QVERIFY(error.contains(QStringLiteral("details")) &&
                error.contains(QStringLiteral("hint")));
        // And the server keeps serving.
        QCOMPARE(_server->get(QStringLiteral("/rest/v1/workspaces?select=id&limit=1"), _ann.token)
                     .status,
                 200);
    }
};

// The class is declared in a .cpp file, so the code that Qt's moc makes for Q_OBJECT has to be
// included at the end.
WEXO_TEST_GUILESS_MAIN(TestServerData)
#include "tst_server_data.moc"
