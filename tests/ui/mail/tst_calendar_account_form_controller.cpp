// The CalDAV account form's rules without widgets: what the save hands over, what the test
// sends, the iCloud hint, and a failed store.
#include "await_task.h"
#include "mail/accounts/calendar_account_form_controller.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;

namespace {

// Replaces the form's three calls with recorders and lets a test decide how they answer. The calls
// capture `this`, so the fixture has to stay where it was built. `form` is declared last and is
// therefore destroyed first, while the lists its calls write to still exist.
struct CaldavFormFixture
{
    QList<QStringList> tests;
    QList<QStringList> saves;
    QStringList snacks;
    // Read anew at each save, so a test can refuse one save and let the next one through on the
    // same form.
    std::optional<BackendFailure> refuseSave;
    std::unique_ptr<CalendarAccountFormController> form;

    // Without an account the form creates a new one; with an account it edits that one.
    explicit CaldavFormFixture(std::optional<CalendarAccount> account = std::nullopt)
    {
        CalendarAccountFormCalls calls;
        // The arguments are recorded before the answer is made, so a request that is going to fail
        // is still counted.
        calls.testConnection = [this](QString serverUrl, QString username, QString password) {
            tests.append({serverUrl, username, password});
            return answered(password.isEmpty());
        };
        // The order of the six values is the order of the expected "saved" lists below.
        calls.save = [this](QString name, QString serverUrl, QString username, QString password,
                            QString accountType, QString colour) {
            saves.append({name, serverUrl, username, password, accountType, colour});
            return stored(refuseSave);
        };
        calls.showSnack = [this](const QString &key) { snacks.append(key); };
        form =
            std::make_unique<CalendarAccountFormController>(std::move(account), std::move(calls));
    }

    // Like the service: no password, no request.
    static QCoro::Task<ConnectionTestResult> answered(bool withoutPassword)
    {
        if (withoutPassword)
            co_return ConnectionTestResult{false, QStringLiteral("conn_missing_credentials"),
                                           std::nullopt};
        co_return ConnectionTestResult{true, QStringLiteral("conn_ok"), std::nullopt};
    }
    // Takes the failure by value, so the coroutine holds its own copy and does not depend on later
    // changes to `refuseSave`.
    static QCoro::Task<Result<void>> stored(std::optional<BackendFailure> refused)
    {
        if (refused)
            co_return *refused;
        co_return Result<void>();
    }

    // Uses the form's setters and passes the text unchanged, so any trimming the tests see was
    // done by the form.
    void fill(const QString &name, const QString &server, const QString &user,
              const QString &password)
    {
        form->setName(name);
        form->setServerUrl(server);
        form->setUsername(user);
        form->setPassword(password);
    }
};

// Type and colour differ from the "caldav" and "#0284C7" of a new account, so a save that fell
// back to those defaults would be noticed. No password is set here.
CalendarAccount storedCalendarAccount()
{
    CalendarAccount account;
    account.id = QStringLiteral("cal-1");
    account.name = QStringLiteral("Work");
    account.accountType = QStringLiteral("icloud");
    account.serverUrl = QStringLiteral("https://dav.example.com/calendar/");
    account.username = QStringLiteral("lena");
    account.color = QStringLiteral("#f59e0b");
    return account;
}

} // namespace

