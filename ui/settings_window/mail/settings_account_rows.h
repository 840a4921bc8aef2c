#pragma once

#include "records/calendar_account.h"
#include "records/email_account.h"
#include "records/google_connection.h"
#include "records/m365_connection.h"
#include "translator.h"

#include <QDateTime>
#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

// What one source's row in the mail and calendar settings shows, without its chips and buttons.
struct SettingsAccountRowFields
{
    QRgb accentColor = 0;
    QString title;
    QString badge;
    QString subtitle;
    std::optional<QDateTime> lastSyncAt;
    bool showLastSync = false;
    bool hasError = false;
    // Shown after "Error: " when not empty; stored texts that are no key stay as stored.
    std::optional<QString> errorText;
    std::optional<QString> hint;

    bool operator==(const SettingsAccountRowFields &) const = default;
};

// What the e-mail section shows around its rows.
struct EmailSectionFacts
{
    // Mail accounts, plus one for a Microsoft 365 connection with or without mail access.
    int count = 0;
    bool showSyncAll = false;
    bool showM365Connect = false;
    bool showEmpty = false;
};

// What the calendars section shows around its rows.
struct CalendarSectionFacts
{
    // CalDAV accounts, plus one for Microsoft 365, plus the Google connections.
    int total = 0;
    bool showSyncAll = false;
    bool showM365Connect = false;
    bool showEmpty = false;
};

// The rows' values as pure functions of the records and the language.
namespace settings_account_rows {

constexpr QRgb m365Colour = 0xFF00A4EF;
constexpr QRgb googleColour = 0xFF4285F4;

SettingsAccountRowFields emailRow(const EmailAccount &account, const Translator &texts);
SettingsAccountRowFields m365MailRow(const M365Connection &connection, const Translator &texts);
SettingsAccountRowFields m365CalendarRow(const M365Connection &connection);
SettingsAccountRowFields caldavRow(const CalendarAccount &account, const Translator &texts);
SettingsAccountRowFields googleRow(const GoogleConnection &connection, const Translator &texts);

EmailSectionFacts emailSection(const QList<EmailAccount> &accounts,
                               const std::optional<M365Connection> &m365);
CalendarSectionFacts calendarSection(int caldavAccounts, bool m365, int googleConnections);

// Whether the source's events count as busy time: "m365", "google", any other kind a CalDAV
// account (the last one with the id). True when the source or its flag is unknown.
bool availabilityOf(const QString &kind, const QString &accountId,
                    const std::optional<M365Connection> &m365,
                    const std::optional<GoogleConnection> &google,
                    const QList<CalendarAccount> &calendars);

} // namespace settings_account_rows
