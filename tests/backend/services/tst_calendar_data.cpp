// Meetings, calendar events, the Google and Microsoft 365 rows and the account visibility,
// against a real local backend.
#include "backend_fixture.h"
#include "calendars/caldav_meeting_rows.h"
#include "calendars/workspace_account_links.h"
#include "stub_server.h"
#include "test_registry.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;

namespace {

// Renders an instant as UTC text with milliseconds, for example "2026-03-02T09:00:00.000Z".
// Planted rows go past the API, so they have to bring their times in this one form themselves.
QString utc(const QDateTime &instant)
{
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

// The slots share one server and one signed-in user and run in the order they are declared, so
// later ones lean on rows left by earlier ones. Meeting "c" from the first slot is the stored
// state the refusal tests compare against, "soon" from the window test becomes a task in the next
// slot, and "g-new" is the account of the visibility test. meetingsGoWithTheirAccount has to stay
// last, because it deletes the user. Reordering or removing a slot can break those after it.
class TestCalendarData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> _fx;
    // The id of the user who is signed in from the end of initTestCase until the last slot deletes
    // the account.
    QString _user;
    // A second user who owns the rows that must stay out of reach. Nobody signs in as this user
    // after the setup; later rows of theirs are planted.
    QString _other;
    QString _home;
    QString _otherHome;
    // The account as the server returned it, so its id is filled in and can be dereferenced by the
    // tests.
    CalendarAccount _account;

    SupabaseService &service() { return _fx->service(); }

    // Rows the backend's own functions would write; the API lets their owner only read them.
    void plant(const QString &sql, const QVariantList &binds)
    {
        {
            // A named connection of its own opens the database file beside the running server. The
            // inner block exists so that db and q are destroyed before removeDatabase(); Qt would
            // otherwise warn that the connection is still in use.
            auto db = QSqlDatabase::addDatabase("QSQLITE", "plant");
            db.setDatabaseName(_fx->server.databasePath());
            if (!db.open())
                throw std::runtime_error("cannot open the store");
            // The values are bound by position, so they have to follow the order of the question
            // marks in the statement.
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant &bind : binds)
                q.addBindValue(bind);
            // A failed statement throws with the driver's text, so a mistake in the planted SQL
            // does not show up later as a puzzling answer from the server.
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
        }
        QSqlDatabase::removeDatabase("plant");
    }

    // Counts straight in the database file, past the API and its access rules. The count therefore
    // includes rows the signed-in user could not read, and it still works after that user has been
    // deleted.
    int storedCount(const QString &sql, const QVariantList &binds)
    {
        // Stays at -1 when the query fails or yields no row, so a broken query cannot pass for an
        // expected count of 0.
        int count = -1;
        {
            auto db = QSqlDatabase::addDatabase("QSQLITE", "count");
            db.setDatabaseName(_fx->server.databasePath());
            db.open();
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant &bind : binds)
                q.addBindValue(bind);
            if (q.exec() && q.next())
                count = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase("count");
        return count;
    }

    // Leaves the client signed in as the new user, which is why the id can be read from
    // currentUser() right after. A caller that needs somebody else signed in has to sign out
    // first.
    QString signUp(const QString &tag)
    {
        ok(awaitTask(service().signUp(BackendFixture::uniqueEmail(tag), "calendar-pass-1", "en")));
        return service().currentUser().value().id;
    }

    // Creates an account for whoever is signed in. The result is parsed from the row the server
    // sends back and not from the local object, so it carries what was really stored.
    CalendarAccount addAccount(const QString &workspaceId)
    {
        CalendarAccount fresh;
        fresh.userId = service().currentUser().value().id;
        fresh.workspaceId = workspaceId;
        // meetingsAreReplacedAndReadBack expects this colour on the meetings of the account, so
        // the two have to change together.
        fresh.color = QStringLiteral("#336699");
        fresh.createdAt = QDateTime::currentDateTimeUtc();
        return CalendarAccount::fromJson(
            ok(awaitTask(service().upsertCalendarAccount(fresh.toJson()))).value());
    }

