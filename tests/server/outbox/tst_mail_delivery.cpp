#include "dovecot_server.h"
#include "free_port.h"
#include "outbox/reminder_mail.h"
#include "smtp_sink.h"
#include "test_registry.h"
#include "test_server.h"
#include "tls_certificate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using test_support::DovecotServer;
using test_support::SmtpSink;
using test_support::TlsCertificate;

namespace {

const QString submitUser = QStringLiteral("wexo-mailer");
const QString submitPassword = QStringLiteral("right-password");

// The wexo-server program over a data folder, submitting its mail to Dovecot; its log is kept.
class MailingServer
{
public:
    MailingServer(const QString &dataDir, const QStringList &mailArgs)
    {
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        _process.start(
            qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/server/wexo-server"),
            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                        dataDir, QStringLiteral("--kdf-ops"), QStringLiteral("1"),
                        QStringLiteral("--kdf-mem-kib"), QStringLiteral("8")} +
                mailArgs);
        if (!_process.waitForStarted())
            return;
        while (!_process.canReadLine())
            if (!_process.waitForReadyRead(10000))
                return;
        const QJsonObject start = QJsonDocument::fromJson(_process.readLine()).object();
        _url = start.value(QStringLiteral("url")).toString();
        _key = start.value(QStringLiteral("anon_key")).toString().toLatin1();
    }
    ~MailingServer()
    {
        _process.terminate();
        _process.waitForFinished(5000);
    }

    bool started() const { return !_url.isEmpty(); }
    // Asks for an account, which mails its confirmation link; the answer's status.
    int signUp(const QString &email)
    {
        QNetworkRequest request(QUrl(_url + QStringLiteral("/auth/v1/signup")));
        request.setRawHeader("apikey", _key);
        request.setRawHeader("Authorization", "Bearer " + _key);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        std::unique_ptr<QNetworkReply> reply(
            _network.post(request, QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                                             {QStringLiteral("password"),
                                                              QStringLiteral("a-long-password-1")}})
                                       .toJson()));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        finished.wait(10000);
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    QString log()
    {
        _log += QString::fromLocal8Bit(_process.readAllStandardError());
        return _log;
    }
    void kill()
    {
        _process.kill();
        _process.waitForFinished(5000);
    }

private:
    QProcess _process;
    QNetworkAccessManager _network;
    QString _url;
    QByteArray _key;
    QString _log;
};

int relayedTo(const SmtpSink &sink, const QByteArray &address)
{
    int count = 0;
    for (const SmtpSink::Mail &mail : sink.mails())
        count += mail.to.contains('<' + address + '>') ? 1 : 0;
    return count;
}

// An owner in Berlin, mailed in English at 07:00, with an open and a finished task due on 30
// March 2026 with a reminder a day before; the server's clock at 06:30 on the 29th. Answers
// the owner's access token.
QString plantReminder(TestServer &server)
{
    server.setNow(QDateTime(QDate(2026, 3, 29), QTime(4, 30), Qt::UTC));
    const QString token = server.signUp(QStringLiteral("ada@example.org"))
                              .value(QStringLiteral("access_token"))
                              .toString();
    const QString workspace =
        QJsonDocument::fromJson("[" +
                                server
                                    .post(QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"),
                                          QJsonObject{}, token)
                                    .body +
                                "]")
            .array()
            .first()
            .toString();
    if (workspace.isEmpty())
        return {};
    server.post(QStringLiteral("/rest/v1/user_preferences"),
                QJsonObject{{QStringLiteral("language"), QStringLiteral("en")},
                            {QStringLiteral("time_zone"), QStringLiteral("Europe/Berlin")},
                            {QStringLiteral("email_notify_hour"), 7}},
                token, {{"Prefer", "resolution=merge-duplicates"}});
    const auto node = [&](const char *id, const char *title, const char *status) {
        return server
            .post(
                QStringLiteral("/rest/v1/nodes"),
                QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                            {QStringLiteral("workspace_id"), workspace},
                            {QStringLiteral("title"), QLatin1String(title)},
                            {QStringLiteral("status"), QLatin1String(status)},
                            {QStringLiteral("deadline"), QStringLiteral("2026-03-30T10:00:00Z")},
                            {QStringLiteral("reminder_days"), 1},
                            {QStringLiteral("created_at"), QStringLiteral("2026-03-01T10:00:00Z")}},
                token)
            .status;
    };
    if (node("open-task", "File the taxes", "open") != 201 ||
        node("done-task", "Already filed", "done") != 201)
        return {};
    return token;
}

} // namespace

