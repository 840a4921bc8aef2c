#pragma once

#include "console/admin_console_dialog.h"
#include "console/admin_console_dialogs.h"

class AdminConfirmStep;
class AdminVersionEdit;
class IconView;
class QLineEdit;

// Asks to confirm a destructive step and runs it while it stays open: a failure shows in its
// banner, and the step can be tried again or cancelled.
class AdminConfirmDialog : public AdminConsoleDialog
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 440;

    explicit AdminConfirmDialog(AdminConfirmRequest request, QWidget *parent = nullptr);

    AdminConfirmStep &step() const { return *_step; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }
    UiBusySpinner *spinner() const { return _spinner; }

protected:
    void refresh() override;

private:
    AdminConfirmRequest _request;
    AdminConfirmStep *_step;
    IconView *_icon;
    QLabel *_message;
    QPushButton *_cancel;
    QPushButton *_confirm;
    UiBusySpinner *_spinner = nullptr;
};

// Sets the version number every user sees in the account menu.
class AdminVersionDialog : public AdminConsoleDialog
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 440;

    // calls must outlive the dialog.
    AdminVersionDialog(const QString &currentVersion, AdminConsoleCalls &calls,
                       QWidget *parent = nullptr);

    AdminVersionEdit &edit() const { return *_edit; }
    QLineEdit *field() const { return _field; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *saveButton() const { return _save; }
    UiBusySpinner *spinner() const { return _spinner; }

protected:
    void refresh() override;
    void showEvent(QShowEvent *event) override;

private:
    AdminVersionEdit *_edit;
    QLabel *_hint;
    QLineEdit *_field;
    QPushButton *_cancel;
    QPushButton *_save;
    UiBusySpinner *_spinner = nullptr;
};
