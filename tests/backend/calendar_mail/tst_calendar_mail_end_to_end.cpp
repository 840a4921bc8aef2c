// The client's calendar and mail services against wexo-server, which reads a real CalDAV server
// (Radicale) and a real IMAP server (Dovecot) over TLS on loopback.
#include "backend_fixture.h"
#include "caldav/calendar_fixtures.h"
#include "calendar_mail/caldav_service.h"
#include "calendar_mail/email_service.h"
#include "dovecot_server.h"
#include "imap/mail_fixtures.h"
#include "radicale_server.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "tls_certificate.h"

#include <QTest>

using test_support::awaitTask;
using test_support::ok;

namespace {

// Serves as login name on both servers and as the address of the mail account.
const QString user = QStringLiteral("alice@example.org");
// No blanks: the CalDAV form drops every blank of a typed password.
const QString password = QStringLiteral("open-sesame");

} // namespace

// Both tests use the servers and the signed-up user from initTestCase. Each stores an account row,
// then its password under the id of that row, and then reads through the client service, so the
// request passes through the backend to the real server and back.
class TestCalendarMailEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The fixtures report a failed start by throwing. An exception must not leave a slot that
        // Qt calls, so it becomes a test failure here, and QTest then skips the tests that depend
        // on the setup.
        try {
            // Must come first: both servers take the certificate, and its path goes to the backend
            // below.
            _tls = std::make_unique<test_support::TlsCertificate>();
            _radicale = std::make_unique<test_support::RadicaleServer>(
                *_tls, user, password,
                QList<test_support::RadicaleServer::Item>{
                    {QStringLiteral("weekly.ics"), calendar_fixtures::weekly},
                    {QStringLiteral("invited.ics"), calendar_fixtures::invited}});
            // The flag next to each message says whether it is already read: the one with the
            // attachment is, and emailServiceReadsTheInbox checks that.
            _dovecot = std::make_unique<test_support::DovecotServer>(
                *_tls, user, password,
                QList<test_support::DovecotServer::Message>{{mail_fixtures::alternative, false},
                                                            {mail_fixtures::attachment, true}});
            // The backend must trust the test's own certificate to connect over TLS, and it must
            // be allowed to reach private addresses because both servers run on loopback.
            _fx = std::make_unique<BackendFixture>(
                true, false, QString(),
                QStringList{QStringLiteral("--trusted-ca"), _tls->certPath(),
                            QStringLiteral("--allow-private-servers")});
            ok(awaitTask(_fx->service().signUp(BackendFixture::uniqueEmail(QStringLiteral("cm")),
                                               QStringLiteral("calendar-mail-1"),
                                               QStringLiteral("en"))));
            _user = _fx->service().currentUser().value().id;
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    void caldavServiceReadsTheSeries()
    {
        // The sync window runs from 30 days before to 60 days after this moment.
        const ScopedClock clock(QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC),
                                QTimeZone("Europe/Berlin"));
        CalendarAccount account;
        account.userId = _user;
        account.name = QStringLiteral("Work");
        account.serverUrl = _radicale->url();
        account.username = user;
        account.createdAt = QDateTime::currentDateTimeUtc();
        // The returned row carries the id of the account. Both the secret and the fetch need it,
        // so the row has to be stored first.
        const auto stored = ok(awaitTask(_fx->service().upsertCalendarAccount(account.toJson())));
        QVERIFY(stored);
        const QString id = stored->value(u"id").toString();
        ok(awaitTask(_fx->service().setAccountSecret(id, QStringLiteral("calendar"), password)));

        // Only the id is passed: the backend finds address, name and password from what was stored
        // above.
        const QList<CaldavEventItem> events =
            ok(awaitTask(CaldavService::fetchEvents(_fx->client(), id)));
        // Keyed by uid, the checks do not depend on the order of the answer. Equal uids would
        // collapse into one entry, so a size of 6 also proves that the five occurrences have
        // different uids.
        QHash<QString, CaldavEventItem> byUid;
        for (const CaldavEventItem &event : events)
            byUid.insert(event.uid, event);
        QCOMPARE(byUid.size(), 6); // five standups and the invitation
        // The uid of an occurrence is that of the series plus its start in UTC. 30 March is the
        // day after the change to summer time, when 08:00 UTC is 10:00 in Berlin.
        const CaldavEventItem summer = byUid.value(QStringLiteral("standup-20260330T080000Z"));
        QCOMPARE(summer.startTime.toUTC(), QDateTime(QDate(2026, 3, 30), QTime(8, 0), Qt::UTC));
        QCOMPARE(summer.title, QStringLiteral("Standup"));
        QVERIFY(byUid.value(QStringLiteral("invite")).isTentative);

        const CaldavConnectionTestResult works = awaitTask(
            CaldavService::testConnectionDetailed(_fx->client(), _radicale->url(), user, password));
        QVERIFY2(works.success, qPrintable(works.message));
        QCOMPARE(works.message, QStringLiteral("conn_ok"));
        // Same server and user with a wrong password: this shows that the success above depended
        // on the password, and that the server's 401 reaches the client as its own message.
        const CaldavConnectionTestResult refused = awaitTask(CaldavService::testConnectionDetailed(
            _fx->client(), _radicale->url(), user, QStringLiteral("guess")));
        QVERIFY(!refused.success);
        QCOMPARE(refused.message, QStringLiteral("conn_auth_failed_401"));
    }

    void emailServiceReadsTheInbox()
    {
        EmailAccount account;
        account.userId = _user;
        account.name = QStringLiteral("Private");
        account.emailAddress = user;
        account.serverHost = QStringLiteral("localhost");
        account.serverPort = _dovecot->tlsPort();
        account.username = user;
        const auto stored = ok(awaitTask(_fx->service().upsertEmailAccount(account.toJson())));
        QVERIFY(stored);
        const QString id = stored->value(u"id").toString();
        const QString secret =
            ok(awaitTask(_fx->service().setAccountSecret(id, QStringLiteral("email"), password)));
        // The row was returned before the secret existed, so the secret's id is added to a copy.
        // fetchInbox takes the whole account, not just an id as the CalDAV fetch does.
        const EmailAccount withSecret =
            EmailAccount::fromJson(*stored).copyWith({.passwordSecretId = secret});

        const QList<EmailMessage> inbox =
            ok(awaitTask(EmailService::fetchInbox(_fx->client(), withSecret)));
        // The message given to the server second comes first in the list, so index 0 is the one
        // with the attachment.
        QCOMPARE(inbox.size(), 2);
        QCOMPARE(inbox[0].subject, QStringLiteral("The report"));
        QVERIFY(inbox[0].hasAttachments);
        QVERIFY(inbox[0].isRead);
        QCOMPARE(inbox[1].bodyText, std::optional<QString>(QStringLiteral("Plain version")));
        QCOMPARE(inbox[1].senderName, QStringLiteral("Carol"));
        // The id of the account is part of the message id, which keeps messages of different
        // accounts apart.
        QVERIFY(inbox[1].id.startsWith(QStringLiteral("imap-") + id));

        // Uses the port without TLS, with false for encryption, and passes the password directly,
        // so neither the stored account nor its secret plays a part.
        const EmailConnectionTestResult works = awaitTask(EmailService::testConnectionDetailed(
            _fx->client(), QStringLiteral("imap"), QStringLiteral("localhost"),
            _dovecot->plainPort(), false, user, password));
        QVERIFY(works.success);
        QCOMPARE(works.message, QStringLiteral("conn_ok"));
    }

private:
    // Members are destroyed in reverse order: the backend goes first, then the two servers it
    // reads from, and last the certificate they were built with. Keep this order when adding one.
    std::unique_ptr<test_support::TlsCertificate> _tls;
    std::unique_ptr<test_support::RadicaleServer> _radicale;
    std::unique_ptr<test_support::DovecotServer> _dovecot;
    std::unique_ptr<BackendFixture> _fx;
    QString _user;
};

WEXO_TEST_GUILESS_MAIN(TestCalendarMailEndToEnd)
#include "tst_calendar_mail_end_to_end.moc"
