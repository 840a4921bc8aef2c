/*
 * Runs the administrator functions end to end against a live test server. Before each test or data
 * row, init() has start() build a server, pin the clock, register the administrator and sign a
 * client in; cleanup() takes it all down again. Tests then act through _admin, or through call()
 * when they need a raw request body that the client would not produce. Effects are checked by
 * reading back through the service, by looking at the recorded mails, and by counting rows
 * directly in the SQLite file. Tests that need dated content call seedAccounts() once the server
 * is up, and expected figures follow from the times it sets.
 */
#include "await_task.h"
#include "board_client.h"
#include "client/backend_client.h"
#include "preferences/preferences.h"
#include "result_value.h"
#include "services/admin_service.h"
#include "test_registry.h"
#include "test_server.h"
#include "time/scoped_clock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;
using wexo::server::ServerOptions;

namespace {

// start() registers this address as an ordinary sign-up; it has administrator rights only on a
// server whose adminEmail option names it, which the "unconfigured" case of forbidden() relies on.
const QString dashboardAdmin = QStringLiteral("admin@example.com");
const QString dashboardPath = QStringLiteral("/functions/v1/admin-dashboard");

QDateTime dashboardUtc(const char *text)
{
    // Ends in UTC whatever offset the text carries, so results compare directly with instants read
    // from the server. Text that is not ISO 8601 gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

QByteArray dashboardPng(qsizetype size = 64)
{
    // The eight-byte PNG signature is the only meaningful content. The rest is zero filler, so the
    // default size of 64 is 8 + 56 bytes. This is enough for the upload checks, which accept it as
    // image/png although no picture could be decoded from it.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // size is the length of the whole result, signature included, which lets the size limit tests
    // hit a boundary to the byte. It should be at least 8.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Rows in the store, read past the server.
int dashboardStoreCount(const TestServer &server, const QString &table, const QString &where = {})
{
    // Connection names are global to the process, so the name is released at the end of each call
    // and can be registered again by the next.
    const QString name = QStringLiteral("dashboard-count");
    // Stays -1 if the file cannot be opened or the query fails, so a check that expects 0 rows
    // cannot pass just because nothing was read.
    int n = -1;
    {
        // The handle and the query live in this inner scope because both must be destroyed before
        // removeDatabase(); otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(server.dataDir() + QStringLiteral("/wexo.sqlite3"));
        // Read-only keeps the helper from changing the store or creating an empty file where none
        // exists. The timeout waits up to 5000 ms for a lock the running server may hold, instead
        // of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery q(db);
            // An empty condition counts the whole table. The condition is inserted as SQL text, so
            // callers quote string values themselves, as in id = 'v1'.
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 %2")
                           .arg(table,
                                where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where)) &&
                q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

QDateTime dashboardAt(const std::optional<QDateTime> &instant)
{
    // A missing instant becomes a null QDateTime, so a comparison with a real date fails with a
    // readable message instead of dereferencing an empty optional.
    return instant.value_or(QDateTime());
}

} // namespace

// The administrator's console over HTTP on loopback: the program's own AdminService against a
// real wexo-server whose clock the test sets, and the raw function for what a client never sends.
class TestAdminDashboard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row as well, so the rows of refusals()
    // or forbidden() cannot see each other's accounts, mails or settings.
    void init();
    void cleanup();
    void versionAndAnnouncements();
    void announcementImageIsPublic();
    void announcementImageKeptByItsPath_data();
    void announcementImageKeptByItsPath();
    void accountsCreatedDeletedAndReminded();
    void bulkMailPersonalisedPerRecipient();
    void figuresAndSeries();
    void guestsGoAfterTheirWeek();
    void userDetail();
    void revenueWithoutBillingFile();
    void revenueFromBillingFile();
    void forbidden_data();
    void forbidden();
    void refusals_data();
    void refusals();

private:
    void start(const std::function<void(ServerOptions &)> &configure = {});
    TestServer::Reply call(const QJsonObject &body, const QString &token = {});
    // Alice (since 1 March), Bob (9 March) and a guest (9 March) with nodes at known times;
    // the server's clock back at 10 March 09:00.
    void seedAccounts();

    // One directory serves the whole run. cleanup() deletes only prefs.ini from it, while the
    // directory itself goes with the test object.
    QTemporaryDir _dir;
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<Preferences> _prefs;
    std::unique_ptr<BackendClient> _client;
    std::unique_ptr<AdminService> _admin;
    // Belongs to the current server only. start() renews it together with _adminId, and
    // forbidden() clears it when it puts another server in place.
    QString _adminToken;
    QString _adminId;
    // Both are null until seedAccounts() has run; start() does not create them.
    std::unique_ptr<BoardClient> _alice;
    std::unique_ptr<BoardClient> _bob;
    QString _guestId;
};

// Also callable from within a test to replace the server from init() by one with other options, as
// revenueFromBillingFile() does. Accounts and data of the earlier server are not carried over, so
// any seeding has to come afterwards.
void TestAdminDashboard::start(const std::function<void(ServerOptions &)> &configure)
{
    // The client's clock callback holds a plain pointer to the current server, so service and
    // client have to go before the assignment below destroys that server.
    _admin.reset();
    _client.reset();
    _server = std::make_unique<TestServer>(true, 30, wexo::server::OutboundOptions{},
                                           wexo::server::ConnectionOptions{}, configure);
    // One pinned clock at a time: the one it replaces would restore the real clock on its way out.
    _clock.reset();
    // Starts from the server's own time and uses UTC, in line with the tests, which expect days to
    // begin at midnight UTC.
    _clock = std::make_unique<ScopedClock>(_server->now(), QTimeZone::utc());
    // The raw session is kept apart from the client's sign-in below: its token serves call(), and
    // its id lets refusals() address the administrator's own account.
    const QJsonObject session = _server->signUp(dashboardAdmin);
    _adminToken = session.value(u"access_token").toString();
    _adminId = session.value(u"user")[u"id"].toString();
    // A failure here leaves only start(). When init() is the caller, Qt Test then skips the test
    // function itself.
    QVERIFY(!_adminToken.isEmpty());
    BackendConfig config;
    config.backendUrl = QUrl(_server->url());
    config.anonKey = _server->anonKey();
    config.region = QString::fromLatin1(BackendConfig::defaultRegion);
    // Preferences go to the temporary directory, so a run neither reads nor changes the settings
    // of the person running it.
    _prefs = std::make_unique<Preferences>(_dir.filePath(QStringLiteral("prefs.ini")));
    _client = std::make_unique<BackendClient>(config, *_prefs);
    // Asks the server for the time on each call, so the client follows later setNow() and
    // advance() calls. The captured pointer is why the client must not outlive this server.
    _client->setClock([server = _server.get()] { return server->now(); });
    // The password has to match the one signUp() registers with, since signUp() was given only the
    // address.
    ok(awaitTask(_client->signInWithPassword(dashboardAdmin, QStringLiteral("secret-pw"))));
    _admin = std::make_unique<AdminService>(*_client);
}

void TestAdminDashboard::init()
{
    start();
}

// Takes things down from the outside in: board clients, service and client go while the server
// they were built on still exists, and the pinned clock is released last.
void TestAdminDashboard::cleanup()
{
    _alice.reset();
    _bob.reset();
    _admin.reset();
    _client.reset();
    _server.reset();
    _clock.reset();
    // The next start() uses the same file name, so a leftover file would carry preferences, and
    // any session stored in them, into the next test.
    QFile::remove(_dir.filePath(QStringLiteral("prefs.ini")));
}

// An empty token stands for the administrator, so a request without credentials cannot be made
// through here; forbidden() posts directly for that reason.
TestServer::Reply TestAdminDashboard::call(const QJsonObject &body, const QString &token)
{
    return _server->post(dashboardPath, body, token.isEmpty() ? _adminToken : token);
}

void TestAdminDashboard::seedAccounts()
{
    // Registration and sign-in times come from the server's clock, so the clock is moved before
    // each account is created. Alice's 1 March 08:00 turns up again as her lastSignInAt and as the
    // first day of the daily series.
    _server->setNow(dashboardUtc("2025-03-01T08:00:00Z"));
    _alice = std::make_unique<BoardClient>(*_server, QStringLiteral("alice@example.com"));
    // The task is finished on 6 March but last updated on 5 March. Keeping the two apart shows
    // that a completion counts in the user's own daily figures and not as a change or as activity
    // on 6 March.
    QCOMPARE(_alice->insert(
                 QStringLiteral("nodes"),
                 _alice->node(QStringLiteral("n1"), {{"kind", "task"},
                                                     {"status", "done"},
                                                     {"created_at", "2025-03-05T10:00:00Z"},
                                                     {"updated_at", "2025-03-05T10:00:00Z"},
                                                     {"completed_at", "2025-03-06T10:00:00Z"}})),
             201);
    // Created and updated on the same day at different hours: the daily series get one entry each
    // for 8 March, while 15:00 becomes Alice's last change and last activity.
    QCOMPARE(_alice->insert(
                 QStringLiteral("nodes"),
                 _alice->node(QStringLiteral("n2"), {{"kind", "note"},
                                                     {"created_at", "2025-03-08T10:00:00Z"},
                                                     {"updated_at", "2025-03-08T15:00:00Z"}})),
             201);
    // Only Alice gets a preferences row. Her name fills the mail placeholder, and the language,
    // dark mode and two hints are read back in userDetail(); Bob stands for a user without any of
    // this.
    QCOMPARE(_alice->insert(QStringLiteral("user_preferences"),
                            QJsonObject{{"user_id", _alice->id},
                                        {"display_name", "Alice"},
                                        {"language", "de"},
                                        {"is_dark", true},
                                        {"onboarding_hints_seen", QJsonArray{"a", "b"}}}),
             201);
    _server->setNow(dashboardUtc("2025-03-09T12:00:00Z"));
    _bob = std::make_unique<BoardClient>(*_server, QStringLiteral("bob@example.com"));
    // The given times are half an hour ahead of the clock at this point but lie in the past once
    // it is moved to 10 March, where the figures are taken.
    QCOMPARE(
        _bob->insert(QStringLiteral("nodes"),
                     _bob->node(QStringLiteral("n3"), {{"created_at", "2025-03-09T12:30:00Z"},
                                                       {"updated_at", "2025-03-09T12:30:00Z"}})),
        201);
    _server->setNow(dashboardUtc("2025-03-09T13:00:00Z"));
    // A sign-up with an empty body creates a guest. Its week starts here, 9 March 13:00, and so
    // ends on 16 March 13:00.
    _guestId = _server->post(QStringLiteral("/auth/v1/signup"), QJsonObject{})
                   .object()
                   .value(u"user")[u"id"]
                   .toString();
    QVERIFY(!_guestId.isEmpty());
    // Returns to the time a new server starts with. From here the 24-hour window reaches back to 9
    // March 09:00 and includes only Bob's node, while the 7-day window reaches back to 3 March
    // 09:00 and includes all three.
    _server->setNow(dashboardUtc("2025-03-10T09:00:00Z"));
}

void TestAdminDashboard::versionAndAnnouncements()
{
    // A version that was never set reads as an empty string, not as a failure.
    QCOMPARE(ok(awaitTask(_admin->fetchAppVersion())), QString());
    // The surrounding blanks are there on purpose: the value read back next has to be trimmed.
    ok(awaitTask(_admin->setAppVersion(QStringLiteral(" 1.4.2 "))));
    QCOMPARE(ok(awaitTask(_admin->fetchAppVersion())), QStringLiteral("1.4.2"));

    AppAnnouncement draft;
    draft.title = QStringLiteral("Neu");
    draft.linkUrl = QStringLiteral("https://example.com/news");
    // The draft has no id, which makes this a creation; later saves pass the id fetched from the
    // list and change the same entry. The second argument asks for a republish.
    ok(awaitTask(_admin->saveAnnouncement(draft, false)));
    QList<AppAnnouncement> list = ok(awaitTask(_admin->fetchAnnouncements()));
    QCOMPARE(list.size(), 1);
    QVERIFY(!list.first().id.isEmpty());
    QVERIFY(!list.first().publishedAt); // a draft is not published

    // The first activation publishes; a user sees and marks it.
    AppAnnouncement active = list.first();
    active.isActive = true;
    ok(awaitTask(_admin->saveAnnouncement(active, false)));
    // The clock has not moved since start(), so the publication date is the server's starting
    // time.
    const QDateTime firstPublished = dashboardUtc("2025-03-10T09:00:00Z");
    BoardClient reader(*_server, QStringLiteral("reader@example.com"));
    QCOMPARE(reader.rpc(QStringLiteral("next_announcement")).toArray().size(), 1);
    // The limit equals the publication time exactly and still counts as seen, so the comparison is
    // inclusive.
    reader.rpc(QStringLiteral("mark_announcements_seen"),
               {{"p_until", "2025-03-10T09:00:00.000Z"}});
    list = ok(awaitTask(_admin->fetchAnnouncements()));
    QCOMPARE(dashboardAt(list.first().publishedAt), firstPublished);
    QCOMPARE(list.first().seenCount, 1);

    // Saving again keeps the date; a republish sets it anew and shows it to everyone again.
    _server->advance(600);
    // Ten minutes have passed, so a save that wrongly renewed the date would show 09:10 instead of
    // 09:00.
    ok(awaitTask(_admin->saveAnnouncement(list.first(), false)));
    QCOMPARE(dashboardAt(ok(awaitTask(_admin->fetchAnnouncements())).first().publishedAt),
             firstPublished);
    ok(awaitTask(_admin->saveAnnouncement(list.first(), true)));
    list = ok(awaitTask(_admin->fetchAnnouncements()));
    // 09:00 plus 600 seconds is 09:10, the time of the republish. The reader's earlier mark no
    // longer counts, so the announcement is offered again.
    QCOMPARE(dashboardAt(list.first().publishedAt), firstPublished.addSecs(600));
    QCOMPARE(list.first().seenCount, 0);
    QCOMPARE(reader.rpc(QStringLiteral("next_announcement")).toArray().size(), 1);

    ok(awaitTask(_admin->deleteAnnouncement(list.first().id)));
    QVERIFY(ok(awaitTask(_admin->fetchAnnouncements())).isEmpty());
    // Marks left by readers must not outlive the announcement they refer to.
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("announcement_seen")), 0);
}

