// The values of the source rows and of the two settings sections around them, as tables: what
// each record shows, its error line (stored keys translated, other texts as stored), and which
// buttons and states the sections show for which sources.
#include "../../mail/integration_fixture.h"
#include "app_translations.h"
#include "settings_window/mail/settings_account_rows.h"
#include "test_registry.h"

#include <QTest>

// Makes both types known to Qt's meta-type system, so they can be columns of the data tables and
// be fetched again by type.
Q_DECLARE_METATYPE(SettingsAccountRowFields)
Q_DECLARE_METATYPE(EmailSectionFacts)

namespace {

// One fixed moment for both sides: the records get it as their last sync, and the expected rows
// repeat it.
const QDateTime rowsSynced(QDate(2026, 3, 20), QTime(9, 30), Qt::UTC);

// Builds the expected row by position, so the order of the arguments has to stay that of the
// struct's members. Without `error` and `hint` both are nullopt, which means no such text at all.
// An empty QString is a different value, and the table uses it for an error that has no message.
SettingsAccountRowFields rowsFields(QRgb colour, const QString &title, const QString &badge,
                                    const QString &subtitle, std::optional<QDateTime> synced,
                                    bool showLastSync, bool hasError,
                                    std::optional<QString> error = {},
                                    std::optional<QString> hint = {})
{
    return {colour, title, badge, subtitle, synced, showLastSync, hasError, error, hint};
}

// Starts from the fixture's account "Work" and sets just what the table varies, plus the sync
// time. The address and server in the expected subtitle come from the fixture.
EmailAccount rowsMail(const QString &colour, const QString &status, std::optional<QString> message)
{
    EmailAccount account = integration_fixture::mail(QStringLiteral("m-1"), QStringLiteral("Work"));
    account.color = colour;
    account.syncStatus = status;
    account.errorMessage = std::move(message);
    account.lastSyncedAt = rowsSynced;
    return account;
}

// Looks the text up in English, so a row expecting a translated key follows the catalogue instead
// of repeating its wording.
QString rowsEn(const char *key)
{
    return AppTranslations::t(QString::fromLatin1(key), false);
}

} // namespace

// The functions under test turn records into plain values, so no widgets are needed: the tests
// compare structs and run without a GUI application.
class TestSettingsAccountRows : public QObject
{
    Q_OBJECT

private slots:
    void emailRows_data()
    {
        // The account's colour, sync status and stored message ("-": none).
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<SettingsAccountRowFields>("row");
        // The subtitle joins the address with the server and port, and it is the same in all rows
        // since the fixture's account does not vary in them.
        const QString subtitle = QStringLiteral("work@example.org • imap.example.org:993");
        // The plain case: `#EC4899` becomes the opaque 0xFFEC4899, and a status of "ok" gives no
        // error.
        QTest::newRow("synced") << "#EC4899"
                                << "ok"
                                << "-"
                                << rowsFields(0xFFEC4899, "Work", "IMAP", subtitle, rowsSynced,
                                              true, false);
        // "pink" is a name QColor would know, yet the row expects the fallback 0xFF38BDF8, so a
        // stored colour has to be in the hex form. The status "idle" counts as no error, like
        // "ok".
        QTest::newRow("unreadable colour")
            << "pink"
            << "idle"
            << "-" << rowsFields(0xFF38BDF8, "Work", "IMAP", subtitle, rowsSynced, true, false);
        // The whole message is a key of the catalogue, so its translation is shown.
        QTest::newRow("error, stored key translated")
            << "#EC4899"
            << "error"
            << "conn_error"
            << rowsFields(0xFFEC4899, "Work", "IMAP", subtitle, rowsSynced, true, true,
                          rowsEn("conn_error"));
        // This text is no key, so it passes through unchanged.
        QTest::newRow("error, stored text as stored")
            << "#EC4899"
            << "error"
            << "AUTHENTICATIONFAILED bad login"
            << rowsFields(0xFFEC4899, "Work", "IMAP", subtitle, rowsSynced, true, true,
                          QStringLiteral("AUTHENTICATIONFAILED bad login"));
        // The part before the bar is the message and the part after it the cause. Both have words
        // here, so the two sentences are joined with a space.
        QTest::newRow("error with its cause")
            << "#EC4899"
            << "error"
            << "conn_error|tls_untrusted"
            << rowsFields(0xFFEC4899, "Work", "IMAP", subtitle, rowsSynced, true, true,
                          QStringLiteral("Connection failed. The server's certificate is not "
                                         "from a trusted authority."));
        // The cause `auth` has no words of its own and is dropped, so just the sentence for
        // `conn_auth_failed_401` remains, without a bar or a raw key.
        QTest::newRow("a cause the catalogue does not word")
            << "#EC4899"
            << "error"
            << "conn_auth_failed_401|auth"
            << rowsFields(0xFFEC4899, "Work", "IMAP", subtitle, rowsSynced, true, true,
                          rowsEn("conn_auth_failed_401"));
        // "proxy says A" is no key, so the text is not split and the bar stays in it.
        QTest::newRow("a bar in a stored text is no cause")
            << "#EC4899"
            << "error"
            << "proxy says A|B"
            << rowsFields(0xFFEC4899, "Work", "IMAP", subtitle, rowsSynced, true, true,
                          QStringLiteral("proxy says A|B"));
        // The error flag is set while the text is an empty string, not nullopt: the row is in
        // error but has nothing to quote.
        QTest::newRow("error without a message")
            << "#EC4899"
            << "error"
            << "-"
            << rowsFields(0xFFEC4899, "Work", "IMAP", subtitle, rowsSynced, true, true, QString());
        // The status decides, not the message: with "ok" the stored `conn_error` gives neither
        // flag nor text.
        QTest::newRow("a message without an error is not shown")
            << "#EC4899"
            << "ok"
            << "conn_error"
            << rowsFields(0xFFEC4899, "Work", "IMAP", subtitle, rowsSynced, true, false);
    }

