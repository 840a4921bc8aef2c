// The profile and the account operations, against the backend.
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "workspaces/workspaces_store.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

namespace {

// Signs up and in with the given address.
QString signUpAs(StateFixture &fx, const QString &email)
{
    ok(awaitTask(fx.service().signUp(email, StateFixture::password, "de")));
    // Signing up may already open a session; a separate sign-in is made only if it did not.
    if (!fx.client().currentSession())
        ok(awaitTask(fx.service().signIn(email, StateFixture::password)));
    return fx.client().currentSession()->user.id;
}

// Encodes a real 4 by 4 picture in memory, so the upload gets true PNG data without a file on
// disk. The fill is needed because a new QImage has undefined pixels, and the buffer must be open
// for writing before the image can be saved into it.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Most tests use the shared server; the second one serves the administrator row of isAdmin(). Each
// test makes its own fixture, and where the outcome must outlast the state it also reads the row,
// the preferences or a mail directly.
class TestSessionProfile : public QObject
{
    Q_OBJECT

    test_support::SharedServer _server;
    // A server that knows the administrator: that address is confirmed only through its link.
    QTemporaryDir _adminData;
    // Held by pointer because the options are known only in initTestCase(). It is declared after
    // the data directory, so it would also be destroyed before the folder it works in.
    std::unique_ptr<wexo::server::LocalBackend> _adminServer;

private slots:
    void initTestCase()
    {
        _server.start();
        wexo::server::ServerOptions options =
            wexo::server::LocalBackend::embeddedOptions(_adminData.path());
        options.adminEmail = "boss@example.org";
        _adminServer = std::make_unique<wexo::server::LocalBackend>(options);
        // If this fails in initTestCase(), Qt Test runs none of the test functions, so no test
        // meets a server that is not up.
        QVERIFY(_adminServer->start());
    }
    void cleanupTestCase()
    {
        _server.stop();
        _adminServer.reset();
    }

    void isAdmin_data();
    void isAdmin();
    void profileWithoutAddressChangesOnlyTheName();
    void avatarUploadAndRemoval();
    void removingWithoutAvatarCallsNothing();
    void guestNeedsNoPassword();
    void deleteAccountLeavesNoneOfTheUsersKeys();
    void accountWithoutLanguageGetsMailsInTheProgramsOne_data();
    void accountWithoutLanguageGetsMailsInTheProgramsOne();
};

void TestSessionProfile::accountWithoutLanguageGetsMailsInTheProgramsOne_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("subject");
    QTest::newRow("German program") << "de"
                                    << "Setze dein Passwort zurück";
    QTest::newRow("English program") << "en"
                                     << "Reset your password";
}

// An account that never told the server a language (made elsewhere, never a setting saved):
// its first sign-in in the program records the program's language, and the recovery mail
// speaks it.
void TestSessionProfile::accountWithoutLanguageGetsMailsInTheProgramsOne()
{
    QFETCH(QString, language);
    QFETCH(QString, subject);
    // The last argument fills the preferences before any state exists, so the language is the
    // program's own setting on this device and does not come from the account.
    StateFixture fx(_server.get(), {}, {}, [&language](Preferences &prefs) {
        prefs.setString(QStringLiteral("app_language"), language);
    });
    const QString email = StateFixture::uniqueEmail("language");
    ok(awaitTask(fx.service().signUp(email, StateFixture::password, QString())));
    QVERIFY(fx.client().currentSession());
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    // Loading an account without a language must leave the program's language as it was; the row
    // is then filled from it, not the other way round.
    QCOMPARE(state.settings().language(), language);
    const std::optional<QJsonObject> row =
        ok(awaitTask(fx.service().loadUserPreferences(state.session().sessionUserId())));
    QVERIFY(row);
    QCOMPARE(row->value("language").toString(), language);

    ok(awaitTask(fx.service().signOut()));
    // The request carries nothing but the address, so the language of the mail has to come from
    // what the account has stored.
    ok(awaitTask(fx.service().resetPasswordForEmail(email)));
    // Asked for by kind, so another mail to the same address is not taken for the recovery mail.
    const QJsonObject mail = _server.latestMail(email, QStringLiteral("recovery"));
    QCOMPARE(mail.value("subject").toString(), subject);
}