void TestAdminDashboard::announcementImageIsPublic()
{
    const QByteArray png = dashboardPng();
    // The result is an absolute address starting with the server's own. Cutting that part off
    // below gives the path that send() takes, and the two empty headers make the request go out
    // without credentials.
    const QString url = ok(awaitTask(_admin->uploadAnnouncementImage(
        PickedAttachment{QStringLiteral("a.png"), QStringLiteral("image/png"), png})));
    QVERIFY2(url.startsWith(_server->url() + QStringLiteral("/storage/v1/object/public/")),
             qPrintable(url));
    // Users' programs load it without keys.
    const TestServer::Reply image =
        _server->send("GET", url.mid(_server->url().size()), {}, {},
                      {{"apikey", QByteArray()}, {"Authorization", QByteArray()}});
    QCOMPARE(image.status, 200);
    QCOMPARE(image.body, png);
    QCOMPARE(image.header("content-type"), QByteArray("image/png"));
    // Nobody writes into the public bucket through the storage API, the administrator neither.
    const QString path = url.mid(url.indexOf(QStringLiteral("/object/public/")) + 15);
    // The 15 characters skipped above are the length of "/object/public/", leaving bucket and
    // object name. The upsert header asks to overwrite, so the 403 cannot be explained by the
    // object already being there.
    QCOMPARE(_server
                 ->send("PUT", QStringLiteral("/storage/v1/object/") + path, png, _adminToken,
                        {{"Content-Type", "image/png"}, {"x-upsert", "true"}})
                 .status,
             403);
}

