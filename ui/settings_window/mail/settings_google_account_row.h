#pragma once

#include "settings_window/mail/account_section_stores.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class IntegrationIconButton;
class Prompter;
class QPushButton;
class SettingsAccountRow;

// One Google connection in the calendar settings: its row with the workspace chips, the
// availability switch and the calendar choice, sync (or "Reconnect" when the grant was lost) and
// disconnect. Shows nothing when the connection is not held.
class SettingsGoogleAccountRow : public QWidget
{
    Q_OBJECT

public:
    SettingsGoogleAccountRow(const AccountSectionStores &stores, Prompter &prompter,
                             QString connectionId, QWidget *parent = nullptr);

    const QString &connectionId() const { return _connectionId; }
    // Null while the connection is not held.
    SettingsAccountRow *row() const { return _row; }
    IntegrationIconButton *syncButton() const { return _sync; }
    QPushButton *reconnectButton() const { return _reconnect; }
    IntegrationIconButton *disconnectButton() const { return _disconnect; }
    QPushButton *chooseCalendarsButton() const { return _choose; }

    // Asks first; only a confirmed question disconnects.
    QCoro::Task<> confirmDisconnect();

private:
    void _refresh();

    AccountSectionStores _stores;
    Prompter &_prompter;
    QString _connectionId;
    SettingsAccountRow *_row = nullptr;
    IntegrationIconButton *_sync = nullptr;
    QPushButton *_reconnect = nullptr;
    IntegrationIconButton *_disconnect = nullptr;
    QPushButton *_choose = nullptr;
};
