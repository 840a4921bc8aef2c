#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class FileDialogs;
class SessionStore;
class SettingsAccountCalls;
class StateMessages;
struct BackendFailure;

// The account section without its widgets: the two profile fields, the two password fields, the
// busy flags and the two message slots, and the operations behind the section's buttons. Every
// operation checks after each wait that the controller still exists; the one step that happens
// regardless is emptying the password fields after a successful change.
class SettingsAccountController : public QObject
{
    Q_OBJECT

public:
    static constexpr int minPasswordLength = 6;

    // `goToAuth` leads to the sign-in screen.
    SettingsAccountController(SessionStore &session, StateMessages &messages,
                              SettingsAccountCalls &calls, FileDialogs &files,
                              std::function<void()> goToAuth, QObject *parent = nullptr);

    // --- What the section shows ----------------------------------------------------------------
    bool isGuest() const;
    const QString &name() const { return _nameField; }
    const QString &email() const { return _emailField; }
    const QString &newPassword() const { return _newPasswordField; }
    const QString &confirmPassword() const { return _confirmPasswordField; }
    bool isSavingDetails() const { return _isSavingDetails; }
    bool isUpdatingPassword() const { return _isUpdatingPassword; }
    bool isSendingReset() const { return _isSendingReset; }
    bool isUploadingAvatar() const { return _isUploadingAvatar; }
    const std::optional<QString> &accountMessage() const { return _accountMessage; }
    bool accountHasError() const { return _accountHasError; }
    const std::optional<QString> &passwordMessage() const { return _passwordMessage; }
    bool passwordHasError() const { return _passwordHasError; }
    bool showNewPassword() const { return _showNewPassword; }
    bool showConfirmPassword() const { return _showConfirmPassword; }

    // The name beside the avatar ("No name set" when empty), the address under it.
    QString shownName() const;
    QString shownEmail() const;
    bool hasAvatar() const;
    // The initial of the display name, else of the address, else "U"; upper-cased.
    static QString initialOf(const QString &displayName, const QString &email);
    QString initial() const;

    // --- What the user does ------------------------------------------------------------------
    void setName(const QString &text);
    void setEmail(const QString &text);
    void setNewPassword(const QString &text);
    void setConfirmPassword(const QString &text);
    void toggleShowNewPassword();
    void toggleShowConfirmPassword();

    QCoro::Task<> saveAccountChanges();
    QCoro::Task<> updatePassword();
    QCoro::Task<> sendPasswordResetEmail();
    QCoro::Task<> pickAndUploadAvatar();
    QCoro::Task<> removeAvatar();
    QCoro::Task<> signOut();
    // After a deletion the dialog closed with true: to the sign-in screen.
    void accountDeleted();

    // The sentence a failure of the account calls shows in the current language.
    QString errorText(const BackendFailure &failure) const;

signals:
    void changed();

private:
    // A text about the address change that waits: {email} the new address, {current} the one
    // that counts until the link is followed.
    QString _emailChangeText(const QString &key) const;
    QString _t(const QString &key, const QString &name = {}, const QString &value = {}) const;
    void _setAccountMessage(const std::optional<QString> &text, bool error);
    void _setPasswordMessage(const std::optional<QString> &text, bool error);

    SessionStore &_session;
    StateMessages &_messages;
    SettingsAccountCalls &_calls;
    FileDialogs &_files;
    std::function<void()> _goToAuth;

    QString _nameField;
    QString _emailField;
    QString _newPasswordField;
    QString _confirmPasswordField;
    bool _isSavingDetails = false;
    bool _isUpdatingPassword = false;
    bool _isSendingReset = false;
    bool _isUploadingAvatar = false;
    std::optional<QString> _accountMessage;
    bool _accountHasError = false;
    std::optional<QString> _passwordMessage;
    bool _passwordHasError = false;
    bool _showNewPassword = false;
    bool _showConfirmPassword = false;
};