void TestAdminDashboard::announcementImageKeptByItsPath_data()
{
    QTest::addColumn<QString>("sent"); // "BASE" stands for this server's address
    QTest::addColumn<QString>("stored");
    const QString path = QStringLiteral("/storage/v1/object/public/announcement-images/a.png");
    QTest::newRow("this server's address") << "BASE" + path << path;
    // Only the port differs from the running server, here port 1. The address is still recognised
    // as local and reduced to its path, so the picture stays reachable after a restart on another
    // port.
    QTest::newRow("an earlier run's port") << "http://127.0.0.1:1" + path << path;
    QTest::newRow("localhost") << "http://localhost:8080" + path << path;
    QTest::newRow("the path itself") << path << path;
    // The path is the same as in the rows above, so this row shows that the host decides: a
    // foreign address is stored in full even if it looks like this storage.
    QTest::newRow("another host's storage")
        << "https://cdn.example.org" + path << "https://cdn.example.org" + path;
    QTest::newRow("an outside picture") << "https://cdn.example.org/a.png"
                                        << "https://cdn.example.org/a.png";
    // A blank counts as no picture and is stored as an empty string.
    QTest::newRow("no picture") << " "
                                << "";
}

void TestAdminDashboard::announcementImageKeptByItsPath()
{
    QFETCH(QString, sent);
    QFETCH(QString, stored);
    // The rows are built before init() has started a server, so its address can only be filled in
    // here.
    sent.replace(QStringLiteral("BASE"), _server->url());
    // Sent raw so that the address reaches the server exactly as the row gives it. The empty id
    // creates a new announcement, which is then the only one in the list.
    const TestServer::Reply saved = call(QJsonObject{{"action", "save_announcement"},
                                                     {"id", ""},
                                                     {"title", "x"},
                                                     {"body", ""},
                                                     {"image_url", sent}});
    QVERIFY2(saved.status == 200, saved.body.constData());
    const QJsonArray list = call(QJsonObject{{"action", "list_announcements"}})
                                .object()
                                .value(u"announcements")
                                .toArray();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toObject().value(u"image_url").toString(), stored);
}

