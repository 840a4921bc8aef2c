// Workspaces, the preferences row, the guest board, the published version and announcements,
// against a real local backend.
#include "backend_fixture.h"
#include "client/query_builder.h"
#include "services/app_info_service.h"
#include "services/userjot_unread.h"
#include "test_registry.h"
#include "time/instants.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;

// Two accounts, an administrator and a member, share one client, so a slot first signs in as the
// one it needs and must not rely on who was left signed in. Workspaces and rows pile up from slot
// to slot; tests that need an empty start, such as the first one, depend on their place in the
// order.
class TestWorkspacesAppInfo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> _fx;
    // Fixed when the object is built, because the fixture is told this address before anybody
    // signs up with it.
    const QString _admin = BackendFixture::uniqueEmail("admin");
    // Both accounts use the same password, which is why signInAs needs just the address.
    const QString _password = QStringLiteral("ws-pass-1");
    // Holds the member's e-mail address, not the id; preferencesRow looks the id up from the
    // client.
    QString _user;

    SupabaseService &service() { return _fx->service(); }

    void signInAs(const QString &email)
    {
        // Skips the round trip when the right account is already signed in.
        if (_fx->client().currentUser() && _fx->client().currentUser()->email == email)
            return;
        // A session of somebody else, including a guest's, is closed before the new sign-in.
        if (_fx->client().currentSession())
            ok(awaitTask(service().signOut()));
        ok(awaitTask(service().signIn(email, _password)));
    }

    // Runs a query that members may not write themselves. It leaves the administrator signed in,
    // so callers switch back with signInAs(_user) before they test what a member sees.
    QJsonValue asAdmin(const QueryBuilder &query)
    {
        signInAs(_admin);
        return awaitTask(query.execute(_fx->client())).value();
    }

private slots:
    void initTestCase();
    void workspacesOldestFirst();
    void createUpdateAndDeleteWorkspace();
    void preferencesRow();
    void preferencesWithoutUserWriteNothing();
    void guestBoardIsSeeded();
    void versionIsReadTrimmed();
    void announcementShownUntilSeen();
    void feedbackFlagStartsFalse();
};

