#pragma once

#include "mail/accounts/account_form.h"

class EmailAccountFormController;

// The mail account form: setup hint, name and address, server and port, user name and
// password, badge colour, test result and the test, cancel and save buttons.
class EmailAccountForm : public AccountForm
{
    Q_OBJECT

public:
    EmailAccountForm(EmailAccountFormController *controller, std::function<void()> onCancel,
                     QWidget *parent = nullptr);

    EmailAccountFormController &controller() const { return *_controller; }

private:
    void refreshFields(const KitLook &look) override;

    EmailAccountFormController *_controller;
    QLabel *_addressLabel;
    QLineEdit *_address;
    QLabel *_hostLabel;
    QLineEdit *_host;
    QLabel *_portLabel;
    QLineEdit *_port;
    QLabel *_usernameLabel;
    QLineEdit *_username;
};
