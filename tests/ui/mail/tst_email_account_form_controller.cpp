// The mail account form's rules without widgets: what the save hands over, what the test sends,
// the user name that follows the address, the setup hints, and a failed store.
#include "await_task.h"
#include "calendar_mail/email_service.h"
#include "mail/accounts/email_account_form_controller.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;

namespace {

// Drives an EmailAccountFormController through a fixture whose calls write their arguments into
// lists instead of reaching a mail server or a store. A test fills the form through its setters,
// awaits save() or testConnection(), then reads those lists and the form's own getters. What the
// calls answer is set on the fixture beforehand: answer for the connection test, refuseSave for
// the store. The data-driven tests come in pairs, a _data slot that lists the rows and a slot of
// the same name that Qt Test runs once for each row.
struct MailTestCall
{
    // The fixture fills this struct by position, so the order of the fields must match the braces
    // in the testConnection call. Two strings swapped here would still compile and mix up host and
    // user name.
    QString accountType;
    QString host;
    int port = 0;
    bool useSsl = false;
    QString username;
    QString password;
};

// The form over calls that record what they were given.
struct MailFormFixture
{
    // One entry for each connection test the form really sent, so an empty list means the form
    // stopped on its own checks.
    QList<MailTestCall> tests;
    // The account and the password stay apart, just as the form hands them over.
    QList<QPair<EmailAccount, QString>> saves;
    QStringList snacks;
    // Read anew at each save, so a test can refuse one save and let the next one through.
    std::optional<BackendFailure> refuseSave;
    ConnectionTestResult answer{true, QStringLiteral("conn_ok"), std::nullopt};
    // Declared last and so destroyed first: the form's calls write into the lists above through
    // the captured fixture pointer.
    std::unique_ptr<EmailAccountFormController> form;

    // Without an account the form is for a new one; with an account it edits that one.
    explicit MailFormFixture(std::optional<EmailAccount> account = std::nullopt)
    {
        EmailAccountFormCalls calls;
        // The lambda is a plain function that records at the moment of the call; only answered()
        // is a coroutine. If the lambda itself were the coroutine, its body would reach the
        // capture through a closure that could be gone by the time it resumes.
        calls.testConnection = [this](QString accountType, QString host, int port, bool useSsl,
                                      QString username, QString password) {
            tests.append({accountType, host, port, useSsl, username, password});
            return answered(answer);
        };
        calls.save = [this](EmailAccount value, QString password) {
            // Recorded before the refusal is looked at, so a refused save counts in the list too.
            saves.append({value, password});
            return stored(refuseSave);
        };
        calls.showSnack = [this](const QString &key) { snacks.append(key); };
        form = std::make_unique<EmailAccountFormController>(std::move(account), std::move(calls));
    }

    // Static and by value: the coroutine frame holds its own copy of the answer and needs nothing
    // from the fixture.
    static QCoro::Task<ConnectionTestResult> answered(ConnectionTestResult result)
    {
        co_return result;
    }
    // A set failure becomes the Result's error; without one, a default Result<void> stands for
    // success.
    static QCoro::Task<Result<void>> stored(std::optional<BackendFailure> refused)
    {
        if (refused)
            co_return *refused;
        co_return Result<void>();
    }

    // Leaves the user name alone. On a new form it follows the address set here, so a test that
    // wants another user name must set it after this call.
    void fill(const QString &name, const QString &address, const QString &host, const QString &port,
              const QString &password)
    {
        form->setName(name);
        form->setEmailAddress(address);
        form->setServerHost(host);
        form->setPort(port);
        form->setPassword(password);
    }
};

// The values differ on purpose from what newAccountValue() finds on a new account (imap, SSL on,
// active, idle). A field that comes back as m365, with SSL off or inactive can therefore only stem
// from this account, not from a default.
EmailAccount storedMailAccount()
{
    EmailAccount account;
    account.id = QStringLiteral("mail-1");
    account.userId = QStringLiteral("user-1");
    account.workspaceId = QStringLiteral("ws-1");
    account.name = QStringLiteral("Work");
    account.emailAddress = QStringLiteral("lena@example.com");
    account.accountType = QStringLiteral("m365");
    account.serverHost = QStringLiteral("mail.example.com");
    account.serverPort = 143;
    account.useSsl = false;
    account.username = QStringLiteral("lena");
    account.color = QStringLiteral("#ec4899");
    account.isActive = false;
    // Present so that saveChecksItsFields() can show that a save without a typed password hands
    // over no secret id.
    account.passwordSecretId = QStringLiteral("secret-1");
    account.syncStatus = QStringLiteral("error");
    // An old error for editedAccountKeepsWhatTheFormDoesNotShow(), which expects the save to clear
    // it.
    account.errorMessage = QStringLiteral("conn_error");
    return account;
}

} // namespace

