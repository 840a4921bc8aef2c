#pragma once

#include "mail/accounts/account_form.h"

class CalendarAccountFormController;

// The CalDAV account form: the iCloud hint, name, server address, user name and password, the
// stored-safely note, badge colour, test result and the test, cancel and save buttons.
class CalendarAccountForm : public AccountForm
{
    Q_OBJECT

public:
    CalendarAccountForm(CalendarAccountFormController *controller, std::function<void()> onCancel,
                        QWidget *parent = nullptr);

    CalendarAccountFormController &controller() const { return *_controller; }

private:
    void refreshFields(const KitLook &look) override;

    CalendarAccountFormController *_controller;
    QLabel *_serverLabel;
    QLineEdit *_server;
    QLabel *_usernameLabel;
    QLineEdit *_username;
    AccountFormNotice *_safety;
};
