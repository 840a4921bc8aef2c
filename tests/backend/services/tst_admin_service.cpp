/*
 * Checks what AdminService sends to the backend and how it reads the answers, with a StubServer in
 * place of the backend. A test puts a raw HTTP answer into _stub, runs a service call to its end
 * with awaitTask, then looks at the result or at the request the stub kept. The answer has to be
 * set before the call, because the stub, client and service are shared and an earlier answer would
 * still be there. initTestCase builds them in the order they refer to each other and pins the
 * clock, which makes the revenue days predictable.
 */
#include "await_task.h"
#include "client/backend_client.h"
#include "preferences/preferences.h"
#include "result_value.h"
#include "services/admin_service.h"
#include "stub_server.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;
using test_support::StubServer;

namespace {

// Turns single quotes into double ones so the JSON in the tests needs no escaping. The swap is
// blind: an apostrophe inside a value would become a quote and break the JSON, so test texts must
// do without one.
QByteArray adminJson(QByteArray text)
{
    return text.replace('\'', '"');
}

// The header block ends in its own CRLF; a further header is appended as another line with its own
// ending, as the relay row of failures_data does.
QByteArray reply(const QByteArray &statusLine, const QByteArray &body)
{
    return StubServer::http(statusLine, "Content-Type: application/json\r\n", adminJson(body));
}

QByteArray ok200(const QByteArray &body)
{
    return reply("200 OK", body);
}

// Every line the program writes while it lives, debug lines included.
class CapturedLog
{
public:
    // Takes over the process-wide message handler. It must exist before the call under test, since
    // lines written earlier are not seen.
    CapturedLog()
    {
        // The list is static and outlives the object, so the lines of an earlier capture have to
        // go first.
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("wexo.*.debug=true"));
        // The handler is a plain function pointer, so the lambda can capture nothing and writes to
        // the static list. The old handler is kept for the destructor to put back.
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &line) { s_lines += line; });
    }
    ~CapturedLog()
    {
        qInstallMessageHandler(_previous);
        // Empty rules drop the debug rule set in the constructor, so later tests do not run with
        // it.
        QLoggingCategory::setFilterRules(QString());
    }
    QString text() const { return s_lines.join('\n'); }
    qsizetype count() const { return s_lines.size(); }

private:
    // Shared by all instances, because the handler has no way to reach one object. Two captures
    // alive at once would mix their lines, and the second would clear those of the first.
    static inline QStringList s_lines;
    QtMessageHandler _previous;
};

} // namespace

class TestAdminService : public QObject
{
    Q_OBJECT

private:
    // Declared before _prefs and so destroyed after it: the directory is removed with its
    // contents, and the settings file lies in it.
    QTemporaryDir _dir;
    std::unique_ptr<Preferences> _prefs;
    StubServer _stub;
    std::unique_ptr<BackendClient> _client;
    std::unique_ptr<AdminService> _admin;
    std::unique_ptr<ScopedClock> _clock;

    // Takes the address as a parameter so that tests can also build a client for a changed address
    // or a closed port. The default region set here is what requests() expects in the x-region
    // header.
    static BackendConfig configFor(const QUrl &url)
    {
        BackendConfig config;
        config.backendUrl = url;
        config.anonKey = QStringLiteral("anon-key");
        config.region = QString::fromLatin1(BackendConfig::defaultRegion);
        return config;
    }