void TestAdminDashboard::accountsCreatedDeletedAndReminded()
{
    ok(awaitTask(
        _admin->createUser(QStringLiteral("new@example.com"), QStringLiteral("pw-123456"))));
    // Confirmed at once: the new account signs in without a mail.
    QCOMPARE(_server
                 ->post(QStringLiteral("/auth/v1/token?grant_type=password"),
                        QJsonObject{{"email", "new@example.com"}, {"password", "pw-123456"}})
                 .status,
             200);
    // An account made by the administrator is confirmed from the start, so no confirmation mail
    // may go out.
    QCOMPARE(_server->mailCount(QStringLiteral("new@example.com")), 0);
    const BackendFailure weak = failureOf(
        awaitTask(_admin->createUser(QStringLiteral("weak@example.com"), QStringLiteral("12345"))));
    // Five characters are too short for a password; the refusal reaches the caller as a 422.
    QCOMPARE(weak.status, 422);

    // The user goes with their workspace and nodes.
    BoardClient victim(*_server, QStringLiteral("victim@example.com"));
    QCOMPARE(victim.insert(QStringLiteral("nodes"), victim.node(QStringLiteral("v1"))), 201);
    ok(awaitTask(_admin->deleteUser(victim.id)));
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("auth_users"),
                                 QStringLiteral("id = '%1'").arg(victim.id)),
             0);
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("nodes"), QStringLiteral("id = 'v1'")),
             0);
    // The first deletion removed the account, so repeating it reports an unknown user and does not
    // pass as a success.
    QCOMPARE(failureOf(awaitTask(_admin->deleteUser(victim.id))).status, 404);

    // An unconfirmed account gets a fresh link; a confirmed one has nothing to confirm.
    BoardClient late(*_server, QStringLiteral("late@example.com"));
    // Accounts in these tests are confirmed once created, so the confirmation is taken back
    // directly in the store to get one that is still waiting.
    execInStore(*_server,
                QStringLiteral("UPDATE auth_users SET email_confirmed_at = NULL WHERE id = ?"),
                {late.id});
    ok(awaitTask(_admin->resendEmailConfirmation(QStringLiteral("late@example.com"))));
    QCOMPARE(_server->lastMail(QStringLiteral("late@example.com")).value(u"kind").toString(),
             QStringLiteral("signup"));
    QCOMPARE(
        failureOf(awaitTask(_admin->resendEmailConfirmation(QStringLiteral("new@example.com"))))
            .status,
        409);
}

void TestAdminDashboard::bulkMailPersonalisedPerRecipient()
{
    seedAccounts();
    if (QTest::currentTestFailed())
        return;
    // Two of the four recipients can get mail. The guest and the unknown id fail without stopping
    // the others, and the service reports them as a partial failure with the count 2.
    const BackendFailure partial = failureOf(awaitTask(_admin->sendEmail(
        QStringLiteral("Hallo {name}, neu ist {name}s Liste."), QStringLiteral("Neuigkeiten"),
        {_alice->id, _bob->id, _guestId, QStringLiteral("no-such-user")})));
    QCOMPARE(partial.message, AdminService::partialMailFailure(2));
    const QJsonObject alice = _server->lastMail(QStringLiteral("alice@example.com"));
    QCOMPARE(alice.value(u"subject").toString(), QStringLiteral("Neuigkeiten"));
    QCOMPARE(alice.value(u"text").toString(), QStringLiteral("Hallo Alice, neu ist Alices Liste."));
    // Bob has no display name, so both placeholders become empty text and the words around them
    // stay as written.
    QCOMPARE(_server->lastMail(QStringLiteral("bob@example.com")).value(u"text").toString(),
             QStringLiteral("Hallo , neu ist s Liste."));

    // The raw reply carries what the service's message leaves out: which recipient failed and why.
    // Failures are listed in the order the ids were given, with the delivered one left out.
    const QJsonObject reply = call({{"action", "send_email"},
                                    {"user_ids", QJsonArray{_guestId, "no-such-user", _alice->id}},
                                    {"subject", "Noch einmal"},
                                    {"body", "x"}})
                                  .object();
    QCOMPARE(reply.value(u"sent").toInt(), 1);
    QCOMPARE(reply.value(u"failed").toArray(),
             (QJsonArray{QJsonObject{{"user_id", _guestId}, {"reason", "guest"}},
                         QJsonObject{{"user_id", "no-such-user"}, {"reason", "unknown_user"}}}));
    // Alice was reached by both mailings and Bob by the first only. Recipients that failed add
    // nothing to the count.
    QCOMPARE(ok(awaitTask(_admin->fetchUserDetail(_alice->id))).mailsSent, 2);
    QCOMPARE(ok(awaitTask(_admin->fetchUserDetail(_bob->id))).mailsSent, 1);
}

