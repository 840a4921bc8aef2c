// The mail functions' answers, scripted on a loopback port.
#include "await_task.h"
#include "calendar_mail/email_service.h"
#include "function_stub.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTest>

using test_support::awaitTask;
using test_support::functionAnswer;

namespace {

EmailAccount mailbox()
{
    EmailAccount a;
    a.id = "acc-1";
    a.name = "Work";
    a.color = "#112233";
    // Trimmed, this equals emailAddress, so the addresses expected in the messages do not tell
    // which of the two fields they came from.
    a.username = "  me@example.org ";
    a.emailAddress = "me@example.org";
    a.passwordSecretId = "secret-1";
    return a;
}

} // namespace

class TestEmailService : public QObject
{
    Q_OBJECT

private:
    // One stub is shared by the test functions of this object. Script the answer before awaiting a
    // call, and read path() and sent() after it, as they describe the request that reached the
    // stub.
    test_support::FunctionStub _fx;

private slots:
    // count matters only where failure is empty; otherwise failure is a fragment that the error's
    // text must contain.
    void inboxAnswers_data()
    {
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("failure"); // empty: no failure

        const QJsonArray one{QJsonObject{{"id", "m1"}, {"subject", "Hi"}}};
        QTest::newRow("messages") << QJsonValue(functionAnswer(true, {{"messages", one}})) << 1
                                  << "";
        // A true success without a usable list counts as an empty inbox, not as a failure; the
        // next row shows the same for messages of the wrong type.
        QTest::newRow("success without messages") << QJsonValue(functionAnswer(true)) << 0 << "";
        QTest::newRow("messages no list")
            << QJsonValue(functionAnswer(true, {{"messages", "none"}})) << 0 << "";
        // Only the boolean true delivers messages. The text "true" drops the one message sent
        // along, yet is not reported as a failure.
        QTest::newRow("success as text")
            << QJsonValue(functionAnswer("true", {{"messages", one}})) << 0 << "";
        QTest::newRow("failure without message")
            << QJsonValue(functionAnswer(false)) << 0 << "conn_fetch_emails_failed";
        QTest::newRow("failure with message")
            << QJsonValue(functionAnswer(false, {{"message", "conn_auth_failed_401"}})) << 0
            << "conn_auth_failed_401";
        // The account keeps the cause with the message, for its row to word.
        QTest::newRow("failure with its cause")
            << QJsonValue(
                   functionAnswer(false, {{"message", "conn_error"}, {"cause", "no_starttls"}}))
            << 0 << "conn_error|no_starttls";
        // An answer that is no object, or that lacks success, is taken as the service being
        // unavailable, even when messages are there.
        QTest::newRow("no object") << QJsonValue(QJsonArray{1}) << 0 << "conn_service_unavailable";
        QTest::newRow("no success")
            << QJsonValue(QJsonObject{{"messages", one}}) << 0 << "conn_service_unavailable";
        // One bad element fails the whole answer instead of being left out, and the error names
        // the key at fault, here subject.
        QTest::newRow("wrong-typed element")
            << QJsonValue(
                   functionAnswer(true, {{"messages", QJsonArray{QJsonObject{{"subject", 5}}}}}))
            << 0 << "subject";
        QTest::newRow("element no object")
            << QJsonValue(functionAnswer(true, {{"messages", QJsonArray{"x"}}})) << 0 << "messages";
    }

    void inboxAnswers()
    {
        QFETCH(QJsonValue, reply);
        QFETCH(int, count);
        QFETCH(QString, failure);
        _fx.answerJson(reply);
        // ignoreMessage also demands the line: the test fails if it does not come. It is therefore
        // registered for this row alone.
        if (QTest::currentDataTag() == QLatin1String("failure without message"))
            QTest::ignoreMessage(QtDebugMsg, "Email proxy error detail: null");
        const auto read = awaitTask(EmailService::fetchInbox(*_fx.client, mailbox()));
        QCOMPARE(_fx.path(), QByteArray("/functions/v1/email-proxy"));
        // The whole object is compared, so an added key fails here too. The request names the
        // account by its id and carries no user name or password.
        QCOMPARE(_fx.sent(),
                 (QJsonObject{{"action", "fetch_inbox"}, {"accountId", "acc-1"}, {"limit", 25}}));
        if (failure.isEmpty()) {
            QVERIFY(read);
            QCOMPARE(read.value().size(), count);
        } else {
            QVERIFY(!read);
            QVERIFY2(read.error().text.contains(failure), qPrintable(read.error().text));
        }
    }

