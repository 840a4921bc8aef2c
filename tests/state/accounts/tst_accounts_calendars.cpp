// CalDAV accounts in the state against wexo-server, which reads a real CalDAV server (Radicale
// over TLS on loopback): adding and syncing into meetings, the failures of a sync, visibility
// per workspace, the availability switch and the move of legacy passwords into the vault.
#include "accounts/accounts_store.h"
#include "calendar_items.h"
#include "calendar_mail/connection_test_result.h"
#include "calendars/caldav_meeting_rows.h"
#include "calendars/workspace_account_links.h"
#include "capacity/capacity_store.h"
#include "client/backend_config.h"
#include "dav_stub_server.h"
#include "legacy_cipher.h"
#include "radicale_server.h"
#include "session/session_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "tls_certificate.h"
#include "workspaces/workspaces_store.h"

#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

namespace {

// Both the Radicale servers and the accounts added here take this user and the password below, so
// a fetch is refused only where a test swaps the secret on purpose.
const QString calUser = QStringLiteral("alice@example.org");
const QString calPassword = QStringLiteral("open-sesame");
// Legacy values are made with this salt in each migration row; the row that configures the same
// text is the one expected to move its passwords.
const QString salt = QStringLiteral("0123456789abcdefghijklmnopqrstu");
// Five standups, the invitation and the two objects of one uid fall into the window of this
// moment; nothing falls into the window of the quiet one.
const QDateTime busyNow(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC);
// Years before the fixtures' 2026 dates, so the same calendar yields a fetch that succeeds with no
// events. That separates an empty result from a failed one.
const QDateTime quietNow(QDate(2020, 6, 1), QTime(12, 0), Qt::UTC);
// 5 standups + 1 invitation + 2 objects of the uid twin = 8. The twins count as two meetings, so
// merging them by uid would give 7. A change to the shared calendar's items has to be matched
// here.
constexpr int busyEvents = 8;

// A Qt message handler is a plain function and can hold no state of its own, so the list it fills
// is reached through this pointer. It is null except while a test has the handler installed.
QStringList *captured = nullptr;

// Keeps the text alone, without type or context, and passes nothing on to the handler it replaced:
// what is logged in that time shows up only in the captured list.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (captured)
        captured->append(message);
}

// The Microsoft 365 and Google parts as a connected user would have them.
class ConnectedAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    // One entry for each request in the order made, with the connection id for Google, so one
    // comparison checks order, number and target together.
    QStringList calls;
    // Set from inside the Microsoft 365 request, the one moment at which a test can see whether
    // the state reports itself as syncing while connections are still being served.
    bool busyWhileConnectionsSync = false;

    // Together with the single Google id below, this adds two connected calendars to whatever
    // CalDAV accounts the test creates.
    bool _hasM365Connection() const override { return true; }
    QStringList googleConnectionIds() const override { return {QStringLiteral("g-1")}; }
    // Stands in for the network call: it records the request, reads the syncing flag and finishes
    // at once. The co_return makes the body a coroutine even though it awaits nothing.
    QCoro::Task<> requestM365SyncManual() override
    {
        calls.append(QStringLiteral("m365"));
        busyWhileConnectionsSync = isSyncingCalendars();
        co_return;
    }
    QCoro::Task<> requestGoogleSync(QString connectionId) override
    {
        calls.append(QStringLiteral("google ") + connectionId);
        co_return;
    }
};

// Picks one account's meetings and sorts their ids, so lists from the state, the backend and the
// capacity store compare equal whatever order each one delivers. Duplicates are kept, so the size
// is a true count of meetings.
QStringList meetingIds(const QList<Meeting> &meetings, const QString &accountId)
{
    QStringList ids;
    for (const Meeting &meeting : meetings) {
        if (meeting.calendarAccountId == accountId)
            ids.append(meeting.id);
    }
    ids.sort();
    return ids;
}

// Throws (and so fails the test) when the state holds no such account.
CalendarAccount heldAccount(const AppState &state, const QString &id)
{
    // The account comes back as a copy, a snapshot of this moment. After a sync or an edit the
    // test has to call this again to see the new status.
    for (const CalendarAccount &account : state.accounts().allCalendarAccounts()) {
        if (account.id == id)
            return account;
    }
    throw std::runtime_error("no such account held");
}

// The quiet sync a load starts runs on after it; waits until no account syncs.
bool syncsSettled(const AppState &state)
{
    // qWaitFor keeps the event loop running between checks, which lets pending syncs go on. It
    // returns true at once when no account is syncing, also when there are no accounts, and false
    // after 20 seconds, so callers check the result.
    return QTest::qWaitFor(
        [&state] {
            for (const CalendarAccount &account : state.accounts().allCalendarAccounts()) {
                if (account.syncStatus == QLatin1String("syncing"))
                    return false;
            }
            return true;
        },
        20000);
}

} // namespace