// In the configured column, %1 stands for the address the test makes up when it runs, and a
// trailing " upper" asks for it in capitals.
void TestSessionProfile::isAdmin_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("typedAddress");
    QTest::addColumn<bool>("signOut");
    QTest::addColumn<bool>("admin");

    // Chopping the six characters of " upper" leaves two blanks, %1 and one blank, which becomes
    // the capitalised address with blanks around it. It must still match the user's own address.
    QTest::newRow("capitals and blanks") << "  %1  upper"
                                         << "" << false << true;
    QTest::newRow("another address") << "someone-else@example.org"
                                     << "" << false << false;
    QTest::newRow("nothing configured") << ""
                                        << "" << false << false;
    // The user types the administrator's address, but it is not confirmed. Only a confirmed
    // address may give the rights, or anyone could gain them by typing it.
    QTest::newRow("an unconfirmed new address") << "boss@example.org"
                                                << "boss@example.org" << false << false;
    // The configured address matches here, so the missing session alone decides the answer.
    QTest::newRow("no session") << "%1"
                                << "" << true << false;
}

void TestSessionProfile::isAdmin()
{
    QFETCH(QString, configured);
    QFETCH(QString, typedAddress);
    QFETCH(bool, signOut);
    QFETCH(bool, admin);
    const QString email = StateFixture::uniqueEmail("admin");
    // This case has to be tested first, since its text contains %1 too and would otherwise be
    // filled in with the word "upper" still attached.
    if (configured.endsWith(" upper"))
        configured = configured.chopped(6).arg(email.toUpper());
    else if (configured.contains("%1"))
        configured = configured.arg(email);
    // Only the row with the administrator's address needs the server on which that address waits
    // for its link; the others run against the shared one.
    StateFixture fx(configured == "boss@example.org" ? _adminServer.get() : _server.get(),
                    configured);
    signUpAs(fx, email);
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    if (!typedAddress.isEmpty()) {
        ok(awaitTask(state.session().updateProfile(typedAddress, "Boss")));
        // The typed address waits for its link; the confirmed one stays, and opens nothing new.
        QCOMPARE(state.session().userEmail(), email);
        QCOMPARE(state.session().pendingEmail(), typedAddress);
    }
    if (signOut) {
        ok(awaitTask(fx.service().signOut()));
        // The state learns of the sign-out through the event loop, so asking for isAdmin()
        // straight away could still see the old session.
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId().isEmpty(); }));
        QCOMPARE(state.session().userEmail(), QString());
    }
    QCOMPARE(state.session().isAdmin(), admin);
}

void TestSessionProfile::profileWithoutAddressChangesOnlyTheName()
{
    StateFixture fx(_server.get());
    const QString user = fx.signUp("name");
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    const QString email = state.session().userEmail();
    QSignalSpy changed(&state.session(), &StateStore::changed);
    // nullopt passes no address at all, so only the name is up for change.
    ok(awaitTask(state.session().updateProfile(std::nullopt, "Ada")));
    QCOMPARE(state.session().displayName(), QString("Ada"));
    QCOMPARE(state.session().userEmail(), email);
    // wait() does not count earlier signals: the change must be announced after the awaited update
    // has ended.
    QVERIFY(changed.wait());
    const QJsonObject row = ok(awaitTask(fx.service().loadUserPreferences(user))).value();
    QCOMPARE(row.value("display_name").toString(), QString("Ada"));
}

void TestSessionProfile::avatarUploadAndRemoval()
{
    StateFixture fx(_server.get());
    const QString user = fx.signUp("avatar");
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    ok(awaitTask(state.session().uploadAvatarImage(pngBytes(), "Me.PNG", "")));
    QVERIFY(state.session().avatarUrl() && !state.session().avatarUrl()->isEmpty());
    QVERIFY(state.session().avatarPath());
    QVERIFY(state.session().avatarPath()->startsWith(user + "/avatar_"));
    // The file was called "Me.PNG", but the stored path ends in lower case. It starts with the
    // user's id, which keeps the pictures of different users in separate folders.
    QVERIFY(state.session().avatarPath()->endsWith(".png"));

    // The next start signs the stored path again.
    AppState &restarted = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(restarted));
    // The address of the picture is fetched apart from the rest, so a loaded state does not yet
    // mean that it is there.
    QVERIFY(QTest::qWaitFor([&] { return restarted.session().avatarUrl().has_value(); }));

    // Removed through the restarted state, which never ran the upload and knows the path only from
    // what was stored.
    ok(awaitTask(restarted.session().removeAvatarImage()));
    QCOMPARE(restarted.session().avatarPath(), std::nullopt);
    QCOMPARE(restarted.session().avatarUrl(), std::nullopt);
    const QJsonObject row = ok(awaitTask(fx.service().loadUserPreferences(user))).value();
    // The key must be there with an explicit null: for a missing key QJsonValue is undefined, and
    // isNull() would be false.
    QVERIFY(row.value("avatar_path").isNull());
}

