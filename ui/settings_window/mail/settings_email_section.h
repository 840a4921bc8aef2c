#pragma once

#include "records/email_account.h"

#include "settings_window/mail/account_sources_section.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class FloatingWindowFrame;
class QPushButton;
class SettingsAccountRow;
class SettingsM365MailCard;

// The e-mail page of the settings: connect Microsoft 365 and IMAP mailboxes, and per mailbox
// its state, workspaces and actions. The account form opens over the settings window; removing
// asks through the prompter first.
class SettingsEmailSection : public AccountSourcesSection
{
    Q_OBJECT

public:
    SettingsEmailSection(const AccountSectionStores &stores, Prompter &prompter,
                         QWidget *parent = nullptr);

    QPushButton *m365Button() const { return _m365; }
    QPushButton *imapButton() const { return _imap; }
    SettingsM365MailCard *m365Card() const { return _m365Card; }
    // The mail accounts' rows, in list order.
    QList<SettingsAccountRow *> rows() const;

private:
    // The mail account form over the context's window: a new account without one, else the
    // account edited (a password left empty keeps the stored one).
    static FloatingWindowFrame *_handleOpenEmailModal(QWidget *context, AccountsStore &accounts,
                                                      StateMessages &messages,
                                                      std::optional<EmailAccount> account);

    void refresh() override;
    void _addEmailRow(qsizetype index);

    QPushButton *_m365;
    QPushButton *_imap;
    SettingsM365MailCard *_m365Card;
};
