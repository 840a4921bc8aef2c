// The calendar and mail account rows and their vault secrets, against a real local backend.
#include "backend_fixture.h"
#include "client/query_builder.h"
#include "test_registry.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;

// The tests share one server and run in the order they are declared. The first ones work as _user.
// secretReplacesTheLegacyPassword signs that user out and leaves another one signed in, so a test
// that needs _user's session belongs before it.
class TestAccountRows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> _fx;
    // Id of the first account. It stays the same when a test later signs in as someone else.
    QString _user;

    SupabaseService &service() { return _fx->service(); }

    // Creates an account and returns its id. The new user becomes the current one, so a second
    // call also changes whose rows the service can reach.
    QString signUp(const QString &tag)
    {
        const AuthResponse answer = ok(
            awaitTask(service().signUp(BackendFixture::uniqueEmail(tag), "accounts-pass-1", "en")));
        return service().currentUser().value().id;
    }

    // Returns the single entry of a list. It throws on an empty or longer list, because the plain
    // return inside QVERIFY and QCOMPARE does not compile in a function that returns a value.
    template<typename T> T only(const QList<T> &accounts)
    {
        if (accounts.size() != 1)
            throw std::runtime_error("expected exactly one account");
        return accounts.first();
    }

private slots:
    void initTestCase()
    {
        try {
            _fx = std::make_unique<BackendFixture>(true);
            _user = signUp("accounts");
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    void calendarUpsertKeepsServerOwnedColumns()
    {
        QVERIFY(ok(awaitTask(service().loadOwnCalendarAccounts(_user))).isEmpty());
        CalendarAccount fresh;
        fresh.userId = _user;
        fresh.name = "Work";
        fresh.serverUrl = "https://dav.example.org";
        fresh.createdAt = QDateTime::currentDateTimeUtc();
        const auto stored = ok(awaitTask(service().upsertCalendarAccount(fresh.toJson())));
        QVERIFY(stored);
        const CalendarAccount added = CalendarAccount::fromJson(*stored);
        // The record was sent without an id, so the one found here was given when the row was
        // stored.
        QVERIFY(added.id && !added.id->isEmpty());
        QVERIFY(added.useForAvailability);

        // Changes the stored row only. The local copy "added" keeps true and no secret id, which
        // makes it stale for the upsert below.
        ok(awaitTask(service().setCalendarAvailability(*added.id, false)));
        const QString secretId =
            ok(awaitTask(service().setAccountSecret(*added.id, "calendar", "dav-secret")));
        // The local record still says true and has no secret: an upsert must change neither.
        ok(awaitTask(
            service().upsertCalendarAccount(added.copyWith({.name = "Renamed"}).toJson())));
        // Only the name may have changed. If the upsert wrote each field of the stale record,
        // availability would be true again and the secret id lost.
        const CalendarAccount loaded =
            only(ok(awaitTask(service().loadOwnCalendarAccounts(_user))));
        QCOMPARE(loaded.name, QStringLiteral("Renamed"));
        QVERIFY(!loaded.useForAvailability);
        QCOMPARE(loaded.passwordSecretId, std::optional<QString>(secretId));

        ok(awaitTask(service().deleteCalendarAccount(*added.id)));
        QVERIFY(ok(awaitTask(service().loadOwnCalendarAccounts(_user))).isEmpty());
    }

    void storedMessagesNewestFirst()
    {
        const QString account = QStringLiteral("mail-acc");
        // The mail functions write these rows; the API lets their owner only read and mark.
        {
            // A second connection, under a name of its own, writes straight into the server's
            // database file.
            auto db = QSqlDatabase::addDatabase("QSQLITE", "plant");
            db.setDatabaseName(_fx->server.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            // created_at is the same for each row, so only received_at can decide the order.
            const QString insert = QStringLiteral(
                "INSERT INTO email_messages (id, user_id, account_id, subject, received_at, "
                "created_at) VALUES (?, ?, ?, 'x', ?, '2026-01-01T00:00:00.000Z')");
            // Inserted as old, undated, new and expected as new, old, undated. Insertion order
            // cannot pass by chance, and a message without a date has to come last.
            const QList<QPair<QString, QVariant>> rows{{"old", "2026-01-01T08:00:00.000Z"},
                                                       {"undated", QVariant()},
                                                       {"new", "2026-02-01T08:00:00.000Z"}};
            for (const auto &[id, received] : rows) {
                QVERIFY(q.prepare(insert));
                q.addBindValue(id);
                q.addBindValue(_user);
                q.addBindValue(account);
                q.addBindValue(received);
                QVERIFY(q.exec());
            }
            db.close();
        }
        // Called after the block, when the connection and query objects are gone. Qt warns about a
        // connection still in use if one of them is left.
        QSqlDatabase::removeDatabase("plant");

        // No accounts means no messages, not the messages of all accounts.
        QVERIFY(ok(awaitTask(service().loadEmailMessagesForAccounts({}))).isEmpty());
        // The second account has no rows and must neither add anything nor make the call fail.
        const QList<EmailMessage> messages =
            ok(awaitTask(service().loadEmailMessagesForAccounts({account, "other"})));
        QStringList ids;
        for (const EmailMessage &m : messages)
            ids.append(m.id);
        QCOMPARE(ids, (QStringList{"new", "old", "undated"}));
    }

    void secretReplacesTheLegacyPassword()
    {
        EmailAccount fresh;
        fresh.userId = _user;
        // Gives the row an old password value, so that there is something to clear when the first
        // secret is set.
        fresh.encryptedPassword = "bGSqQGT3CFNpzMlsgoOjvMF=";
        // A value to recognise later: setting a secret must leave the other columns alone.
        fresh.serverPort = 143;
        const auto stored = ok(awaitTask(service().upsertEmailAccount(fresh.toJson())));
        const QString id = EmailAccount::fromJson(stored.value()).id.value();

        // The call returns the secret's id. The account row must point to it, and the old password
        // field must be empty from then on.
        const QString first = ok(awaitTask(service().setAccountSecret(id, "email", "imap-pass")));
        EmailAccount loaded = only(ok(awaitTask(service().loadOwnEmailAccounts(_user))));
        QCOMPARE(loaded.passwordSecretId, std::optional<QString>(first));
        QVERIFY(loaded.encryptedPassword.isEmpty());
        QCOMPARE(loaded.serverPort, 143);

        const QString second = ok(awaitTask(service().setAccountSecret(id, "email", "new-pass")));
        // A new password gets a new secret id, and the row has to follow. A row still holding the
        // first id would point to the replaced secret.
        QVERIFY(second != first);
        loaded = only(ok(awaitTask(service().loadOwnEmailAccounts(_user))));
        QCOMPARE(loaded.passwordSecretId, std::optional<QString>(second));

        // An empty secret is refused and changes nothing.
        QCOMPARE(failureOf(awaitTask(service().setAccountSecret(id, "email", ""))).status, 400);
        loaded = only(ok(awaitTask(service().loadOwnEmailAccounts(_user))));
        QCOMPARE(loaded.passwordSecretId, std::optional<QString>(second));
        // The wrong kind names no account of the user.
        QCOMPARE(failureOf(awaitTask(service().setAccountSecret(id, "calendar", "x"))).status, 404);

        // Another user neither sees nor reaches the account.
        ok(awaitTask(service().signOut()));
        // Signing up also signs in, so the calls below run as the second user.
        const QString other = signUp("other");
        QCOMPARE(failureOf(awaitTask(service().setAccountSecret(id, "email", "theirs"))).status,
                 404);
        // Asks for the first user's id under the second user's session. The list is empty because
        // the session decides what can be read, not the id passed in.
        QVERIFY(ok(awaitTask(service().loadOwnEmailAccounts(_user))).isEmpty());
        QVERIFY(ok(awaitTask(service().loadOwnEmailAccounts(other))).isEmpty());
    }

    void failedWriteIsLoggedAndPassedOn()
    {
        // The pattern asks for the column name in the log line, so the server's reason must be
        // passed through and not replaced by a general text.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Error upserting email account: .*no_such"));
        // The table has no such column, so the server refuses the write. The caller must get the
        // failure too, not just the log.
        const QJsonObject row{{"no_such_column", 1}};
        QVERIFY(!awaitTask(service().upsertEmailAccount(row)));
    }
};

WEXO_TEST_GUILESS_MAIN(TestAccountRows)
#include "tst_account_rows.moc"