    // Builds the rows as the calendar sync would, through caldav_meeting_rows, with one half-hour
    // event for each uid. A meeting id comes out as "cal-", the account id, a dash and the uid,
    // which the tests use to predict ids.
    QList<QJsonObject> rowsOf(const CalendarAccount &account, const QStringList &uids)
    {
        QList<CaldavEventItem> events;
        const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
        for (const QString &uid : uids) {
            CaldavEventItem e;
            e.uid = uid;
            e.title = uid.toUpper();
            // The size is taken before the append, so the events fall on consecutive days: for
            // {"a", "b"}, a starts on 2 March and b on 3 March, both at 09:00 UTC.
            e.startTime = nine.addDays(events.size());
            e.endTime = e.startTime.addSecs(1800);
            events.append(e);
        }
        return caldav_meeting_rows::rowsFor(account, events);
    }

    // Reduces meetings to "id=title" strings that can be compared as one list. The parameter is
    // taken by value because it is sorted here.
    static QStringList titles(QList<Meeting> meetings)
    {
        // Sorting by id keeps the comparisons independent of the order in which the server returns
        // the rows.
        std::sort(meetings.begin(), meetings.end(),
                  [](const Meeting &a, const Meeting &b) { return a.id < b.id; });
        QStringList out;
        for (const Meeting &m : meetings)
            out.append(m.id + u'=' + m.title);
        return out;
    }

