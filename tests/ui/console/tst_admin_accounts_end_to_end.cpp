// Accounts managed through the console against the project's own server, in the program as its
// entry builds it: the administrator creates an account in the dialog, finds it by the search,
// deletes it through the delete dialog, and is never offered to delete their own row.
#include "../auth/program_seams.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "backend_fixture.h"
#include "console/admin_create_user_dialog.h"
#include "console/admin_dashboard_section.h"
#include "console/admin_delete_user_dialog.h"
#include "console/admin_header_bar.h"
#include "console/admin_revenue_section.h"
#include "console/admin_user_table.h"
#include "entry/my_app.h"
#include "entry/program_pages.h"
#include "entry/service_session.h"
#include "framing/ui_compact_button.h"
#include "home/home_page.h"
#include "home/rail/home_rail_button.h"
#include "home/rail/home_section_rail.h"
#include "links/app_link_source.h"
#include "router/app_router.h"
#include "settings/store/settings_store.h"
#include "shell/main_window.h"
#include "statistics/stat_text.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString accountsAdmin = QStringLiteral("chief@example.org");
const QString accountsPassword = QStringLiteral("console-pass-2");
// Upper bound in milliseconds for steps that wait on the server. The waits poll and go on as soon
// as their condition holds, so a fast run does not spend this time.
constexpr int accountsWaitMs = 20000;

// Bundles the program with what it runs on. Members are built in declaration order, so session and
// links exist before app receives the seams made from them, and they outlive app on destruction.
// Moving app above them would break both.
struct AccountsProgram
{
    explicit AccountsProgram(BackendFixture &fixture)
        : session(fixture.service())
        , app(nullptr, programSeams(fixture, session, links))
    {
        // The factory has to be in place before start() opens the first page, or that page would
        // not be built over the fixture's backend.
        app.setPageFactory(program_pages::pagesOver(*fixture.backend));
        app.setThemeFadeMs(0);
        app.start(QStringLiteral("/home-page"));
    }

    // Null while the window shows another page or none, which lets a test poll it until the home
    // page has arrived.
    HomePage *home() const { return qobject_cast<HomePage *>(app.window().page()); }

    ServiceSession session;
    AppLinkSource links{std::nullopt};
    MyApp app;
};

// A dialog that has already answered can still be a child of the window for a while, so those
// carrying a result are passed over. Null when no open one is found, which allows polling.
template<typename Dialog> Dialog *accountsDialogIn(QWidget *window)
{
    const QList<Dialog *> open = window->findChildren<Dialog *>();
    for (Dialog *dialog : open) {
        if (!dialog->result())
            return dialog;
    }
    return nullptr;
}

// The index counts visible rows only, so it holds for the current search and account list and must
// be looked up again after either changes. It is -1 when no row has exactly this address.
qsizetype accountsRowOf(const AdminUserTable &users, const QString &email)
{
    for (qsizetype i = 0; i < users.visibleRows().size(); ++i) {
        if (users.row(i).user.email == email)
            return i;
    }
    return -1;
}

} // namespace

class TestAdminAccountsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    // Runs even when the test has stopped early at a failed check, so the variable set for the
    // process does not outlive the test case.
    void cleanupTestCase() { qunsetenv("WEXO_ADMIN_EMAIL"); }
    void createFindAndDeleteAnAccount();
};