// The certificate, the Radicale server and the backend are started once and shared; each test
// builds its own StateFixture with its own user, and accounts and meetings belong to that user.
// Tests that need other calendar content or another backend start their own beside the shared
// ones.
class TestAccountsCalendars : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    // Members are destroyed in reverse order: the backend goes first, then Radicale, then the
    // certificate, and the data directory the backend writes to goes last. Keep that order when
    // adding members.
    std::unique_ptr<test_support::TlsCertificate> _tls;
    std::unique_ptr<test_support::RadicaleServer> _radicale;
    std::unique_ptr<wexo::server::LocalBackend> _server;

    // A signed-in user's state, loaded, with no account yet.
    AppState &loaded(StateFixture &fx)
    {
        // The session has to exist before the state is made, because loading works on the
        // signed-in user.
        fx.signUp(QStringLiteral("cal"));
        AppState &state = fx.makeState();
        StateFixture::waitLoaded(state);
        return state;
    }

    // Adds an account for the shared Radicale calendar through the state and returns its id, or an
    // empty string if the add was refused. The add also runs the first sync, but a failed sync
    // does not fail the add: the id comes back and the account carries the error status.
    QString addAccount(AppState &state, const QString &name = QStringLiteral("Work"))
    {
        if (!awaitTask(state.accounts().addCalendarAccount(QStringLiteral("caldav"),
                                                           QStringLiteral("#0EA5E9"), name,
                                                           calPassword, _radicale->url(), calUser)))
            return QString();
        // Relies on the state putting a new account at the end of its list. With a second account
        // added, the last entry is still the one just created.
        const CalendarAccount added = state.accounts().allCalendarAccounts().constLast();
        return added.id.value_or(QString());
    }

    // A row written past the state, with a stored password unless told otherwise.
    CalendarAccount storedAccount(StateFixture &fx, const QString &workspaceId,
                                  const CalendarAccount::Changes &changes, bool withSecret = true)
    {
        // Writes the row straight through the backend service, so a running state does not know it
        // until it reloads its accounts; rows written before makeState are found by the load. The
        // defaults describe an account that could sync, and each test changes only the field it is
        // about.
        CalendarAccount account;
        account.userId = fx.client().currentSession()->user.id;
        account.workspaceId = workspaceId;
        account.serverUrl = _radicale->url();
        account.username = calUser;
        account.createdAt = DomainClock::now();
        // Applied after the defaults, so a test's changes win over them.
        account = account.copyWith(changes);
        // The row is read back from the answer because the id comes from there, and storing the
        // secret needs that id. This is why the secret can only follow the upsert.
        const auto row = ok(awaitTask(fx.service().upsertCalendarAccount(account.toJson())));
        account = CalendarAccount::fromJson(*row);
        if (withSecret)
            account.passwordSecretId = ok(awaitTask(fx.service().setAccountSecret(
                *account.id, QStringLiteral("calendar"), calPassword)));
        return account;
    }

