/*
 * Checks how a GoogleConnection is read from a row and what it derives from it: the calendar list,
 * the name to display and whether a new sign-in is needed. Reading is lenient with calendar ids
 * and instants but strict with the id and the flag, where a wrong type throws JsonTypeError. The
 * copy test chains two changes to show that each keeps what the other set.
 */
#include "json_row.h"
#include "records/google_connection.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QTest>

class TestGoogleConnection : public QObject
{
    Q_OBJECT

private slots:
    // A missing key or a value that is no list gives "primary", but an empty list is an answer of
    // its own and stays empty. Entries that are not texts are converted, so 7 becomes "7" and true
    // becomes "true".
    void calendarIds_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("missing") << QByteArray("{'id':'g'}") << QStringList{"primary"};
        QTest::newRow("a text") << QByteArray("{'id':'g','calendar_ids':'work'}")
                                << QStringList{"primary"};
        QTest::newRow("empty list stays empty")
            << QByteArray("{'id':'g','calendar_ids':[]}") << QStringList{};
        QTest::newRow("numbers as text") << QByteArray("{'id':'g','calendar_ids':['a',7,true]}")
                                         << QStringList{"a", "7", "true"};
    }

    void calendarIds()
    {
        QFETCH(QByteArray, row);
        QFETCH(QStringList, expected);
        QCOMPARE(GoogleConnection::fromMap(jsonRow(row)).calendarIds, expected);
    }

    void defaultsAndInstants()
    {
        // Only the zone matters here: 08:00 UTC has to read as 09:00 in Berlin, whatever zone the
        // machine is set to.
        ScopedClock clock(QTimeZone("Europe/Berlin"));
        const GoogleConnection c = GoogleConnection::fromMap(
            jsonRow("{'id':'g','last_sync_at':'not a time','created_at':'2025-03-04T08:00:00Z'}"));
        QVERIFY(c.userId.isEmpty() && c.googleSub.isEmpty());
        QVERIFY(c.useForAvailability);
        // An unreadable sync time stays unset; it does not fall back to now, which would look like
        // a sync that took place.
        QVERIFY(!c.lastSyncAt);
        QCOMPARE(c.createdAt->time(), QTime(9, 0));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, GoogleConnection::fromMap(jsonRow("{'id':3}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, GoogleConnection::fromMap(jsonRow(
                                                    "{'id':'g','use_for_availability':'yes'}")));
    }

    // The name is the first non-empty one of e-mail and hosted domain, then "Google". An empty
    // e-mail counts as missing. The need to sign in again is found by the marker "reauth_required"
    // inside a longer error text, so "timeout" does not trigger it.
    void displayNameAndReauth_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reauth");
        QTest::newRow("e-mail") << QByteArray(
                                       "{'id':'g','account_email':'a@x','hosted_domain':'x'}")
                                << "a@x" << false;
        QTest::newRow("empty e-mail, domain")
            << QByteArray("{'id':'g','account_email':'','hosted_domain':'x.org',"
                          "'last_sync_error':'401: reauth_required by Google'}")
            << "x.org" << true;
        QTest::newRow("neither") << QByteArray("{'id':'g','last_sync_error':'timeout'}") << "Google"
                                 << false;
    }

    void displayNameAndReauth()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, name);
        QFETCH(bool, reauth);
        const GoogleConnection c = GoogleConnection::fromMap(jsonRow(row));
        QCOMPARE(c.displayName(), name);
        QCOMPARE(c.needsReauth(), reauth);
    }

    void copyWithChangesOnlyWhatIsGiven()
    {
        const GoogleConnection c =
            GoogleConnection::fromMap(jsonRow("{'id':'g','account_email':'a@x'}"));
        // The empty optional stands for "keep the calendars", so only the flag changes.
        const GoogleConnection off = c.copyWith(std::nullopt, false);
        QCOMPARE(off.calendarIds, QStringList{"primary"});
        QVERIFY(!off.useForAvailability);
        const GoogleConnection picked = off.copyWith(QStringList{"a", "b"});
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(picked.calendarIds, (QStringList{"a", "b"}));
        // The flag was not passed this time and must stay false from the previous copy, not return
        // to its default of true.
        QVERIFY(!picked.useForAvailability);
        QCOMPARE(picked.accountEmail, c.accountEmail);
    }
};

WEXO_TEST_GUILESS_MAIN(TestGoogleConnection)
#include "tst_google_connection.moc"