void TestAdminDashboard::figuresAndSeries()
{
    seedAccounts();
    if (QTest::currentTestFailed())
        return;
    const auto metrics = ok(awaitTask(_admin->fetchMetrics()));
    QVERIFY(metrics);
    QCOMPARE(metrics->totalUsers, 3); // the guest is no account
    // Alice was last seen on 8 March, Bob on 9 March, the administrator now.
    QCOMPARE(metrics->activeUsers24h, 2);
    // Seven days before 10 March 09:00 is 3 March 09:00, so Alice's last activity on 8 March is
    // inside this window although it missed the 24-hour one.
    QCOMPARE(metrics->activeUsers7d, 3);
    QCOMPARE(metrics->activeUsers30d, 3);
    QCOMPARE(metrics->totalNodes, 3);
    QCOMPARE(metrics->nodesAdded24h, 1);
    QCOMPARE(metrics->nodesAdded7d, 3);
    QCOMPARE(metrics->nodesChanged24h, 1);
    QCOMPARE(metrics->nodesChanged7d, 3);

    // One point a day from the first registration (1 March) to today (10 March).
    QCOMPARE(metrics->daily.size(), 10);
    QCOMPARE(metrics->daily.first().day,
             QDateTime(QDate(2025, 3, 1), QTime(0, 0), QTimeZone::utc()));
    QCOMPARE(metrics->daily.last().day.date(), QDate(2025, 3, 10));
    QList<qint64> registered, active, created, changed;
    for (const AdminDailyPoint &point : metrics->daily) {
        registered.append(point.registered);
        active.append(point.activeUsers);
        created.append(point.itemsCreated);
        changed.append(point.itemsChanged);
    }
    // Index 0 is 1 March: Alice registers there, Bob at index 8 and the administrator at index 9.
    // The guest also arrived on 9 March, so counting guests would make index 8 a 2.
    QCOMPARE(registered, (QList<qint64>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    // Signing up counts as activity, as does changing a node: Alice on 1, 5 and 8 March, Bob on 9
    // March, the administrator on 10 March. The completion on 6 March (index 5) leaves a 0.
    QCOMPARE(active, (QList<qint64>{1, 0, 0, 0, 1, 0, 0, 1, 1, 1}));
    QCOMPARE(created, (QList<qint64>{0, 0, 0, 0, 1, 0, 0, 1, 1, 0}));
    QCOMPARE(changed, (QList<qint64>{0, 0, 0, 0, 1, 0, 0, 1, 1, 0}));

    const QList<AdminUser> users = ok(awaitTask(_admin->fetchUsers()));
    // The list includes the guest, unlike totalUsers above, hence 4 and not 3.
    QCOMPARE(users.size(), 4);
    // Returns a copy, or a default user if the id is missing, in which case the checks on its
    // fields fail instead of the lookup crashing.
    const auto find = [&](const QString &id) {
        for (const AdminUser &user : users)
            if (user.id == id)
                return user;
        return AdminUser{};
    };
    const AdminUser alice = find(_alice->id);
    QCOMPARE(alice.name, QStringLiteral("Alice"));
    QCOMPARE(alice.email, QStringLiteral("alice@example.com"));
    QVERIFY(alice.emailConfirmed);
    QCOMPARE(alice.totalNodes, 2);
    // Alice's last change is 42 hours before 10 March 09:00.
    QCOMPARE(alice.nodesChanged24h, 0);
    QCOMPARE(dashboardAt(alice.lastNodeChange), dashboardUtc("2025-03-08T15:00:00Z"));
    // The node change is later than her sign-in on 1 March, so it determines the last activity.
    QCOMPARE(dashboardAt(alice.lastActiveAt), dashboardUtc("2025-03-08T15:00:00Z"));
    QCOMPARE(dashboardAt(alice.lastSignInAt), dashboardUtc("2025-03-01T08:00:00Z"));
    QVERIFY(!alice.isGuest);
    const AdminUser guest = find(_guestId);
    QVERIFY(guest.isGuest);
    QCOMPARE(dashboardAt(guest.deleteAt), dashboardUtc("2025-03-16T13:00:00Z"));
}

void TestAdminDashboard::guestsGoAfterTheirWeek()
{
    seedAccounts();
    if (QTest::currentTestFailed())
        return;
    _server->setNow(dashboardUtc("2025-03-16T12:59:59Z"));
    // One second before the week is over, nothing may be removed yet.
    QCOMPARE(_server->sweepGuests(), 0);
    _server->setNow(dashboardUtc("2025-03-16T13:00:00Z"));
    // The limit is inclusive: the guest goes at the very instant shown as deleteAt.
    QCOMPARE(_server->sweepGuests(), 1);
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("auth_users"),
                                 QStringLiteral("id = '%1'").arg(_guestId)),
             0);
    for (const AdminUser &user : ok(awaitTask(_admin->fetchUsers())))
        QVERIFY(!user.isGuest);
    // The sweep must take only the guest's data; Alice's two nodes are still there.
    QCOMPARE(ok(awaitTask(_admin->fetchUserDetail(_alice->id))).itemsTotal, 2);
}

