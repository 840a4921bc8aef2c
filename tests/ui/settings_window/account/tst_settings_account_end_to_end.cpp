// The account section against the project's own server when it confirms no address by itself:
// a changed address says where its confirmation went, the profile keeps the address that still
// counts, and so it stays after signing in again until the mailed link is followed.
#include "app_translations.h"
#include "fake_file_dialogs.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "settings_window/account/settings_account_button.h"
#include "settings_window/account/settings_account_controller.h"
#include "settings_window/account/settings_account_message_box.h"
#include "settings_window/account/settings_account_section.h"
#include "settings_window/account/state_account_calls.h"
#include "state_fixture.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

namespace {

// The section as the settings window builds it, over the state's own account calls.
struct AccountWindow
{
    // The lambdas keep a reference to the service, so it must outlive this window. The section is
    // created with the window as its parent and is deleted by it, which is why a plain pointer is
    // enough.
    explicit AccountWindow(AppState &state, SupabaseService &service)
        : windows(&window)
    {
        auto calls = std::make_shared<StateAccountCalls>(
            state.session(), [&service] { return service.isGuestSession(); },
            [&service] { return service.signOut(); });
        section = new SettingsAccountSection(
            {.session = state.session(),
             .messages = state.messages(),
             .workspaces = state.workspaces(),
             .exporter = state.exporter()},
            {.calls = std::move(calls), .files = &files, .goToAuth = [] {}}, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(section);
        window.resize(720, 1400);
        window.show();
    }

    // Text in a hidden box does not count: an empty result means that the user sees no message.
    QString message() const
    {
        return section->accountMessage()->isVisible() ? section->accountMessage()->label()->text()
                                                      : QString();
    }

    // Declared before the window stack, which takes its address in the initializer list and is
    // destroyed before it.
    QWidget window;
    KitWindowStack windows;
    FakeFileDialogs files;
    SettingsAccountSection *section = nullptr;
};

} // namespace

class TestSettingsAccountEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void addressChangeWaitsForItsLink();
};

// The account is created while the server still confirms by itself, then the server is replaced by
// one that does not. The address is changed through the widgets, and a second sign-in checks that
// the waiting change was kept by the server and not just by the open window.
void TestSettingsAccountEndToEnd::addressChangeWaitsForItsLink()
{
    // Both servers work in this folder, so the account created with the first one is still there
    // for the second.
    QTemporaryDir data;
    wexo::server::ServerOptions options = wexo::server::LocalBackend::embeddedOptions(data.path());
    auto server = std::make_unique<wexo::server::LocalBackend>(options);
    QVERIFY(server->start());
    StateFixture fx(server.get());
    const QString oldAddress = StateFixture::uniqueEmail(QStringLiteral("before"));
    const QString newAddress = StateFixture::uniqueEmail(QStringLiteral("after"));
    const QString password = QString::fromLatin1(StateFixture::password);
    ok(awaitTask(fx.service().signUp(oldAddress, password, QStringLiteral("de"))));
    // The steps below need a signed-in client, which is why the sign-up comes before automatic
    // confirmation is switched off.
    QVERIFY(fx.client().currentSession());
    // From now on the server, on the same port and data, confirms no address by itself.
    server.reset();
    options.autoConfirm = false;
    server = std::make_unique<wexo::server::LocalBackend>(options);
    // The fixture holds a plain pointer, and the server it pointed to is gone, so it has to be set
    // to the new one.
    fx.server = server.get();
    QVERIFY(server->start());
    // The client keeps the address it was configured with. A server on another port would leave it
    // talking to nobody.
    QCOMPARE(server->url(), fx.client().config().backendUrl);

    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    state.settings().setLanguage(QStringLiteral("de"));
    test_support::FedKitLook look(state);
    const QString sent = AppTranslations::t(
        QStringLiteral("settings_account_email_change_sent"), true,
        {{QStringLiteral("email"), newAddress}, {QStringLiteral("current"), oldAddress}});
    // Fixes the real German wording. Without it, a missing translation could give the same wrong
    // text on both sides of the later comparison.
    QVERIFY(sent.startsWith(QStringLiteral("Gespeichert. Wir haben eine Bestätigungsmail an ")));

    {
        AccountWindow w(state, fx.service());
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QCOMPARE(w.message(), QString());
        // The field starts with the old address, so it is emptied first; otherwise the new one
        // would be typed onto it.
        w.section->emailField()->clear();
        QTest::keyClicks(w.section->emailField(), newAddress);
        QTest::mouseClick(w.section->saveButton(), Qt::LeftButton);
        // The save goes to a real server, so the test polls the busy flag for up to 15 seconds
        // before it reads the outcome.
        QTRY_VERIFY_WITH_TIMEOUT(!w.section->controller().isSavingDetails(), 15000);
        QCOMPARE(w.message(), sent);
        QVERIFY(!w.section->accountMessage()->isError());
        QCOMPARE(w.section->shownEmail()->text(), oldAddress);
        // The field returns to the old address too, although the user typed the new one; the new
        // one is kept only as the pending address.
        QCOMPARE(w.section->emailField()->text(), oldAddress);
        QCOMPARE(state.session().userEmail(), oldAddress);
        QCOMPARE(state.session().pendingEmail(), newAddress);
        QVERIFY(!test_support::latestMail(data.path(), newAddress, QStringLiteral("email_change"))
                     .isEmpty());
    }

    // Signed in again, the change still waits and the section says so.
    ok(awaitTask(fx.service().signOut()));
    // The session is polled until it is empty. Otherwise the wait after the next sign-in could be
    // satisfied by the old session's user id.
    QTRY_VERIFY_WITH_TIMEOUT(state.session().sessionUserId().isEmpty(), 10000);
    ok(awaitTask(fx.service().signIn(oldAddress, password)));
    QTRY_VERIFY_WITH_TIMEOUT(!state.session().sessionUserId().isEmpty(), 10000);
    QVERIFY(StateFixture::waitLoaded(state));
    // A fresh window: the first one went away with its block. Nobody clicks here, so the pending
    // message must come from the loaded session alone.
    AccountWindow again(state, fx.service());
    QCOMPARE(again.section->shownEmail()->text(), oldAddress);
    QCOMPARE(again.message(),
             AppTranslations::t(
                 QStringLiteral("settings_account_email_change_pending"), true,
                 {{QStringLiteral("email"), newAddress}, {QStringLiteral("current"), oldAddress}}));
    QVERIFY(
        again.message().startsWith(newAddress + QStringLiteral(" wartet noch auf Bestätigung")));
}

WEXO_WIDGET_TEST_MAIN(TestSettingsAccountEndToEnd)
#include "tst_settings_account_end_to_end.moc"