void TestSessionProfile::removingWithoutAvatarCallsNothing()
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("prefs.ini"));
    // No backend at all: a call would crash.
    AppState state({.preferences = &prefs});
    QSignalSpy changed(&state.session(), &StateStore::changed);
    ok(awaitTask(state.session().removeAvatarImage()));
    QCOMPARE(state.session().avatarUrl(), std::nullopt);
    // Even with nothing to remove, the state announces a change, and it does so after the call has
    // ended.
    QVERIFY(changed.wait());
}

void TestSessionProfile::guestNeedsNoPassword()
{
    StateFixture fx(_server.get());
    ok(awaitTask(fx.service().signInAsGuest()));
    AppState &state = fx.makeState();
    // Asked right after the state is made, without waiting for it to load: a guest must not be
    // taken for someone who still owes a password, not even for a moment.
    QVERIFY(!state.session().needsPasswordAfterGuestLink());
    QCOMPARE(state.session().userEmail(), QString());
    QVERIFY(!state.session().isAdmin());
}

void TestSessionProfile::deleteAccountLeavesNoneOfTheUsersKeys()
{
    StateFixture fx(_server.get());
    const QString user = fx.signUp("gone");
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    // Noted before the deletion, because the workspace keys are named after it and have to be
    // recognised afterwards.
    const QString ws = state.workspaces().workspaceId();
    QVERIFY(!ws.isEmpty());
    Preferences &prefs = *fx.prefs;
    // Plants one key of each shape: named after the user, named after the workspace with either of
    // two prefixes, and without any owner in the name. The value does not matter, only whether the
    // key survives.
    for (const QString &key :
         {"u_" + user + "_onboarding_hints_seen", "u_" + user + "_onboarding_demo_seeded",
          "u_" + user + "_onboarding_demo_node_ids", "u_" + user + "_velocity_enabled",
          "ws_" + ws + "_note_folders", "ws_" + ws + "_user_projects",
          "workspace_" + ws + "_work_start_hour", QString("note_folders"),
          QString("user_projects")})
        prefs.setString(key, "x");
    // The counterparts that must survive: a key of another user on the same device, and a setting
    // that belongs to the device itself.
    prefs.setString("u_someone-else_onboarding_hints_seen", "kept");
    prefs.setString("quick_capture_shortcut", "alt+116");

    // Read now, since the state forgets the address once the session is gone, and the last check
    // needs it.
    const QString email = state.session().userEmail();
    ok(awaitTask(state.session().deleteAccount()));
    QVERIFY(!fx.client().currentSession());
    QVERIFY(state.board().nodes().isEmpty());
    // The undo history must go as well, or an undo could bring back tasks of the deleted account.
    QVERIFY(!state.history().canUndo());
    QStringList left;
    // Goes through all remaining keys instead of the planted ones, so keys the program wrote
    // itself, such as active_workspace_id, are caught too.
    for (const QString &key : prefs.keys()) {
        if (key.contains(user) || key.contains(ws) || key == "note_folders" ||
            key == "user_projects" || key == "active_workspace_id")
            left.append(key);
    }
    QCOMPARE(left, QStringList());
    QCOMPARE(prefs.getString("u_someone-else_onboarding_hints_seen"),
             std::optional<QString>("kept"));
    QCOMPARE(prefs.getString("quick_capture_shortcut"), std::optional<QString>("alt+116"));
    // The account is gone for good.
    QVERIFY(!awaitTask(fx.service().signIn(email, StateFixture::password)));
}

WEXO_TEST_GUILESS_MAIN(TestSessionProfile)
#include "tst_session_profile.moc"