void TestAdminDashboard::userDetail()
{
    seedAccounts();
    if (QTest::currentTestFailed())
        return;
    const AdminUserDetail detail = ok(awaitTask(_admin->fetchUserDetail(_alice->id)));
    QCOMPARE(detail.workspaces, 1);
    QCOMPARE(detail.itemsTotal, 2);
    QCOMPARE(detail.kindCount(QStringLiteral("task")), 1);
    QCOMPARE(detail.kindCount(QStringLiteral("note")), 1);
    QCOMPARE(detail.tasksDone, 1);
    QCOMPARE(detail.tasksOpen, 0);
    QCOMPARE(detail.tasksDone7d, 1);
    QCOMPARE(detail.itemsCreated7d, 2);
    // Only tasks count: one done and none open gives 100. Counting the note as well would give 50.
    QCOMPARE(detail.completionPercent(), 100);
    QCOMPARE(detail.language, QStringLiteral("de"));
    QVERIFY(detail.isDark);
    // The number of entries in the stored list of hints, here "a" and "b".
    QCOMPARE(detail.hintsSeen, 2);
    QCOMPARE(detail.providers, QStringList{QStringLiteral("email")});
    QCOMPARE(detail.daily.size(), 30);
    QCOMPARE(detail.daily.last().day.date(), QDate(2025, 3, 10));
    // The series has a fixed length of 30 days and ends today at index 29, so size - 5 is index
    // 25, four days before 10 March.
    const AdminUserDay sixth = detail.daily.at(detail.daily.size() - 5); // 6 March
    QCOMPARE(sixth.day.date(), QDate(2025, 3, 6));
    QCOMPARE(sixth.completed, 1);
    QCOMPARE(failureOf(awaitTask(_admin->fetchUserDetail(QStringLiteral("nobody")))).status, 404);
}

void TestAdminDashboard::revenueWithoutBillingFile()
{
    QStringList warnings;
    // A message handler is a plain function pointer, so the lambda cannot capture anything. The
    // static pointer gives it access to the local list.
    static QStringList *sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &line) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                sink->append(line);
        });
    const AdminRevenueSummary summary = ok(awaitTask(_admin->fetchRevenue()));
    // The former handler is put back before the checks, so their own output is not swallowed and
    // nothing writes to the list after it is gone.
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QVERIFY(!summary.configured);
    QVERIFY(summary.daily.isEmpty());

    // Reading without a billing file is normal and stays silent, but asking for a synchronisation
    // is an error with its own code that the client can recognise.
    const BackendFailure unconfigured = failureOf(awaitTask(_admin->syncPaddle()));
    QCOMPARE(unconfigured.status, 503);
    QCOMPARE(unconfigured.codeOrFunctionCode(), QStringLiteral("billing_not_configured"));
}

void TestAdminDashboard::revenueFromBillingFile()
{
    const QString path = _dir.filePath(QStringLiteral("billing.json"));
    const auto write = [&](const QJsonObject &content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(content).toJson());
    };
    // Each payment adds up: 1200 gross - 190 tax - 60 fee = 950 net. The first one has no kind and
    // counts as a payment all the same; the last is a refund, written as negative amounts without
    // tax or fee.
    const QJsonObject good{
        {"facts", QJsonArray{QJsonObject{{"kind", "subscription"},
                                         {"amount_cents", 1200},
                                         {"started_at", "2025-02-01T10:00:00Z"},
                                         {"cycle", "month"},
                                         {"ref_id", "sub_1"}},
                             QJsonObject{{"kind", "lifetime"},
                                         {"amount_cents", 9900},
                                         {"started_at", "2025-02-20T10:00:00+01:00"}}}},
        {"transactions", QJsonArray{QJsonObject{{"billed_at", "2025-02-01T10:00:00Z"},
                                                {"gross_cents", 1200},
                                                {"tax_cents", 190},
                                                {"fee_cents", 60},
                                                {"net_cents", 950},
                                                {"subscription_id", "sub_1"}},
                                    QJsonObject{{"billed_at", "2025-03-01T10:00:00Z"},
                                                {"gross_cents", 1200},
                                                {"tax_cents", 190},
                                                {"fee_cents", 60},
                                                {"net_cents", 950},
                                                {"kind", "payment"},
                                                {"subscription_id", "sub_1"}},
                                    QJsonObject{{"billed_at", "2025-03-02T10:00:00Z"},
                                                {"gross_cents", -500},
                                                {"net_cents", -500},
                                                {"kind", "adjustment"}}}}};
    write(good);
    // The path is a server option, so the server from init() has to be replaced by one that is
    // started with it.
    start([&](ServerOptions &options) { options.dashboard.billingFile = path; });

    // Configured but not loaded yet: empty, and no failure.
    AdminRevenueSummary summary = ok(awaitTask(_admin->fetchRevenue()));
    QVERIFY(summary.configured);
    QVERIFY(!summary.fromTransactions);

    const QJsonObject synced = ok(awaitTask(_admin->syncPaddle()));
    // The adjustment is the third transaction but not a payment, so only 2 are reported.
    QCOMPARE(synced.value(u"payments").toInt(), 2);
    QCOMPARE(synced.value(u"adjustments_error").toString(), QString());
    summary = ok(awaitTask(_admin->fetchRevenue()));
    QVERIFY(summary.fromTransactions);
    // Monthly revenue comes from the one monthly subscription, 1200 gross and 950 net; the
    // lifetime purchase adds nothing to it. The gross total is 1200 + 1200 - 500 = 1900, with the
    // refund also shown as the positive 500.
    QCOMPARE(summary.mrrCents, 1200);
    QCOMPARE(summary.netMrrCents, 950);
    QCOMPARE(summary.grossTotalCents, 1900);
    QCOMPARE(summary.refundCents, 500);
    QCOMPARE(summary.monthlySubscriptions, 1);
    QCOMPARE(summary.lifetimePasses, 1);
    QCOMPARE(summary.daily.first().day.date(), QDate(2025, 2, 1));

    // A broken export is refused whole: what was loaded stays.
    QJsonObject broken = good;
    QJsonArray transactions = broken.value(u"transactions").toArray();
    // The amount is a string instead of a number. Leaving out kind, tax and fee is no fault, since
    // entries in the good file do the same, so the type alone causes the refusal.
    transactions.append(QJsonObject{
        {"billed_at", "2025-03-03T10:00:00Z"}, {"gross_cents", "12"}, {"net_cents", 10}});
    broken.insert(QStringLiteral("transactions"), transactions);
    write(broken);
    const BackendFailure refused = failureOf(awaitTask(_admin->syncPaddle()));
    QCOMPARE(refused.status, 422);
    // Indexes start at 0, so the entry added after the three good ones is named as number 3.
    QVERIFY2(refused.message.contains(QStringLiteral("transactions[3]")),
             qPrintable(refused.message));
    QCOMPARE(ok(awaitTask(_admin->fetchRevenue())).grossTotalCents, 1900);
    // The three valid transactions in the broken file are not loaded a second time, and the
    // earlier three are not removed.
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("billing_transactions")), 3);
}

