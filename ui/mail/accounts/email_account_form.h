#pragma once

#include <QWidget>

#include <functional>

class AccountFormNotice;
class AccountPasswordField;
class AppState;
class UiBusySpinner;
class EmailAccountFormController;
class QLabel;
class QLineEdit;
class QPushButton;
class UiSwatchRow;

// The mail account form: setup hint, name and address, server and port, user name and
// password, badge colour, test result and the test, cancel and save buttons. Paints its
// controller; owns it.
class EmailAccountForm : public QWidget
{
    Q_OBJECT

public:
    EmailAccountForm(AppState &state, EmailAccountFormController *controller,
                     std::function<void()> onCancel, QWidget *parent = nullptr);

    EmailAccountFormController &controller() const { return *_controller; }
    AccountFormNotice *hint() const { return _hint; }
    AccountFormNotice *result() const { return _result; }

private:
    void _refresh();
    void _applyLook();

    AppState &_state;
    EmailAccountFormController *_controller;
    std::function<void()> _onCancel;
    AccountFormNotice *_hint;
    QLabel *_nameLabel;
    QLineEdit *_name;
    QLabel *_addressLabel;
    QLineEdit *_address;
    QLabel *_hostLabel;
    QLineEdit *_host;
    QLabel *_portLabel;
    QLineEdit *_port;
    QLabel *_usernameLabel;
    QLineEdit *_username;
    QLabel *_passwordLabel;
    AccountPasswordField *_password;
    QLabel *_colourLabel;
    UiSwatchRow *_swatches;
    AccountFormNotice *_result;
    QPushButton *_test;
    UiBusySpinner *_testSpinner;
    QPushButton *_cancel;
    QPushButton *_save;
    UiBusySpinner *_saveSpinner;
};