void TestAdminAccountsEndToEnd::createFindAndDeleteAnAccount()
{
    using test_support::awaitTask;
    using test_support::ok;
    // Set before the fixture and the program are built, so that it is already there for whatever
    // reads it while they start.
    qputenv("WEXO_ADMIN_EMAIL", accountsAdmin.toUtf8());
    BackendFixture fixture(true, true, accountsAdmin);
    ok(awaitTask(fixture.service().signUp(accountsAdmin, accountsPassword, QStringLiteral("en"))));
    // Opening the sign-up mail completes the registration. The session checked next is what lets
    // the program start signed in, without passing through a login page.
    QVERIFY(fixture.openLatestMail(accountsAdmin, QStringLiteral("signup")));
    QVERIFY(fixture.client().currentSession());

    AccountsProgram program(fixture);
    QTRY_VERIFY_WITH_TIMEOUT(program.home(), accountsWaitMs);
    HomePage *home = program.home();
    // The page can be up before the administrator's button is shown, so the button gets a wait of
    // its own.
    QTRY_VERIFY_WITH_TIMEOUT(home->sectionRail()->adminButton()->isVisible(), accountsWaitMs);
    QTest::mouseClick(home->sectionRail()->adminButton(), Qt::LeftButton);
    QTRY_VERIFY(home->adminConsole());
    AdminDashboardSection *console = home->adminConsole();
    QTRY_COMPARE_WITH_TIMEOUT(console->controller().loadsApplied(), quint64(1), accountsWaitMs);
    // Dialogs open over the whole window, so they are searched from here and not from the console.
    QWidget *window = console->window();

    // The revenue tab of a server without billing data: the notice, no figures, no error.
    console->controller().setTab(QStringLiteral("revenue"));
    QVERIFY(console->revenueSection());
    QCOMPARE(console->revenueSection()->sourceText()->text(),
             AppTranslations::t(QStringLiteral("admin_revenue_not_configured"),
                                program.app.state().settings().isGerman()));
    // The missing setup counts as a state to explain and not as a failure: the figures stay hidden
    // and the controller holds no error.
    QVERIFY(!console->revenueSection()->figures()->isVisible());
    QVERIFY(!console->controller().error());

    // Create an account in the dialog.
    const QString created = BackendFixture::uniqueEmail(QStringLiteral("made"));
    QTest::mouseClick(console->headerBar()->addUserButton(), Qt::LeftButton);
    AdminCreateUserDialog *create = nullptr;
    QTRY_VERIFY((create = accountsDialogIn<AdminCreateUserDialog>(window)));
    // The leading blank must be gone from the stored account; the later comparison of the found
    // row with the plain address proves it.
    create->emailField()->setText(QStringLiteral(" ") + created);
    create->passwordField()->setText(QStringLiteral("a-good-password"));
    QTest::mouseClick(create->primaryButton(), Qt::LeftButton);
    // Two accounts are the administrator and the new one. The loading flag is waited for
    // separately, so that the table is not searched in the middle of a reload.
    QTRY_COMPARE_WITH_TIMEOUT(console->controller().accounts().size(), 2, accountsWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!console->controller().isLoading(), accountsWaitMs);

    // Find it by the search.
    console->controller().setTab(QStringLiteral("users"));
    AdminUserTable *users = console->userTable();
    QVERIFY(users);
    QTRY_VERIFY(users->isVisible());
    // Typed in upper case: the query keeps it as typed, yet the row found carries the address as
    // it was created, so the search ignores case.
    QTest::keyClicks(users->searchField(), created.left(8).toUpper());
    QCOMPARE(console->controller().query(), created.left(8).toUpper());
    QCOMPARE(users->visibleRows().size(), 1);
    QCOMPARE(users->row(0).user.email, created);

    // The administrator's own row offers no delete.
    users->searchField()->clear();
    QCOMPARE(users->visibleRows().size(), 2);
    // Found by address, because nothing here fixes the order in which the two accounts are listed.
    const qsizetype own = accountsRowOf(*users, accountsAdmin);
    QVERIFY(own >= 0);
    QVERIFY(users->row(own).isSelf);
    QVERIFY(users->actionRect(own, AdminUserRow::Action::Delete).isNull());

    // Delete the new one through its dialog.
    const qsizetype made = accountsRowOf(*users, created);
    QVERIFY(made >= 0);
    // The rectangle is in the coordinates of the rows view, so the click goes to that widget at
    // the centre of the bin.
    const QRect bin = users->actionRect(made, AdminUserRow::Action::Delete);
    QVERIFY(!bin.isNull());
    QTest::mouseClick(users->rowsView(), Qt::LeftButton, {}, bin.center());
    AdminDeleteUserDialog *remove = nullptr;
    QTRY_VERIFY((remove = accountsDialogIn<AdminDeleteUserDialog>(window)));
    QCOMPARE(remove->user().email, created);
    QTest::mouseClick(remove->primaryButton(), Qt::LeftButton);
    // Waits for the server's deletion and the reload to reach the controller, then checks that the
    // account left is the administrator's. The table is polled on its own, as it may follow a
    // little later.
    QTRY_COMPARE_WITH_TIMEOUT(console->controller().accounts().size(), 1, accountsWaitMs);
    QCOMPARE(console->controller().accounts().first().email, accountsAdmin);
    QTRY_COMPARE(console->userTable()->visibleRows().size(), 1);
}

WEXO_WIDGET_TEST_MAIN(TestAdminAccountsEndToEnd)
#include "tst_admin_accounts_end_to_end.moc"