    void emailRows()
    {
        QFETCH(QString, colour);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(SettingsAccountRowFields, row);
        // The table's "-" turns into nullopt here, because a QString column cannot hold "no
        // message" apart from an empty one.
        const EmailAccount account = rowsMail(
            colour, status,
            message == QLatin1String("-") ? std::nullopt : std::optional<QString>(message));
        // Compares the whole struct at once, so a field added to it takes part without a new
        // check.
        QCOMPARE(settings_account_rows::emailRow(account, Translator::english()), row);
    }

    void connectionRows()
    {
        // The argument says whether the connection has the mail scope. With it the mail row shows
        // the last sync and no hint.
        M365Connection withMail = integration_fixture::m365(true);
        withMail.lastSyncAt = rowsSynced;
        QCOMPARE(settings_account_rows::m365MailRow(withMail, Translator::english()),
                 rowsFields(0xFF00A4EF, "Microsoft 365", "M365", "lena@contoso.com", rowsSynced,
                            true, false));
        M365Connection calendarOnly = integration_fixture::m365(false);
        // Without an address the subtitle falls back to "Outlook / Exchange", in the mail row and
        // the calendar row alike.
        calendarOnly.accountEmail = QString();
        // One record with an error and without the mail scope feeds both rows below, so their
        // differences come from the row functions alone. The mail row hides the last sync and
        // hints at signing in again, while the calendar row shows both sync and error.
        calendarOnly.lastSyncError = QStringLiteral("invalid_grant");
        // The mail card never shows an error; the calendar row shows it as stored.
        QCOMPARE(settings_account_rows::m365MailRow(calendarOnly, Translator::english()),
                 rowsFields(0xFF00A4EF, "Microsoft 365", "M365", "Outlook / Exchange", std::nullopt,
                            false, false, std::nullopt, rowsEn("settings_email_m365_reauth_hint")));
        QCOMPARE(settings_account_rows::m365CalendarRow(calendarOnly),
                 rowsFields(0xFF00A4EF, "Microsoft 365", "M365", "Outlook / Exchange", std::nullopt,
                            true, true, QStringLiteral("invalid_grant")));

        // The account name is empty, so the hosted domain set next becomes the subtitle.
        GoogleConnection google = integration_fixture::google("g-1", QString());
        google.hostedDomain = QStringLiteral("studio.example");
        QCOMPARE(settings_account_rows::googleRow(google, Translator::english()),
                 rowsFields(0xFF4285F4, rowsEn("google_calendar"), "GOOGLE", "studio.example",
                            std::nullopt, true, false));
        // `reauth_required` stands in the middle of a longer text, so it is looked for as a part
        // and not compared as a whole. What is shown is the translated request to sign in again.
        google.lastSyncError = QStringLiteral("google-sync: reauth_required (401)");
        QCOMPARE(settings_account_rows::googleRow(google, Translator::english()).errorText,
                 std::optional<QString>(rowsEn("app_state_google_reauth")));
        // Without that word the error is shown as stored.
        google.lastSyncError = QStringLiteral("quota exceeded");
        QCOMPARE(settings_account_rows::googleRow(google, Translator::english()).errorText,
                 std::optional<QString>("quota exceeded"));

        // "nope" is no colour and gives 0xFF0284C7, a different fallback from the one of mail
        // accounts. The German translator leaves the error untouched, as it is no key.
        CalendarAccount caldav = integration_fixture::calendar("c-1", "Family");
        caldav.color = QStringLiteral("nope");
        caldav.syncStatus = QStringLiteral("error");
        caldav.errorMessage = QStringLiteral("HTTP 500 from dav");
        QCOMPARE(settings_account_rows::caldavRow(caldav, Translator::german()),
                 rowsFields(0xFF0284C7, "Family", "CALDAV", "family • https://dav.example.org/",
                            std::nullopt, true, true, QStringLiteral("HTTP 500 from dav")));
    }