    // Both messages arrive as empty objects, so what is checked here comes from the account or
    // from defaults, such as the sender name Absender.
    void fetchedMessagesTakeTheAccountsLabels()
    {
        _fx.answerJson(
            functionAnswer(true, {{"messages", QJsonArray{QJsonObject{}, QJsonObject{}}}}));
        const auto read = test_support::awaitTask(EmailService::fetchInbox(*_fx.client, mailbox()));
        QVERIFY(read);
        const EmailMessage m = read.value().first();
        QCOMPARE(m.accountId, QStringLiteral("acc-1"));
        QCOMPARE(m.accountName, QStringLiteral("Work"));
        QCOMPARE(m.accountColor, QStringLiteral("#112233"));
        QCOMPARE(m.senderName, QStringLiteral("Absender"));
        QCOMPARE(m.senderEmail, QStringLiteral("me@example.org"));
        QCOMPARE(m.recipient, QStringLiteral("me@example.org"));
        // A message without an id gets one made up from the account id, and two messages of one
        // answer must not share it.
        QVERIFY(m.id.startsWith("mail-acc-1-"));
        QVERIFY(m.id != read.value().last().id);
    }

    // Without an id or a secret id the answer is an empty list, not an error; an empty secret id
    // counts as none.
    void noCallWithoutIdOrSecret()
    {
        // Drops the request of an earlier test, so that the empty requestHead at the end speaks
        // for both calls here.
        _fx.forget();
        EmailAccount noSecret = mailbox();
        noSecret.passwordSecretId = "";
        QVERIFY(awaitTask(EmailService::fetchInbox(*_fx.client, noSecret)).value().isEmpty());
        EmailAccount noId = mailbox();
        noId.id.reset();
        QVERIFY(awaitTask(EmailService::fetchInbox(*_fx.client, noId)).value().isEmpty());
        QVERIFY(_fx.stub.requestHead.isEmpty());
    }

    void failedCallPassesOn()
    {
        _fx.answerStatus("500 Internal Server Error");
        // The pattern fixes the start of the line and leaves open the error text after it.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error fetching emails via proxy: "));
        QCOMPARE(awaitTask(EmailService::fetchInbox(*_fx.client, mailbox())).error().status, 500);
        QCOMPARE(awaitTask(EmailService::fetchM365Inbox(*_fx.client, "a", "b")).error().status,
                 500);
    }

    void m365Answers_data()
    {
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<QString>("failure");
        QTest::newRow("messages") << QJsonValue(functionAnswer(
                                         true, {{"messages", QJsonArray{QJsonObject{}}}}))
                                  << "";
        // Here a success without a list is a failure, whereas fetchInbox returns an empty list for
        // the same reply.
        QTest::newRow("success without messages")
            << QJsonValue(functionAnswer(true)) << "m365_mail_failed";
        QTest::newRow("failure with message")
            << QJsonValue(functionAnswer(false, {{"message", "m365_not_connected"}}))
            << "m365_not_connected";
        // A reply that is no object gets the same code as a missing list; fetchInbox answers
        // conn_service_unavailable instead.
        QTest::newRow("no object") << QJsonValue("text") << "m365_mail_failed";
        QTest::newRow("wrong-typed element")
            << QJsonValue(
                   functionAnswer(true, {{"messages", QJsonArray{QJsonObject{{"is_read", "no"}}}}}))
            << "is_read";
    }