void TestAdminDashboard::forbidden_data()
{
    QTest::addColumn<QString>("caller");
    QTest::newRow("no token") << "none";
    QTest::newRow("the anonymous key") << "anon";
    QTest::newRow("a guest") << "guest";
    QTest::newRow("another user") << "user";
    QTest::newRow("the administrator's address only pending") << "pending";
    QTest::newRow("no administrator configured") << "unconfigured";
}

void TestAdminDashboard::forbidden()
{
    QFETCH(QString, caller);
    // init() has already registered the administrator's address, which would make it unavailable
    // to the "pending" and "unconfigured" callers. They need a new server where it is still free.
    if (caller == QLatin1String("unconfigured") || caller == QLatin1String("pending")) {
        // A server whose administrator never registered, or that names none.
        _admin.reset();
        _client.reset();
        _server = std::make_unique<TestServer>(true, 30, wexo::server::OutboundOptions{},
                                               wexo::server::ConnectionOptions{},
                                               [&](ServerOptions &options) {
                                                   if (caller == QLatin1String("unconfigured"))
                                                       options.adminEmail.clear();
                                               });
        // This token came from the server that was just replaced.
        _adminToken.clear();
    }
    BoardClient victim(*_server, QStringLiteral("victim@example.com"));
    QString token;
    QList<QPair<QByteArray, QByteArray>> headers;
    if (caller == QLatin1String("none")) {
        // An empty header is sent explicitly so that the request carries no bearer token at all.
        headers.append({"Authorization", QByteArray()});
    } else if (caller == QLatin1String("anon")) {
        token = _server->anonKey();
    } else if (caller == QLatin1String("guest")) {
        token = _server->post(QStringLiteral("/auth/v1/signup"), QJsonObject{})
                    .object()
                    .value(u"access_token")
                    .toString();
    } else if (caller == QLatin1String("user")) {
        token = BoardClient(*_server, QStringLiteral("other@example.com")).token;
    } else if (caller == QLatin1String("pending")) {
        // Any user can ask to change their address to the administrator's. The request is accepted
        // with 200, but as long as the new address is unconfirmed it must not bring the rights
        // with it.
        BoardClient squatter(*_server, QStringLiteral("squatter@example.com"));
        QCOMPARE(squatter
                     .send("PUT", QStringLiteral("/auth/v1/user"),
                           QJsonDocument(QJsonObject{{"email", dashboardAdmin}}).toJson())
                     .status,
                 200);
        token = squatter.token;
    } else {
        // Here the caller really owns the usual administrator address, but the server names no
        // administrator, so the address alone must give nothing.
        token = _server->signUp(dashboardAdmin).value(u"access_token").toString();
    }
    QVERIFY(caller == QLatin1String("none") || !token.isEmpty());

    // Covers reading, changing settings, deleting and creating, so a check missing from a single
    // action would be noticed. The account named in the deletion exists, which lets the count
    // below show that it survived.
    const QList<QJsonObject> attempts{
        {{"action", "list_users"}},
        {{"action", "set_version"}, {"app_version", "6.6.6"}},
        {{"action", "delete_user"}, {"user_id", victim.id}},
        {{"action", "create_user"}, {"email", "intruder@example.com"}, {"password", "pw-123456"}},
        // A body claiming to be the administrator changes nothing.
        {{"action", "get_settings"}, {"is_admin", true}, {"role", "admin"}}};
    for (const QJsonObject &attempt : attempts) {
        const TestServer::Reply reply = _server->post(dashboardPath, attempt, token, headers);
        QCOMPARE(reply.status, 403);
        QVERIFY(!reply.object().value(u"message").toString().isEmpty());
    }
    // Besides the 403 replies, the store has to be untouched: no version was saved, the victim is
    // still there and no new account appeared.
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("app_settings")), 0);
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("auth_users"),
                                 QStringLiteral("id = '%1'").arg(victim.id)),
             1);
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("auth_users"),
                                 QStringLiteral("email = 'intruder@example.com'")),
             0);
}

