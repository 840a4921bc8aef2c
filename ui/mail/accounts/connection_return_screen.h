#pragma once

#include "mail/accounts/connection_return_controller.h"

#include <QWidget>

class AppRouter;
class AccountsStore;
class StateMessages;
class UiBusySpinner;

// A full-window page with a centred spinner that finishes a returning connection once its first
// frame is drawn and then goes on to the board.
class ConnectionReturnScreen : public QWidget
{
    Q_OBJECT

public:
    ConnectionReturnScreen(AccountsStore &accounts, StateMessages &messages, AppRouter &router,
                           ConnectionReturnController::Provider provider,
                           QWidget *parent = nullptr);
    // For tests and pictures: the screen's work through other calls.
    ConnectionReturnScreen(AppRouter &router, ConnectionReturnController *controller,
                           QWidget *parent = nullptr);

    static ConnectionReturnCalls callsOver(AccountsStore &accounts, StateMessages &messages,
                                           AppRouter &router);

    ConnectionReturnController &controller() const { return *_controller; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppRouter &_router;
    ConnectionReturnController *_controller;
    UiBusySpinner *_spinner;
    bool _started = false;
};

// "/google-connected": loads the connections and syncs the newest, or says why it failed.
class GoogleConnectedScreen : public ConnectionReturnScreen
{
    Q_OBJECT

public:
    GoogleConnectedScreen(AccountsStore &accounts, StateMessages &messages, AppRouter &router,
                          QWidget *parent = nullptr);
};

// "/m365-connected": loads the connection and its mailbox, or says why it failed.
class M365ConnectedScreen : public ConnectionReturnScreen
{
    Q_OBJECT

public:
    M365ConnectedScreen(AccountsStore &accounts, StateMessages &messages, AppRouter &router,
                        QWidget *parent = nullptr);
};