    void m365Answers()
    {
        QFETCH(QJsonValue, reply);
        QFETCH(QString, failure);
        _fx.answerJson(reply);
        const auto read = awaitTask(
            EmailService::fetchM365Inbox(*_fx.client, "me@corp.example", "me@corp.example"));
        QCOMPARE(_fx.path(), QByteArray("/functions/v1/m365-mail"));
        // Neither address passed in is sent; the recipient checked below shows that an address
        // labels the messages locally.
        QCOMPARE(_fx.sent(), (QJsonObject{{"action", "fetch_inbox"}, {"limit", 25}}));
        if (failure.isEmpty()) {
            // The one row without a failure brings a message. A new row with an empty list would
            // leave first() nothing to return.
            const EmailMessage m = read.value().first();
            QCOMPARE(m.accountId, QStringLiteral("m365"));
            QCOMPARE(m.accountColor, QStringLiteral("#0078D4"));
            QCOMPARE(m.recipient, QStringLiteral("me@corp.example"));
            QVERIFY(m.id.startsWith("m365mail-"));
        } else {
            QVERIFY(!read);
            QVERIFY2(read.error().text.contains(failure), qPrintable(read.error().text));
        }
    }

    void testAnswers_data()
    {
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::newRow("ok") << QJsonValue(functionAnswer(true)) << true << "conn_ok"
                            << "";
        QTest::newRow("failed") << QJsonValue(functionAnswer(false)) << false << "conn_error"
                                << "";
        QTest::newRow("own message")
            << QJsonValue(
                   functionAnswer(false, {{"message", "conn_http_status"}, {"detail", "503"}}))
            << false << "conn_http_status"
            << "503";
        // Unlike in fetchInbox, success as text is a plain failure here.
        QTest::newRow("success as text")
            << QJsonValue(functionAnswer("true")) << false << "conn_error"
            << "";
        // A message of the wrong type outweighs the true success, and the result turns into
        // conn_error.
        QTest::newRow("message no text")
            << QJsonValue(functionAnswer(true, {{"message", 5}})) << false << "conn_error"
            << "";
        QTest::newRow("no object") << QJsonValue(7) << false << "conn_service_unavailable"
                                   << "";
    }

    void testAnswers()
    {
        QFETCH(QJsonValue, reply);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        _fx.answerJson(reply);
        const EmailConnectionTestResult result = awaitTask(EmailService::testConnectionDetailed(
            *_fx.client, "imap", " imaps://mail.example.org ", 993, true, " me ", " ab cd "));
        QCOMPARE(result.success, success);
        QCOMPARE(result.message, message);
        // A missing detail and an empty one compare equal here, so an empty column stands for
        // either.
        QCOMPARE(result.detail.value_or(QString()), detail);
        QCOMPARE(_fx.sent(), (QJsonObject{{"action", "test"},
                                          {"accountType", "imap"},
                                          {"host", "mail.example.org"},
                                          {"port", 993},
                                          {"useSsl", true},
                                          {"username", "me"},
                                          {"password", "ab cd"}}));
    }

    void testWithoutCredentialsCallsNothing()
    {
        _fx.forget();
        const auto result = awaitTask(EmailService::testConnectionDetailed(
            *_fx.client, "imap", "imap://", 993, true, "me", "pw"));
        QCOMPARE(result.message, QStringLiteral("conn_missing_server_credentials"));
        QVERIFY(!result.success);
        QVERIFY(_fx.stub.requestHead.isEmpty());
    }

    void cleanHost_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("imaps") << " imaps://mail.x "
                               << "mail.x";
        QTest::newRow("imap") << "imap://mail.x"
                              << "mail.x";
        QTest::newRow("upper case") << "IMAPS://mail.x"
                                    << "mail.x";
        QTest::newRow("once only") << "imap://imap://mail.x"
                                   << "imap://mail.x";
        QTest::newRow("other scheme kept") << "https://mail.x"
                                           << "https://mail.x";
    }

    void cleanHost()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QCOMPARE(EmailService::_cleanHost(typed), cleaned);
    }
};

WEXO_TEST_GUILESS_MAIN(TestEmailService)
#include "tst_email_service.moc"