private slots:
    // Runs once before the tests. The order matters: the certificate is needed to start Radicale,
    // and its path goes into the backend's options.
    void initTestCase()
    {
        // The helpers report a failed start by throwing. Catching it here turns it into a failed
        // test with its reason instead of an exception leaving the slot.
        try {
            _tls = std::make_unique<test_support::TlsCertificate>();
            // Four objects make up the shared calendar. The two twin files differ in name and date
            // but carry one uid, which two files in a collection would not normally do.
            _radicale = std::make_unique<test_support::RadicaleServer>(
                *_tls, calUser, calPassword,
                QList<test_support::RadicaleServer::Item>{
                    {QStringLiteral("weekly.ics"), calendar_fixtures::weekly},
                    {QStringLiteral("invited.ics"), calendar_fixtures::invited},
                    {QStringLiteral("twin-1.ics"), calendar_items::twinFirst},
                    {QStringLiteral("twin-2.ics"), calendar_items::twinSecond}});
            wexo::server::ServerOptions options =
                wexo::server::LocalBackend::embeddedOptions(_data.path());
            // The certificate is made for this run, so no system store knows it. Without this
            // setting a fetch ends in tls_untrusted, as the private authority test shows.
            options.outbound.trustedCaFile = _tls->certPath();
            // Radicale listens on loopback, an address the backend's outbound requests must be
            // permitted to reach.
            options.outbound.allowPrivateAddresses = true;
            // Radicale reads a calendar of 5 MB slowly on a busy machine.
            options.outbound.overallTimeoutMs = 120'000;
            _server = std::make_unique<wexo::server::LocalBackend>(options);
            QString error;
            QVERIFY2(_server->start(&error), qPrintable(error));
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    // Qt Test runs this even when initTestCase failed, and then the backend may not have been
    // created, hence the null check.
    void cleanupTestCase()
    {
        if (_server)
            _server->stop();
    }

    void addSyncsEventsAndKeepsThemThroughAFailedFetch()
    {
        // The clock is fixed before the state exists, because the window of events to fetch
        // follows from it and the add already syncs.
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        const QString id = addAccount(state);
        QVERIFY(!id.isEmpty());
        // The add has awaited its first sync, so the final status can be checked without waiting
        // again.
        const CalendarAccount added = heldAccount(state, id);
        QVERIFY(added.hasVaultSecret());
        QCOMPARE(added.syncStatus, QStringLiteral("ok"));
        QVERIFY(!added.errorMessage);
        // This list holds the accounts shown in the active workspace, while allCalendarAccounts
        // holds every account of the user. Here both have the one new account.
        QCOMPARE(state.accounts().calendarAccounts().size(), 1);

        // Two objects of one uid: the later one keeps its place in the fetch in its id.
        const QString twin = QStringLiteral("cal-") + id + QStringLiteral("-twin");
        const QStringList ids = meetingIds(state.accounts().serverMeetings(), id);
        QCOMPARE(ids.size(), busyEvents);
        QVERIFY(ids.contains(twin));
        // One twin has the plain id and the other the same id with a dash and digits, such as
        // "-twin-3". The pattern is anchored at both ends, so the plain id does not match; the
        // number itself is left open because it depends on the place in the fetch.
        const QStringList longer = ids.filter(QRegularExpression(
            QStringLiteral("^") + QRegularExpression::escape(twin) + QStringLiteral("-\\d+$")));
        QCOMPARE(longer.size(), 1);
        QCOMPARE(
            meetingIds(ok(awaitTask(fx.service().loadMeetings(state.workspaces().workspaceId()))),
                       id),
            ids);
        // The same eight ids must arrive in the state, in the backend and in both lists of the
        // capacity store; availability counts a new account without further settings.
        QCOMPARE(meetingIds(state.capacity().meetings(), id), ids);
        QCOMPARE(meetingIds(state.capacity().availabilityMeetings(), id), ids);

        // A refused fetch is no empty calendar: the meetings stay, the account says why.
        ok(awaitTask(fx.service().setAccountSecret(id, QStringLiteral("calendar"),
                                                   QStringLiteral("wrong-guess"))));
        // The wrong password went into the vault past the state, so the state learns of it only
        // through this refused fetch.
        awaitTask(state.accounts().syncCalendarAccount(heldAccount(state, id)));
        const CalendarAccount refused = heldAccount(state, id);
        QCOMPARE(refused.syncStatus, QStringLiteral("error"));
        // Only the prefix is checked: it marks a cause from the connection, as opposed to a
        // failure to save. The second argument prints the actual text if the check fails.
        QVERIFY2(refused.errorMessage.value_or(QString()).startsWith(QStringLiteral("conn_")),
                 qPrintable(refused.errorMessage.value_or(QString())));
        QCOMPARE(meetingIds(state.accounts().serverMeetings(), id), ids);
        QCOMPARE(
            meetingIds(ok(awaitTask(fx.service().loadMeetings(state.workspaces().workspaceId()))),
                       id),
            ids);
        // The status has to reach the stored row as well, or a restart would show the account as
        // healthy.
        const auto storedRows = ok(awaitTask(fx.service().loadOwnCalendarAccounts(added.userId)));
        QCOMPARE(storedRows.constFirst().syncStatus, QStringLiteral("error"));

        // An empty fetch that succeeds does empty the account's meetings.
        ok(awaitTask(fx.service().setAccountSecret(id, QStringLiteral("calendar"), calPassword)));
        // Takes over from the busy clock until the test ends. The calendar on the server is
        // unchanged; only the window moves, so the fetch succeeds and finds nothing.
        const ScopedClock quiet(quietNow, QTimeZone("Europe/Berlin"));
        awaitTask(state.accounts().syncCalendarAccount(heldAccount(state, id)));
        QCOMPARE(heldAccount(state, id).syncStatus, QStringLiteral("ok"));
        QVERIFY(!heldAccount(state, id).errorMessage);
        QVERIFY(meetingIds(state.accounts().serverMeetings(), id).isEmpty());
        QVERIFY(meetingIds(
                    ok(awaitTask(fx.service().loadMeetings(state.workspaces().workspaceId()))), id)
                    .isEmpty());
    }

    // A calendar server that answers 503: the stored error keeps the status, and the words the
    // account row shows have it in place of the placeholder, in both languages.
    void serverStatusStaysWithTheStoredError()
    {
        test_support::DavStubServer unavailable(*_tls);
        // The stub answers the first request a sync makes, the PROPFIND on the collection, with
        // 503 and an empty body.
        unavailable.answers.insert("PROPFIND /cal/", {503, QByteArray()});
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        // The add succeeds although its sync fails: the account is kept so that the user can
        // correct it, and the failure is recorded on it.
        QVERIFY(awaitTask(state.accounts().addCalendarAccount(
            QStringLiteral("caldav"), QStringLiteral("#0EA5E9"), QStringLiteral("Team"),
            calPassword, unavailable.url(QStringLiteral("/cal/")), calUser)));
        const CalendarAccount failed = state.accounts().allCalendarAccounts().constLast();
        QCOMPARE(failed.syncStatus, QStringLiteral("error"));
        // The status travels in brackets after the key. Stored this way, the text stays free of
        // any language and is put into words only when it is shown.
        QCOMPARE(failed.errorMessage, std::optional<QString>("conn_http_status(503)"));
        const QList<CalendarAccount> stored =
            ok(awaitTask(fx.service().loadOwnCalendarAccounts(failed.userId)));
        QCOMPARE(stored.constLast().errorMessage, failed.errorMessage);
        QCOMPARE(
            connection_cause::words(stored.constLast().errorMessage.value(), Translator::german()),
            QStringLiteral("Der Server antwortete mit HTTP-Status 503. URL und Zugangsdaten "
                           "prüfen."));
        QCOMPARE(
            connection_cause::words(stored.constLast().errorMessage.value(), Translator::english()),
            QStringLiteral("The server responded with HTTP status 503. Check the URL and "
                           "credentials."));
    }

    void updateKeepsTheSecretAndDeleteTakesEverything()
    {
        // With the busy window the account has meetings to lose, which gives the checks after the
        // delete something to prove.
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        const QString id = addAccount(state);
        const CalendarAccount added = heldAccount(state, id);
        // The empty password means "leave it as it is": the update must neither clear nor replace
        // the stored secret. An add treats an empty password differently and is refused. The false
        // after the id switches the account off.
        QVERIFY(awaitTask(state.accounts().updateCalendarAccount(
            QStringLiteral("caldav"), QStringLiteral("#F97316"), id, false,
            QStringLiteral("Renamed"), QString(), _radicale->url(), calUser)));
        const CalendarAccount changed = heldAccount(state, id);
        QCOMPARE(changed.name, QStringLiteral("Renamed"));
        // The same secret id before and after shows that the vault entry was kept and not written
        // anew.
        QCOMPARE(changed.passwordSecretId, added.passwordSecretId);
        QVERIFY(!changed.isActive);
        // Copied now, because after the delete no held account is left to read the user from.
        const QString user = added.userId;
        const CalendarAccount stored =
            ok(awaitTask(fx.service().loadOwnCalendarAccounts(user))).constFirst();
        QCOMPARE(stored.name, QStringLiteral("Renamed"));
        QCOMPARE(stored.passwordSecretId, added.passwordSecretId);

        awaitTask(state.accounts().deleteCalendarAccount(id));
        QVERIFY(state.accounts().allCalendarAccounts().isEmpty());
        QVERIFY(meetingIds(state.accounts().serverMeetings(), id).isEmpty());
        QVERIFY(!state.messages().lastError());
        QVERIFY(ok(awaitTask(fx.service().loadOwnCalendarAccounts(user))).isEmpty());
        // Looks at the whole workspace and not just this account's ids, so meetings left behind
        // under another account id would show too.
        QVERIFY(
            ok(awaitTask(fx.service().loadMeetings(state.workspaces().workspaceId()))).isEmpty());
    }

    // The sync's outcome goes onto the account as held when the fetch returns: an edit made
    // meanwhile stays, and an account deleted meanwhile is not written back.
    void syncKeepsEditsAndDeletionsMadeWhileItFetched()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        const QString id = addAccount(state);
        const QString user = heldAccount(state, id).userId;

        // A QCoro task starts running when it is created, so the sync is already under way with
        // the account as it was before the edit. Awaiting it here would remove the overlap the
        // test is about.
        QCoro::Task<> sync = state.accounts().syncCalendarAccount(heldAccount(state, id));
        QVERIFY(awaitTask(state.accounts().updateCalendarAccount(
            QStringLiteral("caldav"), QStringLiteral("#F97316"), id, true,
            QStringLiteral("Renamed"), QString(), _radicale->url(), calUser)));
        // The task is handed over by move, which leaves the variable free to take the second sync
        // below.
        awaitTask(std::move(sync));
        QCOMPARE(heldAccount(state, id).name, QStringLiteral("Renamed"));
        // Both results survive: the new name from the edit and the status from the sync. Writing
        // back the copy the sync started with would bring the old name back.
        QCOMPARE(heldAccount(state, id).syncStatus, QStringLiteral("ok"));
        QCOMPARE(ok(awaitTask(fx.service().loadOwnCalendarAccounts(user))).constFirst().name,
                 QStringLiteral("Renamed"));

        // The same overlap again with a delete in the middle. When the fetch returns, the account
        // is gone from the state, and its outcome must not create the row again.
        sync = state.accounts().syncCalendarAccount(heldAccount(state, id));
        awaitTask(state.accounts().deleteCalendarAccount(id));
        awaitTask(std::move(sync));
        QVERIFY(state.accounts().allCalendarAccounts().isEmpty());
        QVERIFY(ok(awaitTask(fx.service().loadOwnCalendarAccounts(user))).isEmpty());
    }

    void refusedPasswordLeavesNoAccount()
    {
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        // The vault takes no empty password.
        QVERIFY(!awaitTask(state.accounts().addCalendarAccount(
            QStringLiteral("caldav"), QStringLiteral("#0EA5E9"), QStringLiteral("Work"), QString(),
            _radicale->url(), calUser)));
        // A refused secret takes the whole add back: no account in the state, and below no row in
        // the backend either.
        QVERIFY(state.accounts().allCalendarAccounts().isEmpty());
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_error_add_calendar_account"));
        // Taken from the session, since there is no account to read the user from.
        const QString user = fx.client().currentSession()->user.id;
        QVERIFY(ok(awaitTask(fx.service().loadOwnCalendarAccounts(user))).isEmpty());
    }

    // A server whose certificate a private authority signed: the embedded backend that does not
    // know the authority says so on the account; given it through the program's setting, the
    // same account syncs.
    void privateAuthorityIsTrustedThroughTheSetting()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        // Both backends use this directory one after the other, so the user, the account and its
        // secret from the first run are there for the second.
        QTemporaryDir data;
        // Goes the way the program does: the authority is put into the environment, read by
        // BackendConfig and passed on to the embedded options. An empty authority leaves the
        // variable unset. Failure is thrown because QVERIFY returns without a value and cannot be
        // used in a lambda that returns a backend.
        const auto backendWith = [&data](const QString &authority) {
            QProcessEnvironment env;
            if (!authority.isEmpty())
                env.insert(QStringLiteral("WEXO_TRUSTED_CA"), authority);
            const BackendConfig config = BackendConfig::load(env, QString());
            auto backend = std::make_unique<wexo::server::LocalBackend>(
                wexo::server::LocalBackend::embeddedOptions(data.path(), config.adminEmail,
                                                            config.trustedCaFile));
            QString error;
            if (!backend->start(&error))
                throw std::runtime_error(error.toStdString());
            return backend;
        };
        // Kept outside the block because the second backend signs in with the same credentials.
        const QString email = StateFixture::uniqueEmail(QStringLiteral("ca"));
        const QString password = QString::fromLatin1(StateFixture::password);
        QString id;
        {
            // The block ends the first backend before the second opens the same directory. The
            // fixture is declared after the backend and so is destroyed before it.
            auto untrusting = backendWith(QString());
            StateFixture fx(untrusting.get());
            ok(awaitTask(fx.service().signUp(email, password, QStringLiteral("en"))));
            AppState &state = fx.makeState();
            QVERIFY(StateFixture::waitLoaded(state));
            // The id comes back although the certificate is refused, since a failed sync does not
            // undo the add.
            id = addAccount(state);
            QVERIFY(!id.isEmpty());
            const CalendarAccount refused = heldAccount(state, id);
            QCOMPARE(refused.syncStatus, QStringLiteral("error"));
            // The part after the bar names the cause, so the account can point to the certificate
            // and not just to a failed connection.
            QCOMPARE(refused.errorMessage, std::optional<QString>("conn_error|tls_untrusted"));
        }
        auto trusting = backendWith(_tls->certPath());
        StateFixture fx(trusting.get());
        ok(awaitTask(fx.service().signIn(email, password)));
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        // Loading starts a quiet sync of the stored account. Waiting for it first keeps it from
        // overlapping with the sync awaited next, whose result is checked.
        QVERIFY(syncsSettled(state));
        awaitTask(state.accounts().syncCalendarAccount(heldAccount(state, id)));
        const CalendarAccount synced = heldAccount(state, id);
        QCOMPARE(synced.syncStatus, QStringLiteral("ok"));
        QVERIFY(!synced.errorMessage);
        QCOMPARE(meetingIds(state.accounts().serverMeetings(), id).size(), busyEvents);
    }

    void failedReplacementEndsInError()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        // Homed in a workspace the user is no member of: the fetch works, the store refuses.
        const CalendarAccount stray =
            storedAccount(fx, QStringLiteral("ws-of-nobody"), {.name = QStringLiteral("Stray")});
        // The row was written past the state, so the state has to read its accounts again before
        // it can hold and sync this one.
        awaitTask(state.accounts().reloadAccountsAndLinks(state.session().sessionUserId()));
        awaitTask(state.accounts().syncCalendarAccount(heldAccount(state, *stray.id)));
        const CalendarAccount after = heldAccount(state, *stray.id);
        QCOMPARE(after.syncStatus, QStringLiteral("error"));
        // The key names the saving of meetings and has no conn_ prefix: the calendar was read, and
        // the failure came after the fetch.
        QCOMPARE(after.errorMessage, std::optional<QString>("app_state_error_save_meetings"));
    }

    // A 5 MB description is stored cut to its bound; the calendar's other events sync with it.
    void oversizedEventIsCutAndTheRestSync()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        // A server of its own, so that the large event does not slow down the other tests or
        // change their count of eight. It lives until the end of the test, as the sync needs it.
        const test_support::RadicaleServer large(
            *_tls, calUser, calPassword,
            {{QStringLiteral("weekly.ics"), calendar_fixtures::weekly},
             {QStringLiteral("huge.ics"), calendar_items::hugeDescription(5 * 1024 * 1024)}});
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        // Radicale takes its time over 5 MB of text.
        QVERIFY(awaitTask(state.accounts().addCalendarAccount(
                              QStringLiteral("caldav"), QStringLiteral("#0EA5E9"),
                              QStringLiteral("Large"), calPassword, large.url(), calUser),
                          180'000));
        // The addAccount helper always uses the shared server's address, so the account is added
        // by hand here and its id is read from the end of the list in the same way.
        const QString id =
            state.accounts().allCalendarAccounts().constLast().id.value_or(QString());
        const CalendarAccount synced = heldAccount(state, id);
        QVERIFY2(synced.syncStatus == QLatin1String("ok"),
                 qPrintable(synced.errorMessage.value_or(QString())));
        const QList<Meeting> stored =
            ok(awaitTask(fx.service().loadMeetings(state.workspaces().workspaceId())));
        QCOMPARE(meetingIds(stored, id).size(), 6); // five standups and the large event
        QCOMPARE(meetingIds(state.capacity().meetings(), id), meetingIds(stored, id));
        // The uid occurs once in this calendar, so the id has no number at its end.
        const QString hugeId = QStringLiteral("cal-") + id + QStringLiteral("-huge");
        for (const Meeting &meeting : stored) {
            if (meeting.id != hugeId)
                continue;
            const QString description = meeting.description.value_or(QString());
            // The bound includes the ellipsis: of the 5,242,880 letters, maxDescriptionChars - 1
            // are kept and U+2026 takes the last place.
            QCOMPARE(description.size(), caldav_meeting_rows::maxDescriptionChars);
            QVERIFY(description.startsWith(QStringLiteral("xxxx")));
            QVERIFY(description.endsWith(QChar(0x2026)));
        }
        // Needed beside the loop, which would check nothing and still pass if the large event were
        // missing.
        QVERIFY(meetingIds(stored, id).contains(hugeId));
    }

    // Text pasted into one event (a vertical tab, escapes, NUL) reaches the backend as XML that
    // is not well-formed: the calendar is read all the same, not synced as empty.
    void pastedControlCharactersLeaveTheOtherMeetings()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        // The calendar mixes five ordinary events with the one that breaks the XML. Losing the
        // whole answer would give 0 meetings, losing only the bad event would give 5.
        const test_support::RadicaleServer pasted(
            *_tls, calUser, calPassword,
            {{QStringLiteral("weekly.ics"), calendar_fixtures::weekly},
             {QStringLiteral("pasted.ics"), calendar_fixtures::pasted}});
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        QVERIFY(awaitTask(state.accounts().addCalendarAccount(
            QStringLiteral("caldav"), QStringLiteral("#0EA5E9"), QStringLiteral("Pasted"),
            calPassword, pasted.url(), calUser)));
        const QString id =
            state.accounts().allCalendarAccounts().constLast().id.value_or(QString());
        const CalendarAccount synced = heldAccount(state, id);
        QVERIFY2(synced.syncStatus == QLatin1String("ok"),
                 qPrintable(synced.errorMessage.value_or(QString())));
        const QList<Meeting> stored =
            ok(awaitTask(fx.service().loadMeetings(state.workspaces().workspaceId())));
        QCOMPARE(meetingIds(stored, id).size(), 6); // five standups and the pasted event
        for (const Meeting &meeting : stored) {
            // The stored text has no control characters left, and its two lines are joined by a
            // single space.
            if (meeting.id == QStringLiteral("cal-") + id + QStringLiteral("-pasted"))
                QCOMPARE(meeting.description.value_or(QString()),
                         QStringLiteral("first line second line"));
        }
    }

    void syncLeavesAccountsItMayNotReadAlone()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        const QString ws = state.workspaces().workspaceId();
        // Has a secret and an address that works, so being inactive is the only reason not to sync
        // it.
        const CalendarAccount inactive = storedAccount(fx, ws, {.isActive = false});
        // Active, but the last argument leaves out the secret, so there is nothing to sign in
        // with.
        const CalendarAccount secretless = storedAccount(fx, ws, {}, false);
        awaitTask(state.accounts().reloadAccountsAndLinks(state.session().sessionUserId()));
        const QList<CalendarAccount> before = state.accounts().allCalendarAccounts();
        QCOMPARE(before.size(), 2);
        // Made from the inactive account because that one has a secret. Switched on and given
        // another user, it leaves the foreign owner as the only reason to refuse it.
        CalendarAccount foreign = heldAccount(state, *inactive.id);
        foreign.isActive = true;
        foreign.userId = QStringLiteral("someone-else");
        for (const CalendarAccount &account :
             {heldAccount(state, *inactive.id), heldAccount(state, *secretless.id), foreign}) {
            awaitTask(state.accounts().syncCalendarAccount(account));
            // Still idle after each call: the sync must turn back before it sets any status, so
            // such an account shows neither "syncing" nor an error.
            for (const CalendarAccount &held : state.accounts().allCalendarAccounts())
                QCOMPARE(held.syncStatus, QStringLiteral("idle"));
        }
        QVERIFY(state.accounts().serverMeetings().isEmpty());
        QVERIFY(ok(awaitTask(fx.service().loadMeetings(ws))).isEmpty());
    }

    void countAndSyncAllCoverEverySource()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get());
        fx.signUp(QStringLiteral("connected"));
        // Has to be set before makeState, which builds the stores. It is also what makes the
        // static_cast below valid.
        fx.makeAccounts = AccountsStore::factory<ConnectedAccounts>();
        AppState &state = fx.makeState();
        auto &accounts = static_cast<ConnectedAccounts &>(state.accounts());
        StateFixture::waitLoaded(state);
        // A quiet run syncs CalDAV accounts only: with none it does nothing at all.
        awaitTask(accounts.syncAllCalendars(true));
        QVERIFY(accounts.calls.isEmpty());

        addAccount(state, QStringLiteral("Work"));
        addAccount(state, QStringLiteral("Home"));
        // 2 CalDAV accounts + 1 Microsoft 365 connection + 1 Google connection = 4.
        QCOMPARE(accounts.connectedCalendarCount(), 4);
        awaitTask(accounts.syncAllCalendars());
        // Each connection is asked once, Microsoft 365 first. The adds above have left no entry
        // here, so syncing a single CalDAV account does not touch the connections.
        QCOMPARE(accounts.calls, QStringList({"m365", "google g-1"}));
        // The syncing flag has to cover the connections too and not end with the CalDAV part; the
        // next check shows that it is cleared once the run is over.
        QVERIFY(accounts.busyWhileConnectionsSync);
        QVERIFY(!accounts.isSyncingCalendars());
        // Both accounts read the same calendar, yet 2 * 8 = 16 meetings are held: the account id
        // is part of each meeting id, so equal events of two accounts do not replace each other.
        QCOMPARE(accounts.serverMeetings().size(), 2 * busyEvents);
    }

    void visibilityDefaultsChangesAndRefusal()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get());
        fx.signUp(QStringLiteral("links"));
        // Both workspaces are created before the state, so its load finds them, and the preference
        // below makes the first one active. An account added later takes that one as its home.
        const QString a = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        const QString b = ok(awaitTask(fx.service().createWorkspace("#10B981", "Second")))->id;
        fx.prefs->setString("active_workspace_id", a);
        AppState &state = fx.makeState();
        StateFixture::waitLoaded(state);
        QCOMPARE(state.workspaces().workspaceId(), a);
        const QString user = fx.client().currentSession()->user.id;
        const QString id = addAccount(state);
        const QString calendar = QStringLiteral("calendar");

        // Without rows: a CalDAV account shows at home only, a connection everywhere.
        QVERIFY(state.accounts().isAccountShown(calendar, id, true, a));
        QVERIFY(!state.accounts().isAccountShown(calendar, id, true, b));
        QVERIFY(state.accounts().isAccountShown("google", "g-1", true, a));
        QVERIFY(state.accounts().isAccountShown("google", "g-1", true, b));
        QCOMPARE(state.accounts().workspaceIdsShowingAccount(calendar, id), QStringList{a});
        // Home is the only workspace that shows the account, so hiding it there would leave it
        // visible nowhere.
        QVERIFY(!state.accounts().canHideAccountIn(calendar, id, a, true));

        // Hiding it from the last workspace that shows it is refused without a word.
        awaitTask(state.accounts().setAccountShown(calendar, id, a, false, true));
        QVERIFY(state.accounts().isAccountShown(calendar, id, true, a));
        QVERIFY(!state.messages().lastError());
        // The refused change has written nothing, so the account still goes by its default and not
        // by rows.
        QVERIFY(ok(awaitTask(fx.service().loadAccountLinks(user))).isEmpty());

        // The first change writes the default link of home as a row, then the new one.
        awaitTask(state.accounts().setAccountShown(calendar, id, b, true, true));
        QList<WorkspaceAccountLink> rows = ok(awaitTask(fx.service().loadAccountLinks(user)));
        // Once an account has rows, they alone decide where it shows. Writing only the row for the
        // second workspace would therefore have hidden the account at home; the default is written
        // along with it, 1 + 1 = 2.
        QCOMPARE(rows.size(), 2);
        QStringList linked;
        for (const WorkspaceAccountLink &row : rows)
            linked.append(row.workspaceId);
        // The ids are given by the backend and their order is unknown, so both lists are sorted
        // before they are compared.
        linked.sort();
        QStringList both{a, b};
        both.sort();
        QCOMPARE(linked, both);
        QVERIFY(state.accounts().isAccountShown(calendar, id, true, b));

        // Hidden in the active workspace: its meetings leave the rail, and return with it.
        QCOMPARE(meetingIds(state.capacity().meetings(), id).size(), busyEvents);
        // Allowed this time, because the second workspace still shows the account.
        awaitTask(state.accounts().setAccountShown(calendar, id, a, false, true));
        QVERIFY(!state.accounts().isAccountShown(calendar, id, true, a));
        QVERIFY(state.accounts().calendarAccounts().isEmpty());
        QVERIFY(meetingIds(state.capacity().meetings(), id).isEmpty());
        QVERIFY(meetingIds(state.capacity().availabilityMeetings(), id).isEmpty());
        // Hiding filters what the workspace displays and deletes nothing: the state still holds
        // all eight meetings.
        QCOMPARE(meetingIds(state.accounts().serverMeetings(), id).size(), busyEvents);
        awaitTask(state.accounts().setAccountShown(calendar, id, a, true, true));
        QCOMPARE(meetingIds(state.capacity().meetings(), id).size(), busyEvents);

        // Shown in the second workspace, the account's meetings homed in the first come along.
        awaitTask(state.switchWorkspace(b));
        // Besides the awaited switch, the flag has to clear and any sync begun by the load has to
        // end before the meetings can be counted.
        QVERIFY(QTest::qWaitFor([&] { return !state.workspaces().isSwitchingWorkspace(); }, 20000));
        QVERIFY(syncsSettled(state));
        QCOMPARE(meetingIds(state.capacity().meetings(), id).size(), busyEvents);

        // A save the backend refuses half-way ends with the links the backend holds.
        const QString stranger = QStringLiteral("ws-of-nobody");
        // The Google account had no rows yet, so its defaults for both workspaces are written
        // before the one the backend refuses: 2 + 2 = 4 rows remain.
        awaitTask(state.accounts().setAccountShown("google", "g-1", stranger, true, true));
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_error_account_visibility"));
        rows = ok(awaitTask(fx.service().loadAccountLinks(user)));
        QCOMPARE(rows.size(), 4); // the calendar's two and the Google defaults written first
        // The state has to drop the link it was asked to add and take over what was really stored,
        // or it would show an account where the backend does not.
        QCOMPARE(state.accounts().accountLinks().links.size(), rows.size());
        QVERIFY(!state.accounts().isAccountShown("google", "g-1", true, stranger));
        QVERIFY(state.accounts().isAccountShown("google", "g-1", true, a));
        QVERIFY(state.accounts().isAccountShown(calendar, id, true, b));
    }

    void availabilityCountsOnlyWhereSwitchedOn()
    {
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get());
        AppState &state = loaded(fx);
        const QString id = addAccount(state);
        // The switch affects only the list that availability is worked out from. The meetings stay
        // visible in the workspace, and the setting is stored on the row.
        awaitTask(state.accounts().setCalendarAvailability(id, false));
        QVERIFY(!heldAccount(state, id).useForAvailability);
        QCOMPARE(meetingIds(state.capacity().meetings(), id).size(), busyEvents);
        QVERIFY(meetingIds(state.capacity().availabilityMeetings(), id).isEmpty());
        const QString user = fx.client().currentSession()->user.id;
        QVERIFY(!ok(awaitTask(fx.service().loadOwnCalendarAccounts(user)))
                     .constFirst()
                     .useForAvailability);
    }

    void migrationMovesLegacyPasswords_data()
    {
        QTest::addColumn<QString>("configuredSalt");
        QTest::newRow("configured salt") << salt;
        // Just as long as the right salt, 31 characters, so only its content can make the
        // migration fail.
        QTest::newRow("wrong salt") << QStringLiteral("another-salt-of-31-characters!!");
    }

    void migrationMovesLegacyPasswords()
    {
        QFETCH(QString, configuredSalt);
        // The expected outcome of the whole test: with the right salt each password moves to the
        // vault and its legacy text is cleared; otherwise both stay as they were.
        const bool moves = configuredSalt == salt;
        const ScopedClock clock(busyNow, QTimeZone("Europe/Berlin"));
        StateFixture fx(_server.get(), QString(), configuredSalt);
        const QString user = fx.signUp(QStringLiteral("legacy"));
        const QString ws = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        // Made with the right salt in both rows. Only what the fixture is configured with changes.
        const QString legacy = test_support::legacyValue(calPassword, user, salt);
        // The rows go in before the state is made, because the migration runs as part of loading.
        // They carry the legacy text and no secret.
        const CalendarAccount active = storedAccount(
            fx, ws, {.encryptedPassword = legacy, .name = QStringLiteral("On")}, false);
        const CalendarAccount inactive = storedAccount(
            fx, ws, {.encryptedPassword = legacy, .isActive = false, .name = QStringLiteral("Off")},
            false);
        // Email accounts are migrated in the same load. This one is inactive, like the second
        // calendar account, which shows that the migration does not depend on an account being
        // switched on.
        EmailAccount mailbox;
        mailbox.userId = user;
        mailbox.workspaceId = ws;
        mailbox.isActive = false;
        mailbox.encryptedPassword = legacy;
        ok(awaitTask(fx.service().upsertEmailAccount(mailbox.toJson())));

        QStringList lines;
        captured = &lines;
        // Installed only around the load, where the migration logs. It is put back before the
        // first check, since a failing QVERIFY returns at once and would leave the handler writing
        // to a list that no longer exists.
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        AppState &state = fx.makeState();
        const bool settled = StateFixture::waitLoaded(state);
        qInstallMessageHandler(previous);
        captured = nullptr;
        QVERIFY(settled);
        // The load also starts syncs, which have to end before the statuses further down are
        // final.
        QVERIFY(syncsSettled(state));
        QVERIFY(!state.isLoading());

        const QList<CalendarAccount> rows =
            ok(awaitTask(fx.service().loadOwnCalendarAccounts(user)));
        const QList<EmailAccount> mailRows = ok(awaitTask(fx.service().loadOwnEmailAccounts(user)));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(mailRows.size(), 1);
        for (const CalendarAccount &row : rows) {
            const CalendarAccount held = heldAccount(state, *row.id);
            // Held account and stored row are both checked: a state that moved the password only
            // in memory, or only in the backend, would differ in one of them.
            QCOMPARE(held.hasVaultSecret(), moves);
            QCOMPARE(row.hasVaultSecret(), moves);
            // With the salt of the configuration that text would be the password itself.
            QCOMPARE(held.encryptedPassword.isEmpty(), moves);
            QCOMPARE(row.encryptedPassword.isEmpty(), moves);
        }
        QCOMPARE(mailRows.constFirst().encryptedPassword.isEmpty(), moves);
        QCOMPARE(state.mail().allEmailAccounts().constFirst().hasVaultSecret(), moves);
        const QStringList skipped =
            lines.filter(QRegularExpression(QStringLiteral("^(Calendar|Email) credential "
                                                           "migration skipped: ")));
        // One line for each account that could not be moved: 2 calendar accounts + 1 mailbox = 3.
        QCOMPARE(skipped.size(), moves ? 0 : 3);
        // Goes through all captured lines in both rows, not just the skipped ones, because a
        // successful move handles the plain password too.
        for (const QString &line : lines)
            QVERIFY2(!line.contains(calPassword), "a password reached the log");
        if (moves) {
            // The moved active account is synced; the inactive one is not.
            QCOMPARE(heldAccount(state, *active.id).syncStatus, QStringLiteral("ok"));
            QCOMPARE(heldAccount(state, *inactive.id).syncStatus, QStringLiteral("idle"));
            // The quiet sync after the load reads the calendar with the moved password, which
            // proves that the vault holds the right text and not merely some secret.
            QCOMPARE(meetingIds(state.accounts().serverMeetings(), *active.id).size(), busyEvents);
        }
    }
};

// The moc include below belongs to this file because the Q_OBJECT class is defined in a .cpp;
// without it the class's meta-object code would be missing at link time.
WEXO_TEST_GUILESS_MAIN(TestAccountsCalendars)
#include "tst_accounts_calendars.moc"
