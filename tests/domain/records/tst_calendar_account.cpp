/*
 * Checks calendar and email accounts through reading, writing and copying. Rows go through
 * fromJson, where missing keys take defaults and wrong types throw; toJson is then checked for the
 * keys it writes and leaves out, and copyWith for keeping what it is not given. Tests whose result
 * depends on the current time or zone put a ScopedClock in place first, so that they can compare
 * exact values.
 */
#include "records/calendar_account.h"
#include "records/email_account.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Berlin is one hour ahead of UTC on 1 March, so this moment is written as 09:00:00.000Z in the
// JSON checked below.
const QDateTime accountNow(QDate(2026, 3, 1), QTime(10, 0), berlin);

} // namespace

// Both account records: they share every reading and writing rule but their fields.
class TestCalendarAccount : public QObject
{
    Q_OBJECT

private slots:
    void rowWithOnlyAnIdTakesTheDefaults()
    {
        // The name is an explicit null, which must give the same default as a key that is not
        // there.
        const CalendarAccount c = CalendarAccount::fromJson({{"id", "c1"}, {"name", QJsonValue()}});
        QCOMPARE(c.id, std::optional<QString>("c1"));
        QCOMPARE(c.name, QStringLiteral("Calendar Account"));
        QCOMPARE(c.accountType, QStringLiteral("caldav"));
        QCOMPARE(c.color, QStringLiteral("#0284C7"));
        QVERIFY(c.isActive && c.useForAvailability);
        QCOMPARE(c.syncStatus, QStringLiteral("idle"));
        QVERIFY(c.userId.isEmpty() && c.serverUrl.isEmpty() && c.encryptedPassword.isEmpty());
        QVERIFY(!c.lastSyncedAt && !c.createdAt && !c.updatedAt && !c.errorMessage);
        QVERIFY(!c.hasVaultSecret());

        const EmailAccount e = EmailAccount::fromJson({{"id", "e1"}});
        QCOMPARE(e.name, QStringLiteral("E-Mail Account"));
        QCOMPARE(e.accountType, QStringLiteral("imap"));
        QCOMPARE(e.serverPort, 993);
        QVERIFY(e.useSsl && e.isActive);
        QCOMPARE(e.color, QStringLiteral("#38BDF8"));
        QCOMPARE(e.syncStatus, QStringLiteral("idle"));
    }

    void readsPortsAndInstants_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("hasLastSync");

