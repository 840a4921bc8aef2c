#pragma once

#include <QWidget>

class AccountsStore;
class WorkspacesStore;
class IntegrationIconButton;
class QPushButton;
class SettingsAccountRow;

// The Microsoft 365 mailbox in the e-mail settings: its row with the inbox chips and the fetch
// button, or, for a connection made before mail access existed, a hint and "Reconnect". Nothing
// without a connection.
class SettingsM365MailCard : public QWidget
{
    Q_OBJECT

public:
    SettingsM365MailCard(AccountsStore &accounts, WorkspacesStore &workspaces,
                         QWidget *parent = nullptr);

    // Null without a connection.
    SettingsAccountRow *row() const { return _row; }
    IntegrationIconButton *fetchButton() const { return _fetch; }
    QPushButton *reconnectButton() const { return _reconnect; }

private:
    void _refresh();
    void _rebuild(const QString &connectionId, bool mailScope);

    AccountsStore &_accounts;
    WorkspacesStore &_workspaces;
    SettingsAccountRow *_row = nullptr;
    IntegrationIconButton *_fetch = nullptr;
    QPushButton *_reconnect = nullptr;
    // What the row was made for: its footer and actions depend on it.
    QString _builtFor;
};
