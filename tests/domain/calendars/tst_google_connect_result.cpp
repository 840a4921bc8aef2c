/*
 * Checks how the reason code of a failed Google sign-in becomes a message for the user. Each row
 * pairs one code with its English and German text, and messages() asks for both, with the flag
 * false for English and true for German. Four codes have a text of their own; the rows with other
 * codes expect a general text with the code appended.
 */
#include "calendars/google_connect_result.h"
#include "test_registry.h"

#include <QTest>

class TestGoogleConnectResult : public QObject
{
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        // Literals streamed into a row arrive as QString, so the columns must be declared with
        // that type.
        QTest::newRow("cancelled") << "access_denied"
                                   << "Google connection cancelled."
                                   << "Verbindung mit Google abgebrochen.";
        QTest::newRow("scope")
            << "calendar_scope_missing"
            << "Without calendar access Wexo cannot show any events. Connect again and tick the "
               "calendar."
            << "Ohne Kalenderzugriff kann Wexo keine Termine zeigen. Verbinde erneut und hake den "
               "Kalender an.";
        QTest::newRow("admin") << "admin_policy_enforced"
                               << "Your Google Workspace admin has not approved Wexo yet."
                               << "Dein Google-Workspace-Admin hat Wexo noch nicht freigegeben.";
        QTest::newRow("expired")
            << "invalid_state"
            << "The sign-in took too long. Please try again."
            << "Die Anmeldung hat zu lange gedauert. Bitte versuche es erneut.";
        QTest::newRow("other") << "server_error"
                               << "Connecting Google failed: server_error"
                               << "Verbindung mit Google fehlgeschlagen: server_error";
        // Codes are compared exactly, so upper case misses the cancelled text and shows the raw
        // code.
        QTest::newRow("case matters") << "ACCESS_DENIED"
                                      << "Connecting Google failed: ACCESS_DENIED"
                                      << "Verbindung mit Google fehlgeschlagen: ACCESS_DENIED";
        // An empty code still gets the general text, which then ends in a colon and a blank.
        QTest::newRow("empty") << ""
                               << "Connecting Google failed: "
                               << "Verbindung mit Google fehlgeschlagen: ";
    }

    void messages()
    {
        QFETCH(QString, reason);
        QFETCH(QString, english);
        QFETCH(QString, german);
        QCOMPARE(google_connect_result::googleConnectErrorMessage(reason, false), english);
        QCOMPARE(google_connect_result::googleConnectErrorMessage(reason, true), german);
    }
};

WEXO_TEST_GUILESS_MAIN(TestGoogleConnectResult)
#include "tst_google_connect_result.moc"