void TestWorkspacesAppInfo::initTestCase()
{
    try {
        _fx = std::make_unique<BackendFixture>(true, false, _admin);
        // Even with auto-confirm the administrator's address is confirmed by its mailed link.
        ok(awaitTask(service().signUp(_admin, _password, "en")));
        // Opens the link in the sign-up mail. Without this step signInAs(_admin) could not be
        // relied on in the later slots.
        QVERIFY(_fx->openLatestMail(_admin, "signup"));
        _user = BackendFixture::uniqueEmail("member");
        ok(awaitTask(service().signOut()));
        // Signed up last, so the slots begin with the member signed in.
        ok(awaitTask(service().signUp(_user, _password, "de")));
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void TestWorkspacesAppInfo::workspacesOldestFirst()
{
    signInAs(_user);
    // Signing up creates no workspace; the first one comes from ensurePersonalWorkspace().
    QVERIFY(ok(awaitTask(service().loadWorkspaces())).isEmpty());
    const auto personal = ok(awaitTask(service().ensurePersonalWorkspace()));
    QVERIFY(personal);
    const QString second = ok(awaitTask(service().createWorkspace("#AA0000", "Second")))->id;
    const QString third = ok(awaitTask(service().createWorkspace("#00AA00", "Third")))->id;
    // The personal workspace stays the oldest membership's, without the procedure.
    QCOMPARE(ok(awaitTask(service().ensurePersonalWorkspace())), personal);

    const QList<Workspace> rows = ok(awaitTask(service().loadWorkspaces()));
    QStringList ids;
    for (const Workspace &row : rows)
        ids.append(row.id);
    // The ids are compared in the order received: the personal workspace first, then the two in
    // the order of their creation.
    QCOMPARE(ids, (QStringList{*personal, second, third}));
}

void TestWorkspacesAppInfo::createUpdateAndDeleteWorkspace()
{
    signInAs(_user);
    const auto made = ok(awaitTask(service().createWorkspace("#123456", "Project X")));
    QVERIFY(made);
    QCOMPARE(made->name, QStringLiteral("Project X"));
    QCOMPARE(made->toJson().value("color").toString(), QStringLiteral("#123456"));
    const QString id = made->id;

    // The id travels in the same object as the new values and selects the row to change.
    const QJsonObject changes{{"id", id}, {"name", "Project Y"}, {"color", "#654321"}};
    ok(awaitTask(service().updateWorkspace(changes)));
    QList<Workspace> rows = ok(awaitTask(service().loadWorkspaces()));
    // The row is looked up by its id because the workspaces of the previous slot are in the list
    // as well.
    auto row =
        std::find_if(rows.cbegin(), rows.cend(), [&](const Workspace &r) { return r.id == id; });
    QVERIFY(row != rows.cend());
    QCOMPARE(row->name, QStringLiteral("Project Y"));
    QCOMPARE(row->toJson().value("color").toString(), QStringLiteral("#654321"));

    ok(awaitTask(service().deleteWorkspace(id)));
    rows = ok(awaitTask(service().loadWorkspaces()));
    QVERIFY(
        std::none_of(rows.cbegin(), rows.cend(), [&](const Workspace &r) { return r.id == id; }));

    // The personal workspace cannot go: the error reaches the caller after its debug line.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error deleting workspace in Supabase: "));
    // Fetched again by its id, which ensurePersonalWorkspace() returns without creating another
    // workspace.
    const QString personal = *ok(awaitTask(service().ensurePersonalWorkspace()));
    QVERIFY(!awaitTask(service().deleteWorkspace(personal)));
}

void TestWorkspacesAppInfo::preferencesRow()
{
    signInAs(_user);
    const QString userId = _fx->client().currentUser()->id;
    // Before the first save the read succeeds but there is no row.
    QVERIFY(!ok(awaitTask(service().loadUserPreferences(userId))));

    // A zone ahead of UTC shows whether "updated_at" goes out in UTC.
    const QTimeZone berlin("Europe/Berlin");
    // The clock stands at 10:00 in Berlin. On 5 March that is winter time, one hour ahead of UTC,
    // so the row has to say 09:00 UTC. Local time sent as if it were UTC would come back as 10:00
    // and fail the last comparison.
    ScopedClock clock(QDateTime(QDate(2025, 3, 5), QTime(10, 0), berlin), berlin);
    ok(awaitTask(service().saveUserPreferences(QJsonObject{{"display_name", "Ann"}})));
    // Carries the language alone; the display name saved just before must not be cleared by its
    // absence.
    ok(awaitTask(service().saveUserPreferences(QJsonObject{{"language", "de"}})));

    const auto row = ok(awaitTask(service().loadUserPreferences(userId)));
    QVERIFY(row);
    // Two writes of different columns both stay.
    QCOMPARE(row->value("display_name").toString(), QStringLiteral("Ann"));
    QCOMPARE(row->value("language").toString(), QStringLiteral("de"));
    const auto updated = instants::fromJson(row->value("updated_at"));
    QVERIFY(updated);
    QCOMPARE(updated->toUTC(), QDateTime(QDate(2025, 3, 5), QTime(9, 0), QTimeZone::utc()));
}

// Without a session these calls are not errors: the save reports success, the list is empty and
// there is no personal workspace id. Callers can run them before anybody has signed in.
void TestWorkspacesAppInfo::preferencesWithoutUserWriteNothing()
{
    ok(awaitTask(service().signOut()));
    ok(awaitTask(service().saveUserPreferences(QJsonObject{{"display_name", "Nobody"}})));
    QVERIFY(ok(awaitTask(service().loadWorkspaces())).isEmpty());
    QVERIFY(!ok(awaitTask(service().ensurePersonalWorkspace())));
}

void TestWorkspacesAppInfo::guestBoardIsSeeded()
{
    // The previous slot already signs out; the check lets this one work after any other slot too.
    if (_fx->client().currentSession())
        ok(awaitTask(service().signOut()));
    ok(awaitTask(service().signInAsGuest()));
    const QString ws = *ok(awaitTask(service().ensurePersonalWorkspace()));
    // The procedure returns how many nodes it created, and the read below confirms that all 5 are
    // in the guest's own workspace.
    QCOMPARE(ok(awaitTask(service().seedGuestBoard("en"))), 5);
    QCOMPARE(ok(awaitTask(service().loadNodes(ws))).size(), 5);
    ok(awaitTask(service().signOut()));
}

void TestWorkspacesAppInfo::versionIsReadTrimmed()
{
    signInAs(_user);
    AppInfoService &info = _fx->backend->appInfo();
    // Attached before the first load, so its count covers both loads: none for the missing row,
    // one for the real version.
    QSignalSpy changed(&info, &AppInfoService::versionChanged);
    // No row yet: the version stays empty and nobody is told.
    awaitTask(info.loadVersion());
    QCOMPARE(info.version(), QString());
    QCOMPARE(changed.count(), 0);

    // The spaces around the number are deliberate. They have to be gone from version(), while the
    // stored row keeps them.
    asAdmin(QueryBuilder::from("app_settings")
                .upsert(QJsonObject{{"id", 1}, {"app_version", " 2.4.1 "}}));
    // The version is read as an ordinary member, which shows that the row is readable without
    // administrator rights.
    signInAs(_user);
    awaitTask(info.loadVersion());
    QCOMPARE(info.version(), QStringLiteral("2.4.1"));
    QCOMPARE(changed.count(), 1);
}

void TestWorkspacesAppInfo::announcementShownUntilSeen()
{
    signInAs(_user);
    // With no announcement stored the result is empty, so the one found later is the one inserted
    // here.
    QVERIFY(!awaitTask(_fx->backend->appInfo().nextAnnouncement()));

    // An hour in the past, so the announcement counts as already published whatever small
    // difference there is between clocks.
    const QDateTime published = QDateTime::currentDateTimeUtc().addSecs(-3600);
    asAdmin(QueryBuilder::from("announcements")
                .insert(QJsonObject{{"id", "ann-1"},
                                    {"title", "Neu"},
                                    {"title_en", "New"},
                                    {"is_active", true},
                                    {"published_at", instants::toUtcIso(published)}}));
    signInAs(_user);
    const auto next = awaitTask(_fx->backend->appInfo().nextAnnouncement());
    QVERIFY(next);
    QCOMPARE(next->id, QStringLiteral("ann-1"));
    // Passing false selects the English title; "Neu" is the German one.
    QCOMPARE(next->titleFor(false), QStringLiteral("New"));
    QVERIFY(next->isActive);
    // Compared in milliseconds, so the fraction of a second has to survive both the way to the
    // server and the way back.
    QCOMPARE(next->publishedAt->toMSecsSinceEpoch(), published.toMSecsSinceEpoch());

    // The mark is exactly the publication time, so an announcement published at the marked instant
    // has to count as seen, not just those before it.
    awaitTask(_fx->backend->appInfo().markAnnouncementsSeen(*next->publishedAt));
    QVERIFY(!awaitTask(_fx->backend->appInfo().nextAnnouncement()));
}

// Nothing has been fetched for the flag in this test, so it checks the value the object starts
// with.
void TestWorkspacesAppInfo::feedbackFlagStartsFalse()
{
    QCOMPARE(_fx->backend->userjotUnread().value(), false);
}

WEXO_TEST_GUILESS_MAIN(TestWorkspacesAppInfo)
#include "tst_workspaces_app_info.moc"
