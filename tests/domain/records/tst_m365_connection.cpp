/*
 * Checks how an M365Connection is read from a row, how it detects the mail permission in the
 * granted scopes, and that switching availability leaves the other compared fields alone. Unlike
 * the instants, ids and flags are read strictly.
 */
#include "json_row.h"
#include "records/m365_connection.h"
#include "test_registry.h"

#include <QTest>

class TestM365Connection : public QObject
{
    Q_OBJECT

private slots:
    // Scopes arrive as one text separated by blanks, in any order and any case. "Mail.Read" and
    // "MAIL.READ" both count, wherever they stand, whereas "Calendars.Read" does not, and a row
    // without scopes has no mail permission.
    void hasMailScope_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("mail");
        QTest::newRow("none") << QByteArray("{'id':'m','user_id':'u'}") << false;
        QTest::newRow("mixed case")
            << QByteArray("{'id':'m','user_id':'u','scope_granted':'Mail.Read offline_access'}")
            << true;
        QTest::newRow("upper case")
            << QByteArray("{'id':'m','user_id':'u','scope_granted':'openid MAIL.READ'}") << true;
        QTest::newRow("calendar only")
            << QByteArray("{'id':'m','user_id':'u','scope_granted':'Calendars.Read'}") << false;
    }

    void hasMailScope()
    {
        QFETCH(QByteArray, row);
        QFETCH(bool, mail);
        QCOMPARE(M365Connection::fromMap(jsonRow(row)).hasMailScope(), mail);
    }

    void readsDefaultsAndKeepsFieldsOnAvailabilityChange()
    {
        const M365Connection c = M365Connection::fromMap(
            jsonRow("{'id':'m','user_id':'u','account_email':'a@x','scope_granted':'Mail.Read',"
                    "'delta_link':'d','last_sync_at':'yesterday','last_sync_error':'e'}"));
        // The row says nothing about availability, so true is the default; "yesterday" is no
        // readable time and leaves lastSyncAt unset rather than failing.
        QVERIFY(c.useForAvailability);
        QVERIFY(!c.lastSyncAt);
        // Returns a changed copy. A field forgotten while copying, such as the delta link, would
        // show up in the comparisons below.
        const M365Connection off = c.withAvailability(false);
        QVERIFY(!off.useForAvailability);
        QCOMPARE(off.id, c.id);
        QCOMPARE(off.accountEmail, c.accountEmail);
        QCOMPARE(off.scopeGranted, c.scopeGranted);
        QCOMPARE(off.deltaLink, c.deltaLink);
        QCOMPARE(off.lastSyncError, c.lastSyncError);
    }

    // Both id and user_id are required. An optional key may be missing, but once present it must
    // have the right type: the text "true" is no boolean, and the number 1 is no tenant id.
    void requiredAndTypedKeys_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("no id") << QByteArray("{'user_id':'u'}");
        QTest::newRow("no user") << QByteArray("{'id':'m'}");
        QTest::newRow("numeric tenant") << QByteArray("{'id':'m','user_id':'u','tenant_id':1}");
        QTest::newRow("text flag")
            << QByteArray("{'id':'m','user_id':'u','use_for_availability':'true'}");
    }

    void requiredAndTypedKeys()
    {
        QFETCH(QByteArray, row);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, M365Connection::fromMap(jsonRow(row)));
    }
};

WEXO_TEST_GUILESS_MAIN(TestM365Connection)
#include "tst_m365_connection.moc"
