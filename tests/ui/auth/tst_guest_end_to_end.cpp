// A guest's whole way against the project's own server: the demo start, the board, the link
// mailed and opened, the password asked once, and the same board after signing in again.
#include "app_state/app_state.h"
#include "auth/auth_screen.h"
#include "auth/guest_account_controller.h"
#include "auth/guest_account_dialog.h"
#include "auth/guest_mode_banner.h"
#include "backend_fixture.h"
#include "board/store/board_store.h"
#include "entry/my_app.h"
#include "entry/program_pages.h"
#include "entry/service_session.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "links/app_link_source.h"
#include "program_seams.h"
#include "router/app_router.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "shell/main_window.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

const QString guestE2ePassword = QStringLiteral("guest-secret-1");
constexpr int guestE2eWaitMs = 20000;

// The program as its entry builds it, over a backend of the test.
struct GuestProgram
{
    explicit GuestProgram(BackendFixture &fixture)
        : session(fixture.service())
        , app(nullptr, programSeams(fixture, session, links))
    {
        app.setPageFactory(program_pages::pagesOver(*fixture.backend));
        app.setThemeFadeMs(0);
        app.start(QStringLiteral("/demo?lang=en"));
    }

    AppState &state() const { return app.state(); }
    HomePage *home() const { return qobject_cast<HomePage *>(app.window().page()); }
    GuestAccountDialog *dialog() const
    {
        return home() ? qobject_cast<GuestAccountDialog *>(home()->modals().window()) : nullptr;
    }
    QSet<QString> boardIds() const
    {
        QSet<QString> ids;
        for (const NodePtr &node : state().board().nodes())
            ids.insert(node->id);
        return ids;
    }

    // Delivers what changed now and runs the work the page put after this frame.
    void settle() const
    {
        state().session().flushChanges();
        state().flushChanges();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    static void type(QWidget *in, const char *name, const QString &text)
    {
        QLineEdit *field = in->findChild<QLineEdit *>(QString::fromLatin1(name));
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    ServiceSession session;
    AppLinkSource links{std::nullopt};
    MyApp app;
};

} // namespace

class TestGuestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void guestKeepsTheBoardThroughTheMailedLink()
    {
        BackendFixture fixture(false);
        GuestProgram program(fixture);
        QTRY_COMPARE_WITH_TIMEOUT(program.app.router().path(), QStringLiteral("/home-page"),
                                  guestE2eWaitMs);
        QCOMPARE(program.state().settings().language(), QStringLiteral("en"));
        QVERIFY(fixture.service().isGuestSession());
        QTRY_VERIFY_WITH_TIMEOUT(!program.state().board().nodes().isEmpty(), guestE2eWaitMs);
        const QSet<QString> board = program.boardIds();
        HomePage *home = program.home();
        QTRY_VERIFY(home->guestBanner()->isVisible());

        // Step 1 from the banner: the link goes out, only the dismissal remains.
        QTest::mouseClick(home->guestBanner()->createButton(), Qt::LeftButton);
        QVERIFY(program.dialog());
        const QString email = BackendFixture::uniqueEmail(QStringLiteral("guest-e2e"));
        GuestProgram::type(program.dialog(), "guestAccountEmail", email);
        QTRY_VERIFY_WITH_TIMEOUT(program.dialog()->controller().isSent(), guestE2eWaitMs);
        QVERIFY(!program.dialog()->passwordStep());
        QTest::mouseClick(
            program.dialog()->findChild<QPushButton *>(QStringLiteral("guestAccountAction")),
            Qt::LeftButton);
        QVERIFY(!home->modals().isOpen());
        QVERIFY(fixture.service().isGuestSession());

        // The mailed link, handed to the deep-link layer, confirms the address: the banner goes
        // and the page asks for the password.
        const QJsonObject mail = fixture.server.latestMail(email, QStringLiteral("email_change"));
        QVERIFY(!mail.isEmpty());
        const QUrl back = test_support::awaitTask(
            test_support::ServerProcess::openMailLink(QUrl(mail.value(u"link").toString())));
        program.links.deliver(back.toString());
        QTRY_VERIFY_WITH_TIMEOUT(program.dialog(), guestE2eWaitMs);
        QVERIFY(program.dialog()->passwordStep());
        QTRY_VERIFY(!home->guestBanner()->isVisible());
        QVERIFY(program.state().session().needsPasswordAfterGuestLink());
        GuestProgram::type(program.dialog(), "guestAccountPassword", guestE2ePassword);
        QTRY_VERIFY_WITH_TIMEOUT(!home->modals().isOpen(), guestE2eWaitMs);
        QVERIFY(!program.state().session().needsPasswordAfterGuestLink());

        // Once per page: another change of the state asks nothing more.
        program.state().session().notify(StateAspect::Session);
        program.settle();
        QVERIFY(!home->modals().isOpen());

        // Signed out and in again with the address and the password: the same board.
        test_support::ok(test_support::awaitTask(fixture.service().signOut()));
        program.app.router().go(QStringLiteral("/auth"));
        QTRY_VERIFY(qobject_cast<AuthScreen *>(program.app.window().page()));
        QWidget *auth = program.app.window().page();
        auth->findChild<QLineEdit *>(QStringLiteral("email"))->setText(email);
        auth->findChild<QLineEdit *>(QStringLiteral("password"))->setText(guestE2ePassword);
        QTest::mouseClick(auth->findChild<QPushButton *>(QStringLiteral("authSubmit")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(program.app.router().path(), QStringLiteral("/home-page"),
                                  guestE2eWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(program.boardIds(), board, guestE2eWaitMs);
        QVERIFY(!fixture.service().isGuestSession());
    }

    // A backend that confirms addresses at once (the embedded one) mails no link: step 1 goes on
    // to the password in the same dialog, and the page asks no second time.
    void addressConfirmedAtOnceGoesStraightToThePassword()
    {
        BackendFixture fixture(true);
        GuestProgram program(fixture);
        QTRY_COMPARE_WITH_TIMEOUT(program.app.router().path(), QStringLiteral("/home-page"),
                                  guestE2eWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!program.state().board().nodes().isEmpty(), guestE2eWaitMs);
        const QSet<QString> board = program.boardIds();
        HomePage *home = program.home();
        home->openGuestAccountDialog();
        GuestAccountDialog *dialog = program.dialog();
        QVERIFY(dialog);
        GuestProgram::type(dialog, "guestAccountEmail",
                           BackendFixture::uniqueEmail(QStringLiteral("guest-e2e")));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->passwordStep(), guestE2eWaitMs);
        QVERIFY(!dialog->controller().isSent());
        QTRY_VERIFY(!home->guestBanner()->isVisible());
        program.settle();
        QCOMPARE(home->modals().depth(), 1);
        GuestProgram::type(dialog, "guestAccountPassword", guestE2ePassword);
        QTRY_VERIFY_WITH_TIMEOUT(!home->modals().isOpen(), guestE2eWaitMs);
        QVERIFY(!program.state().session().needsPasswordAfterGuestLink());
        QCOMPARE(program.boardIds(), board);
        program.settle();
        QVERIFY(!home->modals().isOpen());
    }
};

WEXO_WIDGET_TEST_MAIN(TestGuestEndToEnd)
#include "tst_guest_end_to_end.moc"
