#pragma once

#include <QWidget>

#include <functional>

class AccountFormNotice;
class AccountPasswordField;
class AppState;
class UiBusySpinner;
class CalendarAccountFormController;
class QLabel;
class QLineEdit;
class QPushButton;
class UiSwatchRow;

// The CalDAV account form: the iCloud hint, name, server address, user name and password, the
// stored-safely note, badge colour, test result and the test, cancel and save buttons. Paints
// its controller; owns it.
class CalendarAccountForm : public QWidget
{
    Q_OBJECT

public:
    CalendarAccountForm(AppState &state, CalendarAccountFormController *controller,
                        std::function<void()> onCancel, QWidget *parent = nullptr);

    CalendarAccountFormController &controller() const { return *_controller; }
    AccountFormNotice *hint() const { return _hint; }
    AccountFormNotice *result() const { return _result; }

private:
    void _refresh();
    void _applyLook();

    AppState &_state;
    CalendarAccountFormController *_controller;
    std::function<void()> _onCancel;
    AccountFormNotice *_hint;
    QLabel *_nameLabel;
    QLineEdit *_name;
    QLabel *_serverLabel;
    QLineEdit *_server;
    QLabel *_usernameLabel;
    QLineEdit *_username;
    QLabel *_passwordLabel;
    AccountPasswordField *_password;
    AccountFormNotice *_safety;
    QLabel *_colourLabel;
    UiSwatchRow *_swatches;
    AccountFormNotice *_result;
    QPushButton *_test;
    UiBusySpinner *_testSpinner;
    QPushButton *_cancel;
    QPushButton *_save;
    UiBusySpinner *_saveSpinner;
};
