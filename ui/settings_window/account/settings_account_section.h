#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class ExportStore;
class FileDialogs;
class GuestAccountCalls;
class GuestAccountSettingsCard;
class QAction;
class QLabel;
class QLineEdit;
class SettingsAccountAvatar;
class SettingsAccountButton;
class SettingsAccountCalls;
class SettingsAccountCard;
class SettingsAccountController;
class SettingsAccountMessageBox;
class SessionStore;
class SettingsExportCard;
class SettingsStore;
class StateMessages;
class WorkspacesStore;

// The settings window's account section: profile and picture, account details with signing out,
// the password, the export, and deleting the account. A guest sees only the card that leads to
// an account. It keeps only view state; the fields are filled once and keep what the user types.
class SettingsAccountSection : public QWidget
{
    Q_OBJECT

public:
    // The profile, where a failed sign-out is noted, and what the export reads.
    struct Stores
    {
        SessionStore &session;
        StateMessages &messages;
        WorkspacesStore &workspaces;
        ExportStore &exporter;
    };
    struct Inputs
    {
        // The account operations, signing out and the guest question (StateAccountCalls);
        // shared with the deletion dialog, which may outlive the section.
        std::shared_ptr<SettingsAccountCalls> calls;
        // Turning a guest into an account; none: a guest sees nothing.
        GuestAccountCalls *guestAccount = nullptr;
        // The picture picker and the export's save dialog; none: the program's shared ones.
        FileDialogs *files = nullptr;
        // To the sign-in screen.
        std::function<void()> goToAuth;
    };

    SettingsAccountSection(Stores stores, Inputs inputs, QWidget *parent = nullptr);
    ~SettingsAccountSection() override;

    SettingsAccountController &controller() const { return *_controller; }
    SettingsAccountCalls &calls() const { return *_inputs.calls; }
    QWidget *accountColumn() const { return _account; }
    GuestAccountSettingsCard *guestCard() const { return _guestCard; }
    SettingsAccountAvatar *avatar() const { return _avatar; }
    QLabel *shownName() const { return _name; }
    QLabel *shownEmail() const { return _email; }
    SettingsAccountButton *uploadButton() const { return _upload; }
    SettingsAccountButton *removeButton() const { return _remove; }
    QLineEdit *nameField() const { return _nameField; }
    QLineEdit *emailField() const { return _emailField; }
    QLineEdit *newPasswordField() const { return _newPasswordField; }
    QLineEdit *confirmPasswordField() const { return _confirmPasswordField; }
    QAction *newPasswordEye() const { return _newEye; }
    QAction *confirmPasswordEye() const { return _confirmEye; }
    SettingsAccountMessageBox *accountMessage() const { return _accountMessage; }
    SettingsAccountMessageBox *passwordMessage() const { return _passwordMessage; }
    SettingsAccountButton *saveButton() const { return _save; }
    SettingsAccountButton *signOutButton() const { return _signOut; }
    SettingsAccountButton *updatePasswordButton() const { return _updatePassword; }
    SettingsAccountButton *resetButton() const { return _reset; }
    SettingsExportCard *exportCard() const { return _export; }
    SettingsAccountButton *deleteButton() const { return _delete; }

    // Opens the deletion dialog; a deletion that went through leads to the sign-in screen.
    void confirmDeleteAccount();

private:
    QWidget *_buildProfile();
    QWidget *_buildDetails();
    QWidget *_buildPassword();
    QWidget *_buildDanger();
    QLabel *_fieldLabel(const QString &key);
    QLineEdit *_field(bool password);
    void _refresh();

    SessionStore &_session;
    Inputs _inputs;
    SettingsAccountController *_controller;
    QList<SettingsAccountCard *> _cards;
    // Labels over the fields, with their catalogue keys.
    QList<QPair<QLabel *, QString>> _fieldLabels;
    QWidget *_account;
    GuestAccountSettingsCard *_guestCard = nullptr;
    SettingsAccountAvatar *_avatar = nullptr;
    QLabel *_name = nullptr;
    QLabel *_email = nullptr;
    SettingsAccountButton *_upload = nullptr;
    SettingsAccountButton *_remove = nullptr;
    QLineEdit *_nameField = nullptr;
    QLineEdit *_emailField = nullptr;
    QLineEdit *_newPasswordField = nullptr;
    QLineEdit *_confirmPasswordField = nullptr;
    QAction *_newEye = nullptr;
    QAction *_confirmEye = nullptr;
    SettingsAccountMessageBox *_accountMessage = nullptr;
    SettingsAccountMessageBox *_passwordMessage = nullptr;
    SettingsAccountButton *_save = nullptr;
    SettingsAccountButton *_signOut = nullptr;
    QLabel *_passwordHint = nullptr;
    SettingsAccountButton *_updatePassword = nullptr;
    SettingsAccountButton *_reset = nullptr;
    SettingsExportCard *_export = nullptr;
    QLabel *_dangerTitle = nullptr;
    QLabel *_dangerText = nullptr;
    SettingsAccountButton *_delete = nullptr;
};
