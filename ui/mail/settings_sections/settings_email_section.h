#pragma once

#include "records/email_account.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppState;
class FloatingWindowFrame;
class IntegrationIntroCard;
class IntegrationSourcesCard;
class Prompter;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsAccountRow;
class SettingsM365MailCard;

// The e-mail page of the settings: connect Microsoft 365 and IMAP mailboxes, and per mailbox
// its state, workspaces and actions. The account form opens over the settings window; removing
// asks through the prompter first.
class SettingsEmailSection : public QWidget
{
    Q_OBJECT

public:
    SettingsEmailSection(AppState &state, Prompter &prompter, QWidget *parent = nullptr);

    // The mail account form over the context's window: a new account without one, else the
    // account edited (a password left empty keeps the stored one).
    static FloatingWindowFrame *_handleOpenEmailModal(QWidget *context, AppState &state,
                                                      std::optional<EmailAccount> account);

    QPushButton *syncAllButton() const;
    QLabel *countLabel() const;
    QPushButton *m365Button() const { return _m365; }
    QPushButton *imapButton() const { return _imap; }
    QWidget *emptyState() const;
    SettingsM365MailCard *m365Card() const { return _m365Card; }
    // The mail accounts' rows, in list order.
    QList<SettingsAccountRow *> rows() const;

    // Asks first; only a confirmed question of an account with an id removes it.
    QCoro::Task<> confirmRemoveEmail(EmailAccount account);

private:
    void _refresh();
    void _addEmailRow(qsizetype index);

    AppState &_state;
    Prompter &_prompter;
    IntegrationIntroCard *_intro;
    QPushButton *_m365;
    QPushButton *_imap;
    SettingsM365MailCard *_m365Card;
    IntegrationSourcesCard *_accounts;
};