// The form runs without widgets. Each test fills it, awaits one of its actions and compares the
// recorded calls and the outcome.
class TestCalendarAccountFormController : public QObject
{
    Q_OBJECT

private slots:
    // An empty "snack" means that no message is expected, and an empty "saved" that the save call
    // must not run at all.
    void save_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<QStringList>("saved");
        // Three blanks count as no password, which a new account may not have.
        QTest::newRow("new without password") << false << "dav.example.com"
                                              << "   "
                                              << "form_need_password" << QStringList();
        QTest::newRow("blank server") << false << "  "
                                      << "pw"
                                      << "form_fill_required_fields" << QStringList();
        // Only the ends are trimmed: " ab cd " becomes "ab cd" and keeps its inner blank. Type and
        // colour are the defaults of a new account.
        QTest::newRow("new, blanks trimmed")
            << false << " dav.example.com "
            << " ab cd "
            << "" << QStringList{"Work", "dav.example.com", "lena", "ab cd", "caldav", "#0284C7"};
        // When editing, an empty password is accepted and handed on as empty, and no message asks
        // for one.
        QTest::newRow("edited, empty password keeps type and colour")
            << true << "dav.example.com"
            << ""
            << "" << QStringList{"Work", "dav.example.com", "lena", "", "icloud", "#f59e0b"};
    }

    void save()
    {
        QFETCH(bool, editing);
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, snack);
        QFETCH(QStringList, saved);
        CaldavFormFixture fx(editing ? std::optional(storedCalendarAccount()) : std::nullopt);
        // Name and user are padded in every row, so each successful row also checks that they are
        // trimmed.
        fx.fill(QStringLiteral(" Work "), server, QStringLiteral(" lena "), password);
        awaitTask(fx.form->save());
        QCOMPARE(fx.snacks, snack.isEmpty() ? QStringList() : QStringList{snack});
        // Comparing the whole list shows that the save ran exactly once, or not at all.
        QCOMPARE(fx.saves, saved.isEmpty() ? QList<QStringList>() : QList<QStringList>{saved});
    }

    // An empty "sent" means that the form must answer by itself without calling the connection
    // test.
    void test_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty server: no request")
            << false << ""
            << "pw" << QStringList() << "conn_missing_url_credentials";
        // The single blank is trimmed before the check, so it is treated like an empty password.
        QTest::newRow("new without password: no request")
            << false << "dav.example.com"
            << " " << QStringList() << "conn_missing_url_credentials";
        // An edited account may be tested without typing a password. The form passes the empty
        // value on, and the message comes from the call, here from `answered(true)`.
        QTest::newRow("edited without password: the service answers")
            << true << "dav.example.com"
            << "" << QStringList{"dav.example.com", "lena", ""} << "conn_missing_credentials";
        QTest::newRow("trimmed") << false << " dav.example.com "
                                 << " pw " << QStringList{"dav.example.com", "lena", "pw"}
                                 << "conn_ok";
    }

    void test()
    {
        QFETCH(bool, editing);
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QStringList, sent);
        QFETCH(QString, message);
        CaldavFormFixture fx(editing ? std::optional(storedCalendarAccount()) : std::nullopt);
        // The account name is not looked at.
        fx.fill(QString(), server, QStringLiteral(" lena "), password);
        awaitTask(fx.form->testConnection());
        QCOMPARE(fx.tests, sent.isEmpty() ? QList<QStringList>() : QList<QStringList>{sent});
        QCOMPARE(fx.form->outcome().message, std::optional<QString>(message));
        // Of the messages in the table, only "conn_ok" stands for success.
        QCOMPARE(fx.form->outcome().success, message == QLatin1String("conn_ok"));
    }

    void icloudHintFollowsTheAddress_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("shown");
        // The capital C in the host shows that the address is compared without regard to case.
        QTest::newRow("typed") << "caldav"
                               << "https://caldav.iCloud.com" << true;
        QTest::newRow("other server") << "caldav"
                                      << "https://dav.example.com" << false;
        // The account type is enough by itself, even before an address is entered.
        QTest::newRow("icloud type") << "icloud"
                                     << "" << true;
    }

    // The rule is a static function of type and address, so no form has to be built.
    void icloudHintFollowsTheAddress()
    {
        QFETCH(QString, type);
        QFETCH(QString, server);
        QFETCH(bool, shown);
        QCOMPARE(CalendarAccountFormController::showsIcloudHint(type, server), shown);
    }

    // Saves twice on one form, first refused and then accepted, to show that a failure leaves it
    // ready for another try.
    void failedStoreKeepsTheForm()
    {
        CaldavFormFixture fx;
        fx.refuseSave =
            BackendFailure::local(QStringLiteral("app_state_error_add_calendar_account"));
        fx.fill(QStringLiteral("Work"), QStringLiteral("dav.example.com"), QStringLiteral("lena"),
                QStringLiteral("pw"));
        // Created before the first save, so it counts the signals of both attempts.
        QSignalSpy saved(fx.form.get(), &CalendarAccountFormController::saved);
        awaitTask(fx.form->save());
        QCOMPARE(saved.size(), 0);
        // The busy flag must be cleared after a failure too, or the form would stay stuck in
        // saving.
        QVERIFY(!fx.form->isSaving());
        // The typed password is still there, so the second attempt needs no new input.
        QCOMPARE(fx.form->password(), QStringLiteral("pw"));
        QCOMPARE(fx.form->outcome().message,
                 std::optional<QString>(QStringLiteral("app_state_error_add_calendar_account")));
        // Nothing is filled in again: the second save works with what the form kept. One signal in
        // total means that only this attempt reported success.
        fx.refuseSave.reset();
        awaitTask(fx.form->save());
        QCOMPARE(saved.size(), 1);
    }
};

WEXO_TEST_GUILESS_MAIN(TestCalendarAccountFormController)
#include "tst_calendar_account_form_controller.moc"
