/*
 * Turns account records into the plain values that rows and sections show, without touching
 * widgets or stores. Mail and CalDAV accounts carry a sync status, and their stored message counts
 * only while that status is "error"; for Microsoft 365 and Google connections a non-empty last
 * error is itself the sign of failure. What a row function leaves unset keeps the struct's
 * default, such as no error and no hint. The section functions derive their switches from the
 * number and kind of sources.
 */
#include "settings_window/mail/settings_account_rows.h"

#include "mail/accounts/account_form_outcome.h"
#include "theme/color_utils.h"

namespace settings_account_rows {

namespace {

// A stored error message is a key when the catalogue knows it, else the text as stored; a
// connection's cause stored with it follows in words.
std::optional<QString> storedError(const QString &syncStatus, const std::optional<QString> &message,
                                   const Translator &texts)
{
    // The status decides, not the message: a text left over from an earlier failure is ignored
    // once the status has changed.
    if (syncStatus != QLatin1String("error"))
        return std::nullopt;
    // A failure without a message gives an empty text, not nullopt. The row then shows its error
    // pill but no error line.
    const QString stored = message.value_or(QString());
    if (stored.isEmpty())
        return QString();
    return connection_cause_text::storedError(stored, texts);
}

// A missing and an empty address both fall back to the fixed text, so the subtitle doesn't stay
// blank.
QString m365Subtitle(const M365Connection &connection)
{
    const QString email = connection.accountEmail.value_or(QString());
    return email.isEmpty() ? QStringLiteral("Outlook / Exchange") : email;
}

} // namespace

SettingsAccountRowFields emailRow(const EmailAccount &account, const Translator &texts)
{
    SettingsAccountRowFields row;
    row.accentColor = color_utils::hexToColor(account.color, color_utils::defaultAccentColor);
    row.title = account.name;
    row.badge = account.accountType.toUpper();
    row.subtitle = account.emailAddress + QStringLiteral(" • ") + account.serverHost +
                   QLatin1Char(':') + QString::number(account.serverPort);
    row.lastSyncAt = account.lastSyncedAt;
    row.showLastSync = true;
    // This test and the one in storedError() read the same status, so an error text can't appear
    // on a row that isn't marked as failed.
    row.hasError = account.syncStatus == QLatin1String("error");
    row.errorText = storedError(account.syncStatus, account.errorMessage, texts);
    return row;
}

// Without mail access the row hides the last sync and shows the hint to sign in again. The
// connection's last error isn't passed on here; m365CalendarRow() is the one that shows it.
SettingsAccountRowFields m365MailRow(const M365Connection &connection, const Translator &texts)
{
    SettingsAccountRowFields row;
    row.accentColor = m365Colour;
    row.title = QStringLiteral("Microsoft 365");
    row.badge = QStringLiteral("M365");
    row.subtitle = m365Subtitle(connection);
    row.lastSyncAt = connection.lastSyncAt;
    row.showLastSync = connection.hasMailScope();
    if (!connection.hasMailScope())
        row.hint = texts(QStringLiteral("settings_email_m365_reauth_hint"));
    return row;
}

// Takes no translator: the subtitle comes from the record or a fixed text, and the error is shown
// as stored.
SettingsAccountRowFields m365CalendarRow(const M365Connection &connection)
{
    SettingsAccountRowFields row;
    row.accentColor = m365Colour;
    row.title = QStringLiteral("Microsoft 365");
    row.badge = QStringLiteral("M365");
    row.subtitle = m365Subtitle(connection);
    row.lastSyncAt = connection.lastSyncAt;
    row.showLastSync = true;
    const QString error = connection.lastSyncError.value_or(QString());
    row.hasError = !error.isEmpty();
    if (row.hasError)
        row.errorText = error;
    return row;
}

SettingsAccountRowFields caldavRow(const CalendarAccount &account, const Translator &texts)
{
    SettingsAccountRowFields row;
    row.accentColor = color_utils::hexToColor(account.color);
    row.title = account.name;
    row.badge = account.accountType.toUpper();
    row.subtitle = account.username + QStringLiteral(" • ") + account.serverUrl;
    row.lastSyncAt = account.lastSyncedAt;
    row.showLastSync = true;
    row.hasError = account.syncStatus == QLatin1String("error");
    row.errorText = storedError(account.syncStatus, account.errorMessage, texts);
    return row;
}

SettingsAccountRowFields googleRow(const GoogleConnection &connection, const Translator &texts)
{
    SettingsAccountRowFields row;
    row.accentColor = googleColour;
    row.title = texts(QStringLiteral("google_calendar"));
    row.badge = QStringLiteral("GOOGLE");
    row.subtitle = connection.displayName();
    row.lastSyncAt = connection.lastSyncAt;
    row.showLastSync = true;
    const QString error = connection.lastSyncError.value_or(QString());
    row.hasError = !error.isEmpty();
    // Tested before the general case, which would show the raw text. A match anywhere in the error
    // is enough, and since an empty error can't match, hasError is true in both branches.
    if (error.contains(QLatin1String("reauth_required")))
        row.errorText = texts(QStringLiteral("app_state_google_reauth"));
    else if (row.hasError)
        row.errorText = error;
    return row;
}

// A Microsoft 365 connection counts even without mail access, but then gives nothing to sync. With
// no mailboxes and such a connection the count is 1, and "sync all", the connect button and the
// empty state are all off.
EmailSectionFacts emailSection(const QList<EmailAccount> &accounts,
                               const std::optional<M365Connection> &m365)
{
    EmailSectionFacts facts;
    facts.count = int(accounts.size()) + (m365 ? 1 : 0);
    facts.showSyncAll = !accounts.isEmpty() || (m365 && m365->hasMailScope());
    facts.showM365Connect = !m365;
    facts.showEmpty = facts.count == 0;
    return facts;
}

// Here any source is enough for "sync all", as no scope is looked at. Two CalDAV accounts,
// Microsoft 365 and one Google connection give a total of 4.
CalendarSectionFacts calendarSection(int caldavAccounts, bool m365, int googleConnections)
{
    CalendarSectionFacts facts;
    facts.total = caldavAccounts + (m365 ? 1 : 0) + googleConnections;
    facts.showSyncAll = facts.total > 0;
    facts.showM365Connect = !m365;
    facts.showEmpty = facts.total == 0;
    return facts;
}

// The id matters for CalDAV accounts alone; for Google the caller has to pass the connection it
// means.
bool availabilityOf(const QString &kind, const QString &accountId,
                    const std::optional<M365Connection> &m365,
                    const std::optional<GoogleConnection> &google,
                    const QList<CalendarAccount> &calendars)
{
    if (kind == QLatin1String("m365"))
        return m365 ? m365->useForAvailability : true;
    if (kind == QLatin1String("google"))
        return google ? google->useForAvailability : true;
    // The loop runs on after a match, which is what lets the last account with the id win. An
    // account without an id matches no text, and an id found nowhere leaves the value true.
    bool value = true;
    for (const CalendarAccount &account : calendars) {
        if (account.id == accountId)
            value = account.useForAvailability;
    }
    return value;
}

} // namespace settings_account_rows