void TestAdminDashboard::refusals_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    // None of these ids belongs to an account. Mailings that pass validation therefore reach
    // nobody, which the final check in refusals() depends on.
    const auto ids = [](int n) {
        QJsonArray list;
        for (int i = 0; i < n; ++i)
            list.append(QStringLiteral("user-%1").arg(i));
        return list;
    };
    const auto mail = [](const QJsonValue &userIds, const QString &subject) {
        return QJsonObject{{"action", "send_email"},
                           {"user_ids", userIds},
                           {"subject", subject},
                           {"body", "Hallo"}};
    };
    const auto image = [](const QByteArray &bytes, const char *type) {
        return QJsonObject{{"action", "upload_announcement_image"},
                           {"mime_type", type},
                           {"data_base64", QString::fromLatin1(bytes.toBase64())}};
    };
    // The id is known only after init(), so refusals() replaces this marker by the administrator's
    // id.
    QTest::newRow("the caller's own deletion")
        << QJsonObject{{"action", "delete_user"}, {"user_id", "SELF"}} << 400;
    // This row and the next fix the limit from both sides: 100 recipients are accepted and 101
    // refused.
    QTest::newRow("101 recipients") << mail(ids(101), "News") << 400;
    QTest::newRow("100 recipients pass") << mail(ids(100), "News") << 200;
    QTest::newRow("no recipient") << mail(QJsonArray(), "News") << 400;
    // A line break in a subject could begin a further mail header, such as the Bcc here, so it has
    // to be refused and not just removed.
    QTest::newRow("subject with CR") << mail(ids(1), "News\rBcc: x@example.com") << 400;
    QTest::newRow("subject with LF") << mail(ids(1), "News\nBcc: x@example.com") << 400;
    // Every control character, and the Unicode line and paragraph separators.
    for (const char16_t c :
         {u'\0', u'\t', u'\v', u'\f', u'\x1b', u'\x7f', u'\x85', u'\x2028', u'\x2029'})
        QTest::addRow("subject with U+%04X", unsigned(c))
            << mail(ids(1), QStringLiteral("News") + QChar(c) + QStringLiteral("more")) << 400;
    // Counterpart to the control characters above: characters beyond ASCII are allowed in a
    // subject.
    QTest::newRow("subject with accents and emoji")
        << mail(ids(1), QStringLiteral("Neuigkeiten für Sie \U0001F389")) << 200;
    QTest::newRow("subject of 201 characters") << mail(ids(1), QString(201, u'x')) << 400;
    QTest::newRow("subject of 200 characters") << mail(ids(1), QString(200, u'x')) << 200;
    // A blank counts as empty once it is trimmed.
    QTest::newRow("empty subject") << mail(ids(1), " ") << 400;
    QTest::newRow("a javascript: link") << QJsonObject{{"action", "save_announcement"},
                                                       {"id", ""},
                                                       {"title", "x"},
                                                       {"link_url", "javascript:alert(1)"}}
                                        << 400;
    QTest::newRow("a file: image") << QJsonObject{{"action", "save_announcement"},
                                                  {"id", ""},
                                                  {"title", "x"},
                                                  {"image_url", "file:///etc/passwd"}}
                                   << 400;
    // Begins with the prefix of a public picture, so a test of the prefix alone would accept it,
    // but the ".." parts lead out of the storage.
    QTest::newRow("a path outside the public storage")
        << QJsonObject{{"action", "save_announcement"},
                       {"id", ""},
                       {"title", "x"},
                       {"body", ""},
                       {"image_url", "/storage/v1/object/public/../../auth/v1/user"}}
        << 400;
    QTest::newRow("a path of the server") << QJsonObject{{"action", "save_announcement"},
                                                         {"id", ""},
                                                         {"title", "x"},
                                                         {"body", ""},
                                                         {"image_url", "/auth/v1/user"}}
                                          << 400;
    // The limit applies to the decoded bytes: 3 MiB is 3145728 bytes, which Base64 turns into
    // 4194304 characters, and the next row shows that exactly this size passes.
    QTest::newRow("3 MiB and one byte")
        << image(dashboardPng(3 * 1024 * 1024 + 1), "image/png") << 413;
    QTest::newRow("3 MiB pass") << image(dashboardPng(3 * 1024 * 1024), "image/png") << 200;
    // Base64 and declared type are both valid here; the refusal comes from the content lacking the
    // PNG signature. The next row is the reverse, a real signature under the wrong type.
    QTest::newRow("text declared image/png") << image("just some text", "image/png") << 400;
    QTest::newRow("png declared image/jpeg") << image(dashboardPng(), "image/jpeg") << 400;
    QTest::newRow("not Base64") << QJsonObject{{"action", "upload_announcement_image"},
                                               {"mime_type", "image/png"},
                                               {"data_base64", "%%%"}}
                                << 400;
    QTest::newRow("a foreign redirect_to")
        << QJsonObject{{"action", "resend_confirmation"},
                       {"email", "admin@example.com"},
                       {"redirect_to", "https://evil.example/auth/v1/callback"}}
        << 400;
    // Differs from the registered address only in capitals and surrounding blanks, which must not
    // be enough for a second account.
    QTest::newRow("an address that exists") << QJsonObject{{"action", "create_user"},
                                                           {"email", " Admin@Example.com "},
                                                           {"password", "pw-123456"}}
                                            << 409;
    QTest::newRow("a version of 41 characters")
        << QJsonObject{{"action", "set_version"}, {"app_version", QString(41, u'1')}} << 400;
    QTest::newRow("an unknown action") << QJsonObject{{"action", "drop_tables"}} << 400;
    QTest::newRow("no action") << QJsonObject{} << 400;
}

void TestAdminDashboard::refusals()
{
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    // Rows without a user_id give an undefined value, which does not match the marker, and are
    // sent unchanged.
    if (body.value(u"user_id") == QLatin1String("SELF"))
        body.insert(QStringLiteral("user_id"), _adminId);
    const TestServer::Reply reply = call(body);
    QCOMPARE(reply.status, status);
    // The dashboard shows the user a reason, so each refusal needs a text besides its status.
    if (status != 200)
        QVERIFY(!reply.object().value(u"message").toString().isEmpty());
    // Holds for the accepted rows too: they either upload a picture, which creates no
    // announcement, or send mail to unknown ids, which logs nothing.
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("announcements")), 0);
    QCOMPARE(dashboardStoreCount(*_server, QStringLiteral("admin_mail_log")), 0);
}

// The class with Q_OBJECT is declared in this source file, so the generated .moc has to be
// included after it; without that the program would not link.
WEXO_TEST_GUILESS_MAIN(TestAdminDashboard)
#include "tst_admin_dashboard.moc"
