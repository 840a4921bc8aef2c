#pragma once

#include "admin/admin_user.h"
#include "console/admin_account_dialog.h"
#include "translator.h"

class AdminConsoleCalls;

// Asks before an account or a demo guest is deleted, and deletes it. A refusal stays in the
// banner; the dialog may be tried again.
class AdminDeleteUserDialog : public AdminAccountDialog
{
    Q_OBJECT

public:
    // calls must outlive the dialog's request.
    AdminDeleteUserDialog(const AdminUser &user, AdminConsoleCalls &calls,
                          QWidget *parent = nullptr);

    // The question: the account's e-mail, or the guest's name.
    static QString messageFor(const AdminUser &user, const Translator &texts);

    const AdminUser &user() const { return _user; }
    QLabel *message() const { return _message; }

protected:
    QCoro::Task<Result<void>> _request() override;
    void _texts() override;

private:
    AdminUser _user;
    AdminConsoleCalls &_calls;
    QLabel *_message;
};
