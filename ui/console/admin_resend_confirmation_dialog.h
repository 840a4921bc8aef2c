#pragma once

#include "admin/admin_user.h"
#include "console/admin_account_dialog.h"

class IconView;

// Asks whether the confirmation mail of an unconfirmed account goes out again; it sends
// nothing itself (the console does on true).
class AdminResendConfirmationDialog : public AdminAccountDialog
{
    Q_OBJECT

public:
    explicit AdminResendConfirmationDialog(const AdminUser &user, QWidget *parent = nullptr);

    QLabel *message() const { return _message; }

protected:
    void _primaryPressed() override { _finish(true); }
    void _texts() override;

private:
    AdminUser _user;
    QLabel *_message;
    IconView *_icon;
};
