#pragma once

#include "console/admin_account_dialog.h"

class AdminConsoleCalls;
class QAction;
class QLineEdit;

// Creates an account with an e-mail address and a password. Both are trimmed; the form of the
// address is the server's to judge. A refusal stays in the banner and the fields keep their text.
class AdminCreateUserDialog : public AdminAccountDialog
{
    Q_OBJECT

public:
    // The backend's sign-up rule, as in the account settings: a shorter one would only come
    // back refused.
    static constexpr int minPasswordLength = 6;

    // calls must outlive the dialog's request.
    explicit AdminCreateUserDialog(AdminConsoleCalls &calls, QWidget *parent = nullptr);

    // The message key of what keeps the fields from being sent, or "" when they may go.
    static QString problemKey(const QString &email, const QString &password);

    QLineEdit *emailField() const { return _email; }
    QLineEdit *passwordField() const { return _password; }
    QAction *eyeButton() const { return _eye; }
    bool passwordHidden() const { return _hidden; }

protected:
    QString _problemKey() const override;
    QCoro::Task<Result<void>> _request() override;
    void _texts() override;
    void showEvent(QShowEvent *event) override;

private:
    AdminConsoleCalls &_calls;
    QWidget *_emailGroup;
    QLabel *_emailLabel;
    QLineEdit *_email;
    QWidget *_passwordGroup;
    QLabel *_passwordLabel;
    QLineEdit *_password;
    QAction *_eye;
    bool _hidden = true;
};