        // Cut toward zero: rounding would give 994.
        QTest::newRow("fraction cut") << QJsonObject{{"server_port", 993.7}} << 993 << false;
        // Differs from the default of 993, so it proves that the port is really taken from the
        // row.
        QTest::newRow("whole") << QJsonObject{{"server_port", 143}} << 143 << false;
        // Without a port in the row the default 993 is expected. The unreadable instant becomes
        // none and does not stop the read.
        QTest::newRow("bad instant text is none")
            << QJsonObject{{"last_synced_at", "gestern"}, {"name", "x"}} << 993 << false;
        QTest::newRow("offset instant")
            << QJsonObject{{"last_synced_at", "2026-03-01T08:00:00+00:00"}} << 993 << true;
    }

    void readsPortsAndInstants()
    {
        QFETCH(QJsonObject, row);
        QFETCH(int, port);
        QFETCH(bool, hasLastSync);
        ScopedClock clock(accountNow, berlin);
        const EmailAccount e = EmailAccount::fromJson(row);
        QCOMPARE(e.serverPort, port);
        QCOMPARE(e.lastSyncedAt.has_value(), hasLastSync);
        // 08:00 at offset zero is 09:00 in Berlin, so this also checks the conversion to local
        // time.
        if (hasLastSync)
            QCOMPARE(e.lastSyncedAt->time(), QTime(9, 0));
        QCOMPARE(CalendarAccount::fromJson(row).lastSyncedAt.has_value(), hasLastSync);
    }

    void wrongTypesFailTheRead_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::newRow("text as number") << QJsonObject{{"name", 5}};
        QTest::newRow("flag as text") << QJsonObject{{"is_active", "true"}};
        // A number is a type error for an instant, whereas unreadable text is merely none.
        QTest::newRow("instant as number") << QJsonObject{{"created_at", 1700000000}};
        QTest::newRow("port as text") << QJsonObject{{"server_port", "993"}};
    }

    void wrongTypesFailTheRead()
    {
        QFETCH(QJsonObject, row);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, EmailAccount::fromJson(row));
        // The port row is held against the email record alone; the other rows use keys that both
        // records must reject.
        if (!row.contains("server_port"))
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, CalendarAccount::fromJson(row));
    }

    void newRecordWritesNoServerOwnedKeys()
    {
        ScopedClock clock(accountNow, berlin);
        CalendarAccount c;
        c.passwordSecretId = "secret-1";
        // Moved away from its default of true, so its absence from the JSON cannot come from
        // skipping default values.
        c.useForAvailability = false;
        const QJsonObject json = c.toJson();
        QVERIFY(!json.contains("id"));
        QVERIFY(!json.contains("password_secret_id"));
        QVERIFY(!json.contains("use_for_availability"));
        QVERIFY(!json.contains("last_synced_at") && !json.contains("created_at"));
        // The record's own updatedAt was never set; the text written is the clock's current time
        // in UTC.
        QCOMPARE(json.value("updated_at").toString(), QStringLiteral("2026-03-01T09:00:00.000Z"));
        // An unset error message is written as null, while an unset id is left out altogether.
        QVERIFY(json.value("error_message").isNull() && json.contains("error_message"));

        EmailAccount e;
        // With an id set, the key is written, in contrast to the new record above.
        e.id = "e1";
        e.passwordSecretId = "secret-2";
        e.serverPort = 143;
        e.lastSyncedAt = accountNow;
        const QJsonObject mail = e.toJson();
        QCOMPARE(mail.value("id").toString(), QStringLiteral("e1"));
        QVERIFY(!mail.contains("password_secret_id"));
        QCOMPARE(mail.value("server_port").toInteger(), 143);
        QCOMPARE(mail.value("last_synced_at").toString(),
                 QStringLiteral("2026-03-01T09:00:00.000Z"));
        // What toJson writes reads back.
        const EmailAccount back = EmailAccount::fromJson(mail);
        // The written text carries milliseconds and accountNow has whole seconds, so nothing is
        // lost on the way there and back.
        QCOMPARE(back.lastSyncedAt, std::optional<QDateTime>(accountNow));
        QCOMPARE(back.serverPort, 143);
    }

    void copiesReplaceOnlyWhatIsGiven()
    {
        CalendarAccount c;
        c.id = "c1";
        c.errorMessage = "old";
        // The unset flag wins over a message given in the same call. A plain optional left empty
        // means "keep", so clearing needs this flag of its own. Designated initializers must
        // follow the order in which the fields are declared.
        const CalendarAccount failed = c.copyWith(
            {.errorMessage = "conn_error", .syncStatus = "error", .unsetErrorMessage = true});
        QVERIFY(!failed.errorMessage);
        QCOMPARE(failed.syncStatus, QStringLiteral("error"));
        QCOMPARE(failed.id, c.id);
        // No message and no flag are given, so "old" must survive.
        const CalendarAccount kept = c.copyWith({.useForAvailability = false});
        QCOMPARE(kept.errorMessage, std::optional<QString>("old"));
        QVERIFY(!kept.useForAvailability);

        EmailAccount e;
        e.errorMessage = "x";
        const EmailAccount moved =
            e.copyWith({.encryptedPassword = "", .passwordSecretId = "s1", .serverPort = 143});
        QVERIFY(moved.hasVaultSecret());
        QCOMPARE(moved.serverPort, 143);
        QCOMPARE(moved.errorMessage, std::optional<QString>("x"));
        // An empty secret id counts as no secret, the same as one that was never set.
        QVERIFY(!e.copyWith({.passwordSecretId = ""}).hasVaultSecret());
    }
};

WEXO_TEST_GUILESS_MAIN(TestCalendarAccount)
#include "tst_calendar_account.moc"