class TestEmailAccountFormController : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the text typed into the port field and the number both calls must receive.
    // Text that holds no number, "abc" or an empty field, becomes 993; blanks around a number are
    // ignored, so " 1143 " gives 1143.
    void portIsReadForSaveAndTest_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("port");
        QTest::newRow("letters") << "abc" << 993;
        QTest::newRow("empty") << "" << 993;
        QTest::newRow("blanks around") << " 1143 " << 1143;
        QTest::newRow("plain") << "143" << 143;
    }

    void portIsReadForSaveAndTest()
    {
        QFETCH(QString, typed);
        QFETCH(int, port);
        MailFormFixture fx;
        fx.fill(QStringLiteral("Work"), QStringLiteral("lena@example.com"),
                QStringLiteral("imap.example.com"), typed, QStringLiteral("pw"));
        // The user name was never typed, but it followed the address in fill(), so the connection
        // test finds all it needs and is sent. Test and save run on the same form to show that
        // both read the port alike.
        awaitTask(fx.form->testConnection());
        awaitTask(fx.form->save());
        QCOMPARE(fx.tests.size(), 1);
        QCOMPARE(fx.tests.first().port, port);
        QCOMPARE(fx.saves.size(), 1);
        QCOMPARE(fx.saves.first().first.serverPort, port);
    }

    void usernameFollowsTheAddressUntilTyped()
    {
        MailFormFixture fx;
        // Two steps, as when typing. A form that only filled an empty user name would stop at
        // "le"; the check below needs it to follow the second change as well.
        fx.form->setEmailAddress(QStringLiteral("le"));
        fx.form->setEmailAddress(QStringLiteral("lena@example.com"));
        QCOMPARE(fx.form->username(), QStringLiteral("lena@example.com"));
        // From here the name counts as typed by hand, so the next change of address must leave it
        // alone.
        fx.form->setUsername(QStringLiteral("lena"));
        fx.form->setEmailAddress(QStringLiteral("lena@example.org"));
        QCOMPARE(fx.form->username(), QStringLiteral("lena"));
        // Cleared: it follows again.
        fx.form->setUsername(QString());
        fx.form->setEmailAddress(QStringLiteral("lena.berg@example.org"));
        QCOMPARE(fx.form->username(), QStringLiteral("lena.berg@example.org"));
        // An edited account with a user name starts as typed by hand.
        MailFormFixture edited(storedMailAccount());
        edited.form->setEmailAddress(QStringLiteral("new@example.com"));
        QCOMPARE(edited.form->username(), QStringLiteral("lena"));
    }

    // What stops a save before anything is handed over.
    void saveChecksItsFields_data()
    {
        // The first column picks a new or a stored account. An empty snack means that the save
        // must go through.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("snack");
        // A password of blanks counts as none, and a new account needs one. The missing password
        // has its own message, apart from the one for empty fields.
        QTest::newRow("new, spaces as password") << false << "Work"
                                                 << "imap.example.com"
                                                 << "   "
                                                 << "form_need_token";
        QTest::newRow("new, blank name") << false << "  "
                                         << "imap.example.com"
                                         << "pw"
                                         << "form_fill_email_fields";
        // Here the password is empty too, but an edited account may leave it out, so the blank
        // host alone is what stops the save.
        QTest::newRow("blank host") << true << "Work"
                                    << " "
                                    << ""
                                    << "form_fill_email_fields";
        QTest::newRow("edited, empty password passes") << true << "Work"
                                                       << "imap.example.com"
                                                       << ""
                                                       << "";
    }

    void saveChecksItsFields()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(QString, snack);
        // One branch is wrapped in std::optional so that both sides of the conditional share a
        // type; std::nullopt and a bare EmailAccount have none.
        MailFormFixture fx(editing ? std::optional(storedMailAccount()) : std::nullopt);
        fx.fill(name, QStringLiteral("lena@example.com"), host, QStringLiteral("993"), password);
        awaitTask(fx.form->save());
        QCOMPARE(fx.snacks, snack.isEmpty() ? QStringList() : QStringList{snack});
        // Either one message and no save, or one save and no message; a save that warns and still
        // goes through would fail here.
        QCOMPARE(fx.saves.size(), snack.isEmpty() ? 1 : 0);
        // A stopped save left the list empty, and first() must not be called on an empty list.
        if (!snack.isEmpty())
            return;
        // Nothing typed: no password, and none of the stored account's secrets either.
        QCOMPARE(fx.saves.first().second, QString());
        QVERIFY(!fx.saves.first().first.passwordSecretId);
    }

    void newAccountValue()
    {
        MailFormFixture fx;
        // Blanks around each text but the port, to see that they are cut off before the save: "
        // Work " must arrive as "Work".
        fx.fill(QStringLiteral(" Work "), QStringLiteral(" lena@example.com "),
                QStringLiteral(" imaps://imap.example.com "), QStringLiteral("993"),
                QStringLiteral("  app pw  "));
        // Set after fill(), since a change of address could otherwise overwrite it on a form that
        // still follows.
        fx.form->setUsername(QStringLiteral("   "));
        fx.form->chooseColour(QStringLiteral("#10B981"));
        awaitTask(fx.form->save());
        QCOMPARE(fx.saves.size(), 1);
        // The names refer into the list's first entry, so the form must not save again while they
        // are in use.
        const auto &[value, password] = fx.saves.first();
        QVERIFY(!value.id);
        QCOMPARE(value.userId, QStringLiteral("current-user"));
        QCOMPARE(value.workspaceId, QStringLiteral("current-workspace"));
        QCOMPARE(value.name, QStringLiteral("Work"));
        // A blank user name is saved as the address.
        QCOMPARE(value.username, QStringLiteral("lena@example.com"));
        // The host is saved as typed (trimmed), scheme and all.
        QCOMPARE(value.serverHost, QStringLiteral("imaps://imap.example.com"));
        QCOMPARE(value.accountType, QStringLiteral("imap"));
        QVERIFY(value.useSsl);
        QVERIFY(value.isActive);
        QCOMPARE(value.syncStatus, QStringLiteral("idle"));
        QCOMPARE(value.color, QStringLiteral("#10B981"));
        // The password goes beside the value, trimmed, and never inside it.
        QCOMPARE(password, QStringLiteral("app pw"));
        QCOMPARE(value.encryptedPassword, QString());
        // Searches the whole JSON text, so a password that slipped into some field other than
        // encryptedPassword would be found as well.
        QVERIFY(!QJsonDocument(value.toJson()).toJson().contains("app pw"));
        QVERIFY(value.createdAt && value.updatedAt);
    }

    void editedAccountKeepsWhatTheFormDoesNotShow()
    {
        const EmailAccount account = storedMailAccount();
        MailFormFixture fx(account);
        QCOMPARE(fx.form->port(), QStringLiteral("143"));
        // Only the name is touched; whatever else the save hands over must come from the account
        // the form was opened with. No password is typed, which an edited account allows.
        fx.form->setName(QStringLiteral("Renamed"));
        awaitTask(fx.form->save());
        const EmailAccount &value = fx.saves.first().first;
        QCOMPARE(value.id, account.id);
        QCOMPARE(value.userId, account.userId);
        QCOMPARE(value.accountType, QStringLiteral("m365"));
        // False here and in the next check can't be a default, as a new account has both set to
        // true.
        QVERIFY(!value.useSsl);
        QVERIFY(!value.isActive);
        QCOMPARE(value.name, QStringLiteral("Renamed"));
        QVERIFY(!value.errorMessage);
    }

    void testNeedsHostUserAndPassword_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");
        // Save and test differ here: a save replaces a blank user name by the address, as
        // newAccountValue() shows, while the test asks for one in the field.
        QTest::newRow("empty user name, though saved as the address") << false << ""
                                                                      << "pw" << false;
        QTest::newRow("new without password") << false << "lena"
                                              << "  " << false;
        // The test is sent with an empty password rather than stopped, because a stored account
        // may already have one.
        QTest::newRow("edited without password goes on") << true << "lena"
                                                         << "" << true;
        QTest::newRow("complete") << false << " lena "
                                  << " pw " << true;
    }

    void testNeedsHostUserAndPassword()
    {
        QFETCH(bool, editing);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, sent);
        MailFormFixture fx(editing ? std::optional(storedMailAccount()) : std::nullopt);
        fx.fill(QStringLiteral("Work"), QStringLiteral("lena@example.com"),
                QStringLiteral("imaps://imap.example.com"), QStringLiteral("993"), password);
        // Must come after fill(), whose address would set the user name again. An empty name set
        // here stays empty, as no further change of address follows.
        fx.form->setUsername(username);
        awaitTask(fx.form->testConnection());
        QCOMPARE(fx.tests.size(), sent ? 1 : 0);
        if (!sent) {
            // The whole outcome is compared, so a stray detail or a success flag left on would
            // fail too.
            QCOMPARE(fx.form->outcome(),
                     (AccountFormOutcome{QStringLiteral("conn_missing_server_credentials"),
                                         std::nullopt, false}));
            return;
        }
        // Blanks are cut before sending: " lena " and " pw " arrive as "lena" and "pw".
        QCOMPARE(fx.tests.first().username, username.trimmed());
        QCOMPARE(fx.tests.first().password, password.trimmed());
        // The service drops the scheme the save keeps.
        QCOMPARE(EmailService::_cleanHost(fx.tests.first().host),
                 QStringLiteral("imap.example.com"));
        QCOMPARE(fx.form->outcome(),
                 (AccountFormOutcome{QStringLiteral("conn_ok"), std::nullopt, true}));
        QVERIFY(!fx.form->isTesting());
    }

    void setupHints_data()
    {
        // An empty title stands for no hint.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("title");
        // Capitals in the host must not matter.
        QTest::newRow("gmail") << "imap"
                               << "IMAP.GMAIL.COM"
                               << "email_account_google_gmail_setup";
        QTest::newRow("googlemail") << "imap"
                                    << "imap.googlemail.com"
                                    << "email_account_google_gmail_setup";
        QTest::newRow("icloud") << "imap"
                                << "imap.mail.me.com"
                                << "email_account_apple_icloud_mail";
        QTest::newRow("office") << "imap"
                                << "outlook.office365.com"
                                << "email_account_microsoft_365_exchange";
        // The type alone is enough; this host would give no hint by itself.
        QTest::newRow("m365 type, any host") << "m365"
                                             << "mail.example.com"
                                             << "email_account_microsoft_365_exchange";
        // Type and host point to different services here, and the type decides.
        QTest::newRow("google type wins") << "google"
                                          << "outlook.office365.com"
                                          << "email_account_google_gmail_setup";
        QTest::newRow("no service") << "imap"
                                    << "imap.example.com"
                                    << "";
    }

    void setupHints()
    {
        QFETCH(QString, type);
        QFETCH(QString, host);
        QFETCH(QString, title);
        const std::optional<EmailSetupHint> hint =
            EmailAccountFormController::setupHintFor(type, host);
        // A missing hint is turned into an empty string so that it can be compared with the "no
        // service" row.
        QCOMPARE(hint ? hint->titleKey : QString(), title);
    }

    // A store that fails keeps every field and says why; one that works closes.
    void failedStoreKeepsTheForm()
    {
        MailFormFixture fx;
        // The form is expected to pass this key on unchanged as the outcome's message.
        fx.refuseSave = BackendFailure::local(QStringLiteral("app_state_error_add_email_account"));
        fx.fill(QStringLiteral("Work"), QStringLiteral("lena@example.com"),
                QStringLiteral("imap.example.com"), QStringLiteral("993"), QStringLiteral("pw"));
        // Connected before the first save and kept for both, so its count runs from 0 after the
        // refusal to 1 after the success.
        QSignalSpy saved(fx.form.get(), &EmailAccountFormController::saved);
        awaitTask(fx.form->save());
        QCOMPARE(saved.size(), 0);
        QVERIFY(!fx.form->isSaving());
        QCOMPARE(fx.form->password(), QStringLiteral("pw"));
        QCOMPARE(fx.form->name(), QStringLiteral("Work"));
        QCOMPARE(fx.form->outcome().message,
                 std::optional<QString>(QStringLiteral("app_state_error_add_email_account")));
        // The second save runs without filling the form again, so it succeeds only if the fields
        // outlived the refusal.
        fx.refuseSave.reset();
        awaitTask(fx.form->save());
        QCOMPARE(saved.size(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc must be included after it.
WEXO_TEST_GUILESS_MAIN(TestEmailAccountFormController)
#include "tst_email_account_form_controller.moc"