    // The body of the latest request as an object. A body that is no JSON object gives an empty
    // one, so a comparison with expected fields fails instead of crashing.
    QJsonObject sentBody() const { return QJsonDocument::fromJson(_stub.requestBody).object(); }

private slots:
    void initTestCase()
    {
        // Berlin went over to summer time on 29 March 2026, the day before, so this moment is
        // 08:00 UTC and a range of days reaching back from it contains one of 23 hours.
        const QTimeZone berlin("Europe/Berlin");
        _clock = std::make_unique<ScopedClock>(QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin),
                                               berlin);
        _prefs = std::make_unique<Preferences>(_dir.filePath("prefs.ini"));
        // The client is given the preferences and the service the client, so each must be built
        // after the one it is given. The stub is a member and has its address by now.
        _client = std::make_unique<BackendClient>(configFor(_stub.url()), *_prefs);
        _admin = std::make_unique<AdminService>(*_client);
    }

    // Pairs a service call with the JSON body it must produce. The call is stored as a
    // std::function so that methods with different parameters and result types fit into one
    // column.
    void requests_data()
    {
        using Call = std::function<void(AdminService &)>;
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("body");
        // Waits for the task, so the request has been sent by the time the row is checked, and
        // drops the result, whose type differs from method to method. The rows copy this lambda
        // with [=] because they run after this function has returned.
        const auto drop = [](auto task) { (void)awaitTask(std::move(task)); };
        QTest::newRow("settings") << Call([=](AdminService &a) { drop(a.fetchAppVersion()); })
                                  << QByteArray("{'action':'get_settings'}");
        QTest::newRow("send mail") << Call([=](AdminService &a) {
            // The text comes first and the subject second, the reverse of what a reader may
            // expect. The {name} placeholder must go out unreplaced.
            drop(a.sendEmail("Hi {name}", "News", {"u1", "u2"}));
        })
                                   << QByteArray("{'action':'send_email','user_ids':['u1','u2'],'"
                                                 "subject':'News','body':'Hi {name}'}");
        QTest::newRow("delete user") << Call([=](AdminService &a) { drop(a.deleteUser("u1")); })
                                     << QByteArray("{'action':'delete_user','user_id':'u1'}");
        QTest::newRow("create user")
            << Call([=](AdminService &a) { drop(a.createUser("a@b.de", "pw-123456")); })
            << QByteArray("{'action':'create_user','email':'a@b.de','password':'pw-123456'}");
        QTest::newRow("version") << Call([=](AdminService &a) { drop(a.setAppVersion("1.2")); })
                                 << QByteArray("{'action':'set_version','app_version':'1.2'}");
        QTest::newRow("detail") << Call([=](AdminService &a) { drop(a.fetchUserDetail("u9")); })
                                << QByteArray("{'action':'user_detail','user_id':'u9'}");
        QTest::newRow("delete announcement")
            << Call([=](AdminService &a) { drop(a.deleteAnnouncement("a1")); })
            << QByteArray("{'action':'delete_announcement','id':'a1'}");
        QTest::newRow("image, padded Base64, type from the name")
            << Call([=](AdminService &a) {
                   // The bytes FF FE are the bit groups 63, 63 and 56, which Base64 writes as
                   // "//4" plus one "=" of padding. This tells the standard alphabet from the URL
                   // one, which has "_" for 63. The type is left empty, so image/png can come only
                   // from the name a.png.
                   drop(a.uploadAnnouncementImage(
                       PickedAttachment{"a.png", QString(), QByteArray("\xff\xfe", 2)}));
               })
            << QByteArray("{'action':'upload_announcement_image','mime_type':'image/"
                          "png','data_base64':'//4='}");
        AppAnnouncement announcement;
        announcement.id = "a1";
        announcement.title = "Neu";
        announcement.isActive = true;
        // The expected body is built with the model's own toSaveJson, so this row checks that the
        // service adds the action and passes the flag on, not how the fields are written.
        QJsonObject save = announcement.toSaveJson(true);
        save.insert("action", "save_announcement");
        QTest::newRow("save announcement")
            << Call([=](AdminService &a) { drop(a.saveAnnouncement(announcement, true)); })
            << QJsonDocument(save).toJson(QJsonDocument::Compact);
        QTest::newRow("sync") << Call([=](AdminService &a) { drop(a.syncPaddle()); })
                              << QByteArray("{'action':'sync_paddle'}");
    }

    // Runs one row of requests_data. The stub answers with an empty object, since the row is about
    // the request and the result is dropped.
    void requests()
    {
        QFETCH(std::function<void(AdminService &)>, call);
        QFETCH(QByteArray, body);
        _stub.answer = ok200("{}");
        call(*_admin);
        QVERIFY(_stub.requestHead.startsWith("POST /functions/v1/admin-dashboard "));
        // Looks at the raw text because the parsed comparison below ignores the order of keys:
        // "action" has to be the first key on the wire.
        QVERIFY2(_stub.requestBody.startsWith("{\"action\":"), _stub.requestBody.constData());
        // Compares whole objects, so a field too many fails the row just as a missing one does.
        QCOMPARE(sentBody(), QJsonDocument::fromJson(adminJson(body)).object());
        QCOMPARE(_stub.requestHeader("x-region"), QByteArray("eu-central-1"));
    }

    void confirmationLeadsToTheBackendsCallback_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "";
        // Joining this address and the path as they stand would give "//auth/v1/callback". Both
        // rows must end in the same address with a single slash.
        QTest::newRow("trailing slash") << "/";
    }

    void confirmationLeadsToTheBackendsCallback()
    {
        QFETCH(QString, address);
        // The shared client is bound to the stub's plain address, so this test needs a client and
        // a service of its own.
        BackendClient client(configFor(QUrl(_stub.url().toString() + address)), *_prefs);
        AdminService admin(client);
        _stub.answer = ok200("{}");
        ok(awaitTask(admin.resendEmailConfirmation("a@b.de")));
        QCOMPARE(sentBody().value("redirect_to").toString(),
                 _stub.url().toString() + "/auth/v1/callback");
        QCOMPARE(sentBody().value("email").toString(), QStringLiteral("a@b.de"));
    }

    // A 200 whose body is a list, or not JSON at all, counts as success with nothing in it: the
    // readers give an empty list or an empty text, not a failure.
    void replyThatIsNoObjectIsAnEmptyMap()
    {
        _stub.answer = ok200("[{'id':'u1'}]");
        QVERIFY(ok(awaitTask(_admin->fetchUsers())).isEmpty());
        QCOMPARE(ok(awaitTask(_admin->fetchAppVersion())), QString());
        _stub.answer = StubServer::http("200 OK", "Content-Type: text/plain\r\n", "fine");
        QVERIFY(ok(awaitTask(_admin->fetchAnnouncements())).isEmpty());
    }

    void appVersionAsText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version");
        QTest::newRow("text") << QByteArray("{'app_version':'1.4.0'}") << "1.4.0";
        // A number is turned into its text, so 2 reads as "2"; null reads as an empty text and is
        // no error.
        QTest::newRow("number") << QByteArray("{'app_version':2}") << "2";
        QTest::newRow("null") << QByteArray("{'app_version':null}") << "";
    }

    void appVersionAsText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, version);
        _stub.answer = ok200(body);
        QCOMPARE(ok(awaitTask(_admin->fetchAppVersion())), version);
    }

    // An answer succeeds with status 200 and no relay error. Otherwise the body's message is the
    // error text, and if it is missing, empty or unreadable the text is made from the action and
    // the status, as in admin_metrics_failed_403.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        // The body would be a valid answer to fetchMetrics, so it is the status alone that makes
        // this a failure.
        QTest::newRow("201 is no success")
            << reply("201 Created", "{'metrics':{}}") << "admin_metrics_failed_201" << 201;
        QTest::newRow("201 with a message")
            << reply("201 Created", "{'message':'odd'}") << "odd" << 201;
        QTest::newRow("403 with message")
            << reply("403 Forbidden", "{'message':'Only the administrator'}")
            << "Only the administrator" << 403;
        QTest::newRow("403 without message")
            << reply("403 Forbidden", "{}") << "admin_metrics_failed_403" << 403;
        QTest::newRow("403 with an empty message")
            << reply("403 Forbidden", "{'message':''}") << "admin_metrics_failed_403" << 403;
        QTest::newRow("404 as text")
            << StubServer::http("404 Not Found", "Content-Type: text/plain\r\n", "nope")
            << "admin_metrics_failed_404" << 404;
        // A message that is a number is taken as text and is not replaced by the made-up one.
        QTest::newRow("500 with a numeric message")
            << reply("500 Internal Server Error", "{'message':42}") << "42" << 500;
        // The x-relay-error header turns even a 200 into a failure. The status is still reported
        // as 200, so a caller cannot tell a failure by the status alone.
        QTest::newRow("relay error on 200")
            << StubServer::http("200 OK",
                                "Content-Type: application/json\r\nx-relay-error: true\r\n",
                                adminJson("{'message':'relay down'}"))
            << "relay down" << 200;
    }

    void failures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QFETCH(int, status);
        _stub.answer = answer;
        const BackendFailure failure = failureOf(awaitTask(_admin->fetchMetrics()));
        QCOMPARE(failure.message, text);
        QCOMPARE(failure.text, text);
        QCOMPARE(failure.status, status);
        // The server did answer, whatever it said. noListenerKeepsTheTransportsError covers the
        // opposite case.
        QVERIFY(!failure.noResponse);
    }

    void noListenerKeepsTheTransportsError()
    {
        // Port 0 lets the system pick a free port. Closing the probe leaves a port where nobody
        // listens, so the connection is refused without relying on a fixed number.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
        probe.close();
        BackendClient client(configFor(closed), *_prefs);
        AdminService admin(client);
        const BackendFailure failure = failureOf(awaitTask(admin.fetchUsers()));
        QVERIFY(failure.noResponse);
        QCOMPARE(failure.status, 0);
        // Without an answer there is no status to build an "admin_..." text from, so the
        // transport's own message must come through.
        QVERIFY(!failure.message.startsWith("admin_"));
        QVERIFY(!failure.text.isEmpty());
    }

    // The -1 in the failing rows is a filler: sendEmail() compares the count only when no error is
    // expected.
    void sendEmail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<QString>("error");
        // One failed recipient is enough to make the whole call a failure, although five mails
        // went out. The number after the colon is the length of the failed list, here 2.
        QTest::newRow("partial") << QByteArray(
                                        "{'sent':5,'failed':[{'user_id':'a'},{'user_id':'b'}]}")
                                 << qint64(-1) << "admin_mail_partial_failure:2";
        QTest::newRow("none failed") << QByteArray("{'sent':5,'failed':[]}") << qint64(5) << "";
        QTest::newRow("failed absent") << QByteArray("{'sent':5}") << qint64(5) << "";
        QTest::newRow("failed no list") << QByteArray("{'sent':5,'failed':'x'}") << qint64(5) << "";
        QTest::newRow("sent absent") << QByteArray("{}") << qint64(0) << "";
        // The fraction is cut off, not rounded: 5.9 gives 5. A count given as text, in the next
        // row, is refused, and the error names the field.
        QTest::newRow("sent fraction") << QByteArray("{'sent':5.9}") << qint64(5) << "";
        QTest::newRow("sent a text") << QByteArray("{'sent':'5'}") << qint64(-1) << "sent";
    }

    void sendEmail()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, sent);
        QFETCH(QString, error);
        _stub.answer = ok200(body);
        const Result<qint64> result = awaitTask(_admin->sendEmail("b", "s", {"a", "b"}));
        if (error.isEmpty()) {
            QCOMPARE(ok(result), sent);
        } else {
            QVERIFY(!result);
            QVERIFY2(result.error().message.contains(error), qPrintable(result.error().message));
        }
    }

    void users_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("error");
        // The guests stand first in the body on purpose: the result must list accounts before
        // guests whatever the order of the keys.
        QTest::newRow("accounts then guests")
            << QByteArray(
                   "{'guests':[{'id':'g1','is_guest':true}],'users':[{'id':'u1'},{'id':'u2'}]}")
            << QStringList{"u1", "u2", "g1"} << "";
        QTest::newRow("users only")
            << QByteArray("{'users':[{'id':'u1'}]}") << QStringList{"u1"} << "";
        QTest::newRow("guests only")
            << QByteArray("{'guests':[{'id':'g1'}]}") << QStringList{"g1"} << "";
        // A "users" value that is no list is treated as absent, while a wrong entry inside a list,
        // as in the next row, fails the whole read.
        QTest::newRow("users no list") << QByteArray("{'users':{'id':'u1'},'guests':[{'id':'g1'}]}")
                                       << QStringList{"g1"} << "";
        QTest::newRow("an entry that is no object")
            << QByteArray("{'users':[{'id':'u1'},'u2']}") << QStringList{} << "users";
        // One bad guest costs the valid account u1 too: the read gives all records or an error,
        // never a part.
        QTest::newRow("a count as text fails the list")
            << QByteArray("{'users':[{'id':'u1'}],'guests':[{'id':'g','total_nodes':'12'}]}")
            << QStringList{} << "total_nodes";
    }

    void users()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QFETCH(QString, error);
        _stub.answer = ok200(body);
        const Result<QList<AdminUser>> users = awaitTask(_admin->fetchUsers());
        if (!error.isEmpty()) {
            QVERIFY(!users);
            QVERIFY2(users.error().message.contains(error), qPrintable(users.error().message));
            return;
        }
        QStringList got;
        for (const AdminUser &user : ok(users))
            got << user.id;
        QCOMPARE(got, ids);
    }

    // The order of the server is kept, here b before a. An entry that is no object fails the whole
    // read, as it does for users.
    void announcements()
    {
        _stub.answer =
            ok200("{'announcements':[{'id':'b','title':'Zwei'},{'id':'a','seen_count':3}]}");
        const QList<AppAnnouncement> list = ok(awaitTask(_admin->fetchAnnouncements()));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, QStringLiteral("b"));
        QCOMPARE(list[1].seenCount, 3);
        _stub.answer = ok200("{'announcements':[{'id':'b'},[]]}");
        QVERIFY(!awaitTask(_admin->fetchAnnouncements()));
    }

    // Two layers are checked: ok() that the read succeeded, the optional that there were metrics.
    // A missing "metrics" or one that is no object gives success without a value, even if a series
    // is there.
    void metrics()
    {
        _stub.answer = ok200("{'series':[{'day':'2026-03-01','registered':1}]}");
        QVERIFY(!ok(awaitTask(_admin->fetchMetrics())));
        _stub.answer = ok200("{'metrics':[1],'series':[]}");
        QVERIFY(!ok(awaitTask(_admin->fetchMetrics())));
        // More forgiving than the user list: the text '8' is read as 8, and the 3 in the series is
        // skipped, which leaves one day.
        _stub.answer = ok200("{'metrics':{'total_users':'8'},'series':[{'registered':2},3]}");
        const std::optional<AdminDashboardMetrics> m = ok(awaitTask(_admin->fetchMetrics()));
        QVERIFY(m);
        QCOMPARE(m->totalUsers, 8);
        QCOMPARE(m->daily.size(), 1);
        _stub.answer = ok200("{'metrics':{},'series':'x'}");
        QVERIFY(ok(awaitTask(_admin->fetchMetrics()))->daily.isEmpty());
    }

    // Without a "detail" object the defaults come back as a success. The language is lifted out of
    // the nested preferences into a field of its own.
    void userDetail()
    {
        _stub.answer = ok200("{'user':{}}");
        const AdminUserDetail empty = ok(awaitTask(_admin->fetchUserDetail("u1")));
        QCOMPARE(empty.itemsTotal, 0);
        QVERIFY(empty.providers.isEmpty());
        _stub.answer = ok200("{'detail':{'items_total':4,'preferences':{'language':'de'}}}");
        const AdminUserDetail detail = ok(awaitTask(_admin->fetchUserDetail("u1")));
        QCOMPARE(detail.itemsTotal, 4);
        QCOMPARE(detail.language, QStringLiteral("de"));
    }

    void imageAddress()
    {
        _stub.answer = ok200("{'url':'http://127.0.0.1/storage/v1/object/public/a.png'}");
        QCOMPARE(ok(awaitTask(_admin->uploadAnnouncementImage(
                     PickedAttachment{"a.jpg", "image/jpeg", QByteArray("x")}))),
                 QStringLiteral("http://127.0.0.1/storage/v1/object/public/a.png"));
        QCOMPARE(sentBody().value("mime_type").toString(), QStringLiteral("image/jpeg"));
        // An answer without "url" is a success with an empty address, so a caller has to check for
        // that itself.
        _stub.answer = ok200("{}");
        QCOMPARE(ok(awaitTask(_admin->uploadAnnouncementImage(PickedAttachment{}))), QString());
    }

    void revenue()
    {
        // 12000 cents for a yearly cycle are spread over 12 months, which gives 1000 a month. The
        // body has no "configured" key, and that counts as configured.
        _stub.answer = ok200("{'facts':[{'kind':'subscription','amount_cents':12000,"
                             "'started_at':'2026-01-01T00:00:00Z','cycle':'year'}],"
                             "'transactions':[]}");
        const AdminRevenueSummary s = ok(awaitTask(_admin->fetchRevenue()));
        QCOMPARE(s.mrrCents, 1000);
        QVERIFY(s.configured);
        // The last day is today by the pinned clock, starting at midnight in Berlin, which is
        // 22:00 UTC on 29 March. Days cut in UTC would fail here.
        QCOMPARE(s.daily.last().day,
                 QDateTime(QDate(2026, 3, 30), QTime(0, 0), QTimeZone("Europe/Berlin")));
    }

    void notConfiguredRevenueIsQuietSuccess()
    {
        // Captures debug lines as well, so a quiet note about the missing setup would also fail
        // the test.
        CapturedLog log;
        _stub.answer = ok200("{'facts':[],'transactions':[],'configured':false}");
        const AdminRevenueSummary s = ok(awaitTask(_admin->fetchRevenue()));
        QVERIFY(!s.configured);
        QVERIFY(s.daily.isEmpty());
        QVERIFY2(!log.text().contains("AdminService"), qPrintable(log.text()));
    }

    // The log may name the action that failed but neither the password sent nor the body received.
    // The body has "error" and no "message", so the text is the one made from action and status.
    void failureLogsOneLineAndNoBody()
    {
        CapturedLog log;
        _stub.answer = reply("400 Bad Request", "{'error':'weak'}");
        const BackendFailure failure =
            failureOf(awaitTask(_admin->createUser("a@b.de", "Geheim-Passwort-91")));
        QCOMPARE(failure.message, QStringLiteral("admin_create_user_failed_400"));
        QVERIFY(!log.text().contains("Geheim-Passwort-91"));
        // Counts occurrences in the whole log, so naming the action twice fails even within one
        // line.
        QCOMPARE(log.text().count("AdminService.create_user"), 1);
        QVERIFY(!log.text().contains("weak"));
    }

    // Takes the objects down in reverse of their references: the service holds on to the client,
    // so it goes first. The clock is released last, once nothing of the two is left to ask for the
    // time.
    void cleanupTestCase()
    {
        _admin.reset();
        _client.reset();
        _clock.reset();
    }
};

WEXO_TEST_GUILESS_MAIN(TestAdminService)
#include "tst_admin_service.moc"