    // The id also serves as source_uid and subject, so one short name identifies the event
    // throughout. It lasts one hour, and instance_start equals starts_at, as for an event that has
    // not been moved.
    void plantEvent(const QString &id, const QString &user, const QDateTime &start,
                    bool cancelled = false)
    {
        plant("INSERT INTO calendar_events (id, user_id, source, source_uid, instance_start, "
              "starts_at, ends_at, subject, is_cancelled) VALUES (?, ?, 'm365', ?, ?, ?, ?, ?, ?)",
              {id, user, id, utc(start), utc(start), utc(start.addSecs(3600)), id, cancelled});
    }

private slots:
    // The other user is set up first and signed out again, so that the client ends up signed in as
    // _user, whose account is then added to _home.
    void initTestCase()
    {
        // The helpers report failures by throwing. Caught here, they become an ordinary test
        // failure with the message, and QtTest then skips the remaining test functions.
        try {
            _fx = std::make_unique<BackendFixture>(true);
            _other = signUp("calendar-other");
            _otherHome = ok(awaitTask(service().ensurePersonalWorkspace())).value();
            ok(awaitTask(service().signOut()));
            _user = signUp("calendar");
            _home = ok(awaitTask(service().ensurePersonalWorkspace())).value();
            _account = addAccount(_home);
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    void meetingsAreReplacedAndReadBack()
    {
        const QString acc = *_account.id;
        // A repeated id is stored once, with the later row's content.
        QList<QJsonObject> rows = rowsOf(_account, {"a", "b"});
        // A copy of row "b" with the same id and a new title. Three rows are sent, two are stored,
        // and "B again" wins because it comes later in the list.
        QJsonObject again = rows[1];
        again["title"] = QStringLiteral("B again");
        rows.append(again);
        ok(awaitTask(service().replaceCalendarMeetings(_home, acc, rows)));
        const QString prefix = "cal-" + acc + '-';
        QCOMPARE(titles(ok(awaitTask(service().loadMeetings(_home)))),
                 (QStringList{prefix + "a=A", prefix + "b=B again"}));
        // Either of the two rows will do here, since both carry the same account and colour.
        const Meeting read = ok(awaitTask(service().loadMeetings(_home))).first();
        QCOMPARE(read.calendarAccountId, std::optional<QString>(acc));
        // rowsOf sets no colour on its events, so this value is the account's.
        QCOMPARE(read.color, std::optional<QString>("#336699"));

        // The new list takes the place of the old one and is not added to it: a and b disappear
        // and c alone remains. Later slots rely on that single row.
        ok(awaitTask(service().replaceCalendarMeetings(_home, acc, rowsOf(_account, {"c"}))));
        // The id "x" belongs to no account; it contributes nothing and does not make the read
        // fail.
        QCOMPARE(titles(ok(awaitTask(service().loadMeetingsForCalendarAccounts({acc, "x"})))),
                 QStringList{prefix + "c=C"});
        // An empty list of accounts means no meetings, not a read without a filter.
        QVERIFY(ok(awaitTask(service().loadMeetingsForCalendarAccounts({}))).isEmpty());
    }

    // The replacement is one transaction: a refused row leaves the stored rows as they were.
    void refusedReplacementsChangeNothing_data()
    {
        // An empty workspace or account stands for the test's own one, and "other" for the other
        // user's workspace. An empty badKey leaves the rows as they were built.
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("badKey");
        QTest::addColumn<QJsonValue>("badValue");
        QTest::addColumn<int>("status");
        QTest::newRow("row of another workspace")
            << ""
            << ""
            << "workspace_id" << QJsonValue("elsewhere") << 400;
        QTest::newRow("row of another account")
            << ""
            << ""
            << "calendar_account_id" << QJsonValue("acc-x") << 400;
        QTest::newRow("unknown column") << ""
                                        << ""
                                        << "owner" << QJsonValue("me") << 400;
        QTest::newRow("wrong type") << ""
                                    << ""
                                    << "is_all_day" << QJsonValue("yes") << 400;
        // A default QJsonValue is null, so the key stays in the row with a null value.
        QTest::newRow("no id") << ""
                               << ""
                               << "id" << QJsonValue() << 400;
        // The rows are still built for _account in _home, so the 404 has to be decided before
        // their contents are checked; otherwise the mismatch would give 400.
        QTest::newRow("another user's workspace") << "other"
                                                  << ""
                                                  << "" << QJsonValue() << 404;
        QTest::newRow("unknown account") << ""
                                         << "acc-unknown"
                                         << "" << QJsonValue() << 404;
    }

    void refusedReplacementsChangeNothing()
    {
        QFETCH(QString, workspace);
        QFETCH(QString, account);
        QFETCH(QString, badKey);
        QFETCH(QJsonValue, badValue);
        QFETCH(int, status);
        const QString ws = workspace == "other" ? _otherHome : _home;
        const QString acc = account.isEmpty() ? *_account.id : account;
        const QStringList before = titles(ok(awaitTask(service().loadMeetings(_home))));
        // With nothing stored, the comparison at the end would hold even if a refused call had
        // wiped the account's meetings.
        QVERIFY(!before.isEmpty());
        QList<QJsonObject> rows = rowsOf(_account, {"x", "y"});
        // The bad value goes into the second row. The first is valid and comes before it, so a
        // server that wrote row by row would leave x behind or c deleted, and the last comparison
        // would notice.
        if (!badKey.isEmpty())
            rows[1][badKey] = badValue;
        QCOMPARE(failureOf(awaitTask(service().replaceCalendarMeetings(ws, acc, rows))).status,
                 status);
        QCOMPARE(titles(ok(awaitTask(service().loadMeetings(_home)))), before);
    }

    // Covers two ways of reaching into another account from within a shared workspace. The
    // membership planted here also lasts until the final slot, where it is what keeps _home alive.
    void anotherUsersAccountIsRefused()
    {
        // The other user's account, in a workspace both belong to.
        plant("INSERT INTO workspace_members (workspace_id, user_id, role, created_at) "
              "VALUES (?, ?, 'member', ?)",
              {_home, _other, utc(QDateTime::currentDateTimeUtc())});
        plant("INSERT INTO calendar_accounts (id, user_id, workspace_id, created_at) "
              "VALUES ('acc-other', ?, ?, ?)",
              {_other, _home, utc(QDateTime::currentDateTimeUtc())});
        // A copy with just the id changed, so that rows and call agree with each other and the
        // refusal can come from the ownership of the account alone.
        CalendarAccount theirs = _account;
        theirs.id = QStringLiteral("acc-other");
        QCOMPARE(failureOf(awaitTask(service().replaceCalendarMeetings(_home, "acc-other",
                                                                       rowsOf(theirs, {"z"}))))
                     .status,
                 404);
        // Nor may a row take over a meeting id of another account.
        plant("INSERT INTO meetings (id, workspace_id, calendar_account_id, created_at) "
              "VALUES (?, ?, 'acc-other', ?)",
              {"cal-" + *_account.id + "-taken", _home, utc(QDateTime::currentDateTimeUtc())});
        // For the uid "taken", rowsOf builds exactly the id planted above under acc-other. A plain
        // upsert by id would move that meeting to this account; the server has to answer with a
        // conflict instead.
        QCOMPARE(failureOf(awaitTask(service().replaceCalendarMeetings(
                               _home, *_account.id, rowsOf(_account, {"taken"}))))
                     .status,
                 409);
        // The one row left is still "c": the conflict also undid the removal of the old meetings.
        QCOMPARE(storedCount("SELECT COUNT(*) FROM meetings WHERE calendar_account_id = ?",
                             {*_account.id}),
                 1);
    }

    // The dates lie a day to either side of a window from 30 days back to 90 days ahead, so the
    // time the test itself takes cannot carry an event across an edge.
    void eventsInsideTheWindowAndNotCancelled()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        plantEvent("past-31", _user, now.addDays(-31));
        plantEvent("past-29", _user, now.addDays(-29));
        plantEvent("ahead-89", _user, now.addDays(89));
        plantEvent("ahead-91", _user, now.addDays(91));
        plantEvent("soon", _user, now.addDays(1));
        // This event and "not-mine" lie well inside the window, so it is the flag and the owner
        // that keep them out.
        plantEvent("cancelled", _user, now.addDays(2), true);
        plantEvent("not-mine", _other, now.addDays(3));
        QStringList ids;
        for (const CalendarEventItem &e : ok(awaitTask(service().loadCalendarEvents(_user))))
            ids.append(e.id);
        // The ids are compared unsorted, which also fixes the order by start time: "soon" was
        // planted after "ahead-89" but comes before it.
        QCOMPARE(ids, (QStringList{"past-29", "soon", "ahead-89"}));
    }

    void taskFromEventIsLinked()
    {
        // Uses the event "soon" planted by the previous slot. The call returns the id of the new
        // task.
        const std::optional<QString> task =
            ok(awaitTask(service().createTaskFromEvent("soon", _home)));
        QVERIFY(task && !task->isEmpty());
        std::optional<QString> linked;
        // The events are read again because the link is written on the server; the event's own
        // taskId has to name the new task.
        for (const CalendarEventItem &e : ok(awaitTask(service().loadCalendarEvents(_user)))) {
            if (e.id == QLatin1String("soon"))
                linked = e.taskId;
        }
        QCOMPARE(linked, task);
        // An event of another user cannot be turned into a task, even in a workspace the caller
        // owns.
        QVERIFY(!awaitTask(service().createTaskFromEvent("not-mine", _home)));
    }

    void googleConnectionsReadAndUpdated()
    {
        const QString now = utc(QDateTime::currentDateTimeUtc());
        // Planted first but created later than "g-old", so the order asserted below comes from
        // created_at and not from the order of insertion.
        plant("INSERT INTO google_connections (id, user_id, account_email, calendar_ids, "
              "created_at) VALUES ('g-new', ?, 'new@x', '[\"work\"]', ?)",
              {_user, now});
        // No calendar_ids are given, so this row shows the default of "primary". The stored error
        // text is what makes needsReauth() true.
        plant("INSERT INTO google_connections (id, user_id, account_email, last_sync_error, "
              "created_at) VALUES ('g-old', ?, 'old@x', 'reauth_required', '2020-01-01T00:00:00Z')",
              {_user});
        plant("INSERT INTO google_connections (id, user_id, created_at) VALUES ('g-theirs', ?, ?)",
              {_other, now});
        QList<GoogleConnection> loaded = ok(awaitTask(service().loadGoogleConnections(_user)));
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded[0].id, QStringLiteral("g-old"));
        QVERIFY(loaded[0].needsReauth());
        QCOMPARE(loaded[0].calendarIds, QStringList{"primary"});
        QCOMPARE(loaded[1].calendarIds, QStringList{"work"});

        ok(awaitTask(service().updateGoogleConnection("g-new", QStringList{"a", "b"}, false)));
        // Passing nullopt leaves a field alone. After this call the values of the previous one
        // have to be still there, so an absent value must not be sent as null.
        ok(awaitTask(service().updateGoogleConnection("g-new", std::nullopt, std::nullopt)));
        loaded = ok(awaitTask(service().loadGoogleConnections(_user)));
        QCOMPARE(loaded[1].calendarIds, (QStringList{"a", "b"}));
        QVERIFY(!loaded[1].useForAvailability);
        // The other connection keeps its setting, so the update was confined to the id it was
        // given.
        QVERIFY(loaded[0].useForAvailability);
    }

