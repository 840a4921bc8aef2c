#pragma once

#include "records/calendar_account.h"

#include "settings_window/mail/account_sources_section.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class FloatingWindowFrame;
class QPushButton;
class SettingsAccountRow;
class SettingsGoogleAccountRow;
class SettingsTentativeMeetingsCard;

// The calendars page of the settings: connect Microsoft 365, Google accounts and CalDAV
// calendars, and per source its state, workspaces, availability and actions; above them the
// switch for tentative meetings. Account forms open over the settings window; removing and
// disconnecting ask through the prompter first.
class SettingsCalendarsSection : public AccountSourcesSection
{
    Q_OBJECT

public:
    SettingsCalendarsSection(const AccountSectionStores &stores, Prompter &prompter,
                             QWidget *parent = nullptr);

    QPushButton *m365Button() const { return _m365; }
    QPushButton *googleButton() const { return _google; }
    QPushButton *caldavButton() const { return _caldav; }
    SettingsTentativeMeetingsCard *tentativeCard() const { return _tentative; }
    // The rows in the order shown: Microsoft 365, the Google rows, the CalDAV rows.
    QList<SettingsAccountRow *> rows() const;
    QList<SettingsGoogleAccountRow *> googleRows() const;

    // Ask first; only a confirmed question acts.
    QCoro::Task<> confirmDisconnectM365();

private:
    // The CalDAV form over the context's window: a new account without one, else the account
    // edited (a password left empty keeps the stored one).
    static FloatingWindowFrame *_handleOpenCalendarModal(QWidget *context, AccountsStore &accounts,
                                                         StateMessages &messages,
                                                         std::optional<CalendarAccount> account);

    void refresh() override;
    void _addM365Row();
    void _addCaldavRow(qsizetype index);

    SettingsTentativeMeetingsCard *_tentative;
    QPushButton *_m365;
    QPushButton *_google;
    QPushButton *_caldav;
};