    // The facts are listed as count, sync all, offer to connect Microsoft 365, and empty state.
    void emailSection_data()
    {
        QTest::addColumn<int>("mails");
        QTest::addColumn<int>("m365"); // 0 none, 1 without the mail scope, 2 with it
        QTest::addColumn<EmailSectionFacts>("facts");
        QTest::newRow("nothing: empty, connect offered")
            << 0 << 0 << EmailSectionFacts{0, false, true, true};
        // The connection counts as one source and takes away the offer to connect, but without the
        // mail scope there is nothing to sync.
        QTest::newRow("Microsoft 365 without mail access counts, offers no sync")
            << 0 << 1 << EmailSectionFacts{1, false, false, false};
        QTest::newRow("Microsoft 365 with mail access syncs")
            << 0 << 2 << EmailSectionFacts{1, true, false, false};
        // Two accounts give a count of 2 and a sync. Connecting Microsoft 365 is still offered
        // because there is no connection yet.
        QTest::newRow("mail accounts") << 2 << 0 << EmailSectionFacts{2, true, true, false};
        // One account and one connection make 2. The sync is offered for the mail account,
        // although the connection lacks the mail scope.
        QTest::newRow("both") << 1 << 1 << EmailSectionFacts{2, true, false, false};
    }

    void emailSection()
    {
        QFETCH(int, mails);
        QFETCH(int, m365);
        QFETCH(EmailSectionFacts, facts);
        QList<EmailAccount> accounts;
        for (int i = 0; i < mails; ++i)
            accounts.append(integration_fixture::mail(QString::number(i), "Work"));
        std::optional<M365Connection> connection;
        // With 0 the optional stays empty, which is "not connected" and differs from a connection
        // without mail.
        if (m365 > 0)
            connection = integration_fixture::m365(m365 == 2);
        const EmailSectionFacts shown = settings_account_rows::emailSection(accounts, connection);
        // Compared field by field, so a failure names the fact that is off.
        QCOMPARE(shown.count, facts.count);
        QCOMPARE(shown.showSyncAll, facts.showSyncAll);
        QCOMPARE(shown.showM365Connect, facts.showM365Connect);
        QCOMPARE(shown.showEmpty, facts.showEmpty);
    }

    void calendarSection()
    {
        const CalendarSectionFacts none = settings_account_rows::calendarSection(0, false, 0);
        QVERIFY(none.total == 0 && !none.showSyncAll && none.showM365Connect && none.showEmpty);
        // The connection in the middle counts as one source: 2 + 1 + 3 = 6. Being present, it also
        // removes the offer to connect it.
        const CalendarSectionFacts all = settings_account_rows::calendarSection(2, true, 3);
        QVERIFY(all.total == 6 && all.showSyncAll && !all.showM365Connect && !all.showEmpty);
    }

    void availability_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("value");
        // The id is empty because there is at most one such connection, and the flag is read from
        // it directly.
        QTest::newRow("m365 flag") << "m365"
                                   << "" << false;
        QTest::newRow("google flag") << "google"
                                     << "g-1" << false;
        // An id that is not found gives `true`, so an unknown source counts towards availability.
        QTest::newRow("google unknown") << "google"
                                        << "g-9" << true;
        // Two accounts share the id `c-1` and the second has its flag off, so the expected `false`
        // is that of the later entry.
        QTest::newRow("caldav, the last of equal ids") << "calendar"
                                                       << "c-1" << false;
        QTest::newRow("caldav unknown") << "calendar"
                                        << "c-9" << true;
    }

    void availability()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(bool, value);
        M365Connection m365 = integration_fixture::m365(true);
        m365.useForAvailability = false;
        GoogleConnection google = integration_fixture::google("g-1", "a@b.c");
        google.useForAvailability = false;
        CalendarAccount first = integration_fixture::calendar("c-1", "A");
        // A copy, so the pair differs in nothing but the flag set on the next line.
        CalendarAccount second = first;
        second.useForAvailability = false;
        // The function takes the Google connection already looked up; for `g-9` the lookup here
        // finds nothing and hands over nullopt.
        const std::optional<GoogleConnection> found =
            id == google.id ? std::optional<GoogleConnection>(google) : std::nullopt;
        QCOMPARE(settings_account_rows::availabilityOf(kind, id, m365, found, {first, second}),
                 value);
    }
};

WEXO_TEST_GUILESS_MAIN(TestSettingsAccountRows)
#include "tst_settings_account_rows.moc"