class tst_mail_delivery : public QObject
{
    Q_OBJECT

    std::unique_ptr<TlsCertificate> _tls;
    std::unique_ptr<SmtpSink> _sink;
    std::unique_ptr<DovecotServer> _dovecot;
    QTemporaryDir _files;

    QStringList mailArgs(const QString &url, const QString &password)
    {
        const QString passwordFile = _files.filePath(QStringLiteral("smtp-password"));
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(password.toUtf8()) < 0)
            qFatal("cannot write the password file");
        return {QStringLiteral("--smtp-url"),           url,
                QStringLiteral("--smtp-user"),          submitUser,
                QStringLiteral("--smtp-password-file"), passwordFile,
                QStringLiteral("--mail-from"),          QStringLiteral("wexo@localhost"),
                QStringLiteral("--smtp-trusted-ca"),    _tls->certPath(),
                QStringLiteral("--smtp-retry-seconds"), QStringLiteral("1")};
    }
    QString startTlsUrl() const
    {
        return QStringLiteral("smtp://127.0.0.1:%1").arg(_dovecot->submissionPort());
    }

private slots:
    void initTestCase()
    {
        _tls = std::make_unique<TlsCertificate>();
        _sink = std::make_unique<SmtpSink>();
        _dovecot = std::make_unique<DovecotServer>(*_tls, submitUser, submitPassword,
                                                   QList<DovecotServer::Message>{}, _sink->port());
    }

    void confirmationArrives_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("STARTTLS") << QStringLiteral("smtp");
        QTest::newRow("TLS") << QStringLiteral("smtps");
    }
    void confirmationArrives()
    {
        QFETCH(QString, scheme);
        const quint16 port = scheme == QLatin1String("smtp") ? _dovecot->submissionPort()
                                                             : _dovecot->submissionsPort();
        QTemporaryDir data;
        MailingServer server(
            data.path(),
            mailArgs(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port), submitPassword));
        QVERIFY(server.started());
        const QByteArray address = "new-" + scheme.toLatin1() + "@example.org";
        QCOMPARE(server.signUp(QString::fromLatin1(address)), 200);
        QTRY_COMPARE_WITH_TIMEOUT(relayedTo(*_sink, address), 1, 20000);
        const SmtpSink::Mail mail = _sink->mails().last();
        QCOMPARE(mail.from, QByteArray("<wexo@localhost>"));
        QVERIFY(mail.data.contains("Subject: Confirm your sign-up"));
        QVERIFY(mail.data.contains("Message-ID: <"));
        // The link travels in the body, and the outbox still keeps the record.
        const QByteArray body =
            QByteArray::fromBase64(mail.data.mid(mail.data.indexOf("\r\n\r\n")));
        QVERIFY2(body.contains("/auth/v1/verify"), body.constData());
        QCOMPARE(QDir(data.filePath(QStringLiteral("outbox"))).entryList(QDir::Files).size(), 1);
        QTRY_VERIFY(server.log().contains(QLatin1String("sent")));
    }

    // Over the store itself, at a clock the test sets: the reminder is mailed at the owner's
    // hour, once, again after its deadline moved, never for a finished task.
    void reminderArrivesOnceAtTheHour()
    {
        TestServer server(true, 30, {}, {}, [this](wexo::server::ServerOptions &options) {
            options.mail.server = QUrl(startTlsUrl());
            options.mail.user = submitUser;
            options.mail.password = submitPassword.toUtf8();
            options.mail.from = QStringLiteral("wexo@localhost");
            options.mail.trustedCaFile = _tls->certPath();
        });
        const QString token = plantReminder(server);
        QVERIFY(!token.isEmpty());
        QCOMPARE(server.runReminders(), 0); // 06:30 in Berlin, before the hour
        server.setNow(QDateTime(QDate(2026, 3, 29), QTime(5, 0), Qt::UTC));
        QCOMPARE(server.runReminders(), 1);
        QCOMPARE(server.runReminders(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(relayedTo(*_sink, "ada@example.org"), 1, 20000);
        const QByteArray data = _sink->mails().last().data;
        QVERIFY2(data.contains("Subject: Reminder: \"File the taxes\" is due on 30 March 2026"),
                 data.constData());

        QCOMPARE(server
                     .send("PATCH", QStringLiteral("/rest/v1/nodes?id=eq.open-task"),
                           R"({"deadline":"2026-03-30T12:00:00Z"})", token)
                     .status,
                 204);
        QCOMPARE(server.runReminders(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(relayedTo(*_sink, "ada@example.org"), 2, 20000);
    }

    // The console's mail: replies go to the administrator who wrote it; it counts as sent once
    // the mail server took it, and as queued while it waits for a server that does not answer.
    void consoleMailRepliesToTheAdministratorAndSaysWhenItOnlyQueued_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("mail server reachable") << true;
        QTest::newRow("nothing listens") << false;
    }
    void consoleMailRepliesToTheAdministratorAndSaysWhenItOnlyQueued()
    {
        QFETCH(bool, reachable);
        const QString url =
            reachable ? startTlsUrl()
                      : QStringLiteral("smtp://127.0.0.1:%1").arg(test_support::freePort());
        TestServer server(true, 30, {}, {}, [&](wexo::server::ServerOptions &options) {
            options.mail.server = QUrl(url);
            options.mail.user = submitUser;
            options.mail.password = submitPassword.toUtf8();
            options.mail.from = QStringLiteral("wexo@localhost");
            options.mail.trustedCaFile = _tls->certPath();
        });
        const QString admin = server.signUp(QStringLiteral("admin@example.com"))
                                  .value(QStringLiteral("access_token"))
                                  .toString();
        const QString reader = server.signUp(QStringLiteral("reader@example.org"))
                                   .value(QStringLiteral("user"))
                                   .toObject()
                                   .value(QStringLiteral("id"))
                                   .toString();
        QVERIFY(!admin.isEmpty() && !reader.isEmpty());
        const QJsonObject answer =
            server
                .post(QStringLiteral("/functions/v1/admin-dashboard"),
                      QJsonObject{{QStringLiteral("action"), QStringLiteral("send_email")},
                                  {QStringLiteral("user_ids"), QJsonArray{reader}},
                                  {QStringLiteral("subject"), QStringLiteral("News")},
                                  {QStringLiteral("body"), QStringLiteral("Hello")}},
                      admin)
                .object();
        QCOMPARE(answer.value(u"sent").toInt(), reachable ? 1 : 0);
        QCOMPARE(answer.value(u"queued").toInt(), reachable ? 0 : 1);
        QCOMPARE(answer.value(u"failed").toArray().size(), 0);
        if (!reachable)
            return;
        QTRY_COMPARE_WITH_TIMEOUT(relayedTo(*_sink, "reader@example.org"), 1, 20000);
        const QByteArray data = _sink->mails().last().data;
        QVERIFY2(data.contains("\r\nReply-To: admin@example.com\r\n"), data.constData());
        QVERIFY(data.contains("\r\nFrom: wexo@localhost\r\n"));
    }

    // With no mail server the reminder goes to the program's desktop instead, once.
    void withoutMailServerRemindersComeToTheDesktop()
    {
        QList<wexo::server::ReminderNotice> notices;
        QThread *ranOn = nullptr;
        TestServer server(true, 30, {}, {}, [&](wexo::server::ServerOptions &options) {
            options.onReminder = [&](const wexo::server::ReminderNotice &notice) {
                notices.append(notice);
                ranOn = QThread::currentThread();
            };
        });
        QVERIFY(!plantReminder(server).isEmpty());
        // Nothing is queued without a mail server: the queue's file comes only with the first
        // reminder it remembers.
        const QString queue = server.dataDir() + QStringLiteral("/mail-queue.sqlite3");
        QCOMPARE(server.runReminders(), 0);
        QVERIFY(!QFile::exists(queue));
        server.setNow(QDateTime(QDate(2026, 3, 29), QTime(5, 0), Qt::UTC));
        QCOMPARE(server.runReminders(), 1);
        QCOMPARE(server.runReminders(), 0);
        QCOMPARE(notices.size(), 1);
        QVERIFY(QFile::exists(queue));
        // Worked out away from the caller, which in the program is the one that paints.
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        QCOMPARE(notices.first().nodeId, QStringLiteral("open-task"));
        QCOMPARE(notices.first().title,
                 QStringLiteral("Reminder: \"File the taxes\" is due on 30 March 2026"));
        QCOMPARE(server.lastMail(QStringLiteral("ada@example.org")).value(QStringLiteral("kind")),
                 QStringLiteral("reminder"));
    }

    void wrongPasswordIsRetriedNeverSent()
    {
        QTemporaryDir data;
        MailingServer server(data.path(), mailArgs(startTlsUrl(), QStringLiteral("wrong")));
        QVERIFY(server.started());
        QCOMPARE(server.signUp(QStringLiteral("refused@example.org")), 200);
        // Logged with its cause, then tried again.
        QTRY_VERIFY_WITH_TIMEOUT(server.log().contains(QLatin1String("try 2 of")), 20000);
        QVERIFY2(server.log().contains(QLatin1String("535")), qPrintable(server.log()));
        QVERIFY(!server.log().contains(QLatin1String("password")));
        QCOMPARE(relayedTo(*_sink, "refused@example.org"), 0);
        QVERIFY(!server.log().contains(QLatin1String(") to refused@example.org sent")));
    }

    void killedBeforeSendingSendsOnceAfterRestart()
    {
        QTemporaryDir data;
        const QByteArray address = "patient@example.org";
        {
            // Nothing listens there: the mail waits in the queue when the server is killed.
            MailingServer server(
                data.path(),
                mailArgs(QStringLiteral("smtp://127.0.0.1:%1").arg(test_support::freePort()),
                         submitPassword));
            QVERIFY(server.started());
            QCOMPARE(server.signUp(QString::fromLatin1(address)), 200);
            QTRY_VERIFY_WITH_TIMEOUT(server.log().contains(QLatin1String("not sent")), 20000);
            server.kill();
        }
        {
            MailingServer server(data.path(), mailArgs(startTlsUrl(), submitPassword));
            QVERIFY(server.started());
            QTRY_COMPARE_WITH_TIMEOUT(relayedTo(*_sink, address), 1, 20000);
            QTRY_VERIFY(server.log().contains(QLatin1String(") to patient@example.org sent")));
            server.kill();
        }
        // Sent and marked before the kill: a later start leaves it alone. A mail queued after
        // it arrives, so the first would have been sent again by then.
        MailingServer server(data.path(), mailArgs(startTlsUrl(), submitPassword));
        QVERIFY(server.started());
        QCOMPARE(server.signUp(QStringLiteral("later@example.org")), 200);
        QTRY_COMPARE_WITH_TIMEOUT(relayedTo(*_sink, "later@example.org"), 1, 20000);
        QCOMPARE(relayedTo(*_sink, address), 1);
    }
};

WEXO_TEST_GUILESS_MAIN(tst_mail_delivery)
#include "tst_mail_delivery.moc"