    void m365ConnectionReadUpdatedAndDeleted()
    {
        // Having no connection is a successful read with an empty result, not an error.
        QCOMPARE(ok(awaitTask(service().loadM365Connection(_user))), std::nullopt);
        // The scopes are one text separated by spaces, in which hasMailScope() has to find the
        // mail scope. The availability column is left out, so it starts as true.
        plant("INSERT INTO m365_connections (id, user_id, account_email, scope_granted, "
              "created_at) VALUES ('m-1', ?, 'me@x', 'Mail.Read offline_access', ?)",
              {_user, utc(QDateTime::currentDateTimeUtc())});
        std::optional<M365Connection> c = ok(awaitTask(service().loadM365Connection(_user)));
        QVERIFY(c && c->hasMailScope() && c->useForAvailability);
        ok(awaitTask(service().setM365Availability("m-1", false)));
        c = ok(awaitTask(service().loadM365Connection(_user)));
        QVERIFY(c && !c->useForAvailability);
        ok(awaitTask(service().deleteM365Connection("m-1")));
        QCOMPARE(ok(awaitTask(service().loadM365Connection(_user))), std::nullopt);
    }

    void visibilitySavesEndWithTheServersRows()
    {
        const Workspace shared =
            ok(awaitTask(service().createWorkspace("#123456", "Shared"))).value();
        const QString foreign = _otherHome;
        // The third callback lists the workspaces for which a plan fills in missing links. It
        // names a workspace the user is not a member of, so one of the planned writes is bound to
        // be refused.
        WorkspaceAccountLinks links([](const QString &, const QString &) { return std::nullopt; },
                                    [this] { return _user; },
                                    [&] {
                                        return QStringList{_home, shared.id, foreign};
                                    });
        QVERIFY(ok(awaitTask(service().loadAccountLinks(_user))).isEmpty());

        // The materialised link of the shared workspace is stored, the foreign one refused.
        auto change = links.planVisibilityChange("google", "g-new", _home, false, true);
        QVERIFY(change);
        // A visibility save is not one transaction, unlike the replacement of meetings: what was
        // written before the refusal stays. Here that is the link of the shared workspace, while
        // the home link is not stored.
        QVERIFY(!awaitTask(service().saveAccountVisibility(&links, *change)));
        const QList<WorkspaceAccountLink> stored = ok(awaitTask(service().loadAccountLinks(_user)));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].workspaceId, shared.id);
        // After the failed save the local list was read back from the server. It therefore holds
        // the one stored link and not the three workspaces' worth that was planned.
        QCOMPARE(links.links.size(), 1);
        QCOMPARE(links.links[0].toJson(), stored[0].toJson());
        QVERIFY(links.loaded);

        // Once the foreign workspace is out of the list, a change saves.
        WorkspaceAccountLinks mine([](const QString &, const QString &) { return std::nullopt; },
                                   [this] { return _user; },
                                   [&] {
                                       return QStringList{_home, shared.id};
                                   });
        // Starts from what the failed save left on the server, so the plan has the home link still
        // to add.
        mine.replaceAll(stored);
        change = mine.planVisibilityChange("google", "g-new", _home, true, false);
        QVERIFY(change);
        ok(awaitTask(service().saveAccountVisibility(&mine, *change)));
        const QList<WorkspaceAccountLink> after = ok(awaitTask(service().loadAccountLinks(_user)));
        // One link for each of the two workspaces: the shared one, already stored, was not added a
        // second time.
        QCOMPARE(after.size(), 2);
        for (const WorkspaceAccountLink &link : after) {
            const bool home = link.workspaceId == _home;
            QCOMPARE(link.showInCalendar, !home);
            QVERIFY(link.showInInbox);
        }
        // Hiding the calendar of the last workspace that shows it is refused before any write.
        QVERIFY(!mine.planVisibilityChange("google", "g-new", shared.id, false, true));
    }

    // When the server cannot even be read back, the links go back to what they were.
    void visibilityRestoredWhenTheReloadFailsToo()
    {
        // Answers with 503, to the save and to the read that follows it. Declared before the
        // Backend, it also outlives it.
        test_support::StubServer stub;
        stub.answer = test_support::StubServer::http(
            "503 Service Unavailable", "Content-Type: application/json\r\n",
            "{\"code\":\"PGRST000\",\"message\":\"down\"}");
        // Declared before the Preferences, so that the directory is removed after they are
        // destroyed.
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("prefs.ini"));
        BackendConfig config;
        config.backendUrl = stub.url();
        config.anonKey = QStringLiteral("anon-key");
        Backend down(config, prefs);
        ok(awaitTask(down.start()));

        WorkspaceAccountLinks links([](const QString &, const QString &) { return std::nullopt; },
                                    [] { return QStringLiteral("u"); },
                                    [] {
                                        return QStringList{"A", "B"};
                                    });
        links.replaceAll(QList<WorkspaceAccountLink>{});
        const auto change = links.planVisibilityChange("m365", "m", "A", false, true);
        QVERIFY(change);
        // Planning already changes the local list: links for A and B are there before anything is
        // sent. This is the state the failed save has to take back.
        QCOMPARE(links.links.size(), 2);
        // The caller gets the error even though the list has been restored.
        QCOMPARE(failureOf(awaitTask(down.service().saveAccountVisibility(&links, *change))).status,
                 503);
        QVERIFY(links.links.isEmpty());
    }

    // Deleting an account, also with the user, takes its meetings along, in workspaces shared
    // with others too.
    void meetingsGoWithTheirAccount()
    {
        // A second account, so that deleting it can be told apart from emptying the workspace.
        const CalendarAccount second = addAccount(_home);
        ok(awaitTask(
            service().replaceCalendarMeetings(_home, *second.id, rowsOf(second, {"p", "q"}))));
        ok(awaitTask(service().deleteCalendarAccount(*second.id)));
        const QString count = "SELECT COUNT(*) FROM meetings WHERE calendar_account_id = ?";
        QCOMPARE(storedCount(count, {*second.id}), 0);

        // The first account still has its "c". This also makes the final count of 0 meaningful,
        // since there is a row to lose.
        QCOMPARE(storedCount(count, {*_account.id}), 1);
        ok(awaitTask(service().deleteAccount()));
        // The workspace outlives its creator because the other user was made a member in
        // anotherUsersAccountIsRefused. The meetings therefore went with the account and not with
        // the workspace.
        QCOMPARE(storedCount("SELECT COUNT(*) FROM workspaces WHERE id = ?", {_home}), 1);
        QCOMPARE(storedCount(count, {*_account.id}), 0);
    }
};

// Q_OBJECT in a .cpp file needs its generated moc code included after the class; without that line
// the test does not link.
WEXO_TEST_GUILESS_MAIN(TestCalendarData)
#include "tst_calendar_data.moc"
