/*
 * Runs the account operations and keeps the state that the section displays. An operation checks
 * its input, raises a busy flag, clears its message slot and emits changed(), then waits for the
 * backend call; afterwards it lowers the flag, fills the slot and emits changed() again. Details
 * and avatar share the account slot, password change and reset mail share the password slot, so a
 * later result replaces an earlier one. Signing out is different: it touches neither flags nor
 * messages and ends by leading to the sign-in screen. Session, messages, calls and dialogs are
 * held by reference and must outlive the controller.
 */
#include "settings_window/account/settings_account_controller.h"

#include "app_translations.h"
#include "auth/auth_error_utils.h"
#include "files/file_dialogs.h"
#include "files/local_files.h"
#include "look/kit_look_provider.h"
#include "look/ui_log.h"
#include "messages/state_messages.h"
#include "rules/avatar_image.h"
#include "rules/file_utils.h"
#include "services/supabase_service.h"
#include "session/session_store.h"
#include "settings_window/account/settings_account_calls.h"
#include "translator.h"

#include <QFile>
#include <QPointer>

namespace {

// The outcome of reading a picked file. At most one of refusal and readError is set, and the bytes
// may be sent only when both are empty: a file refused for its type still carries its bytes.
struct SettingsAccountPicture
{
    QByteArray bytes;
    QString refusal; // the catalogue key of a refused file; empty when it may go
    // A finished sentence with the path and the system's reason, unlike refusal, which still has
    // to be looked up.
    QString readError;
};

// Reads at most one byte past the limit: a larger file is refused without being read whole.
SettingsAccountPicture readSettingsAccountPicture(const QString &path)
{
    SettingsAccountPicture picture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        picture.readError = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return picture;
    }
    // Decides by the reported size first, so a file known to be too large is not read at all.
    if (file.size() > avatar_image::maxBytes) {
        picture.refusal = QStringLiteral("file_too_large");
        return picture;
    }
    // The size can be out of date by the time of the read, for instance when the file is still
    // growing. The one extra byte reveals that: getting maxBytes + 1 bytes means the file is over
    // the limit, while exactly maxBytes is still accepted.
    picture.bytes = file.read(avatar_image::maxBytes + 1);
    if (picture.bytes.size() > avatar_image::maxBytes)
        picture.refusal = QStringLiteral("file_too_large");
    else if (!avatar_image::detectAvatarType(picture.bytes.left(avatar_image::headBytes)))
        picture.refusal = QStringLiteral("note_image_type_not_allowed");
    return picture;
}

} // namespace

// The two profile fields are copied from the session once, here. Later session changes do not
// reach them by themselves, so what the user is typing is not overwritten.
SettingsAccountController::SettingsAccountController(SessionStore &session, StateMessages &messages,
                                                     SettingsAccountCalls &calls,
                                                     FileDialogs &files,
                                                     std::function<void()> goToAuth,
                                                     QObject *parent)
    : QObject(parent)
    , _session(session)
    , _messages(messages)
    , _calls(calls)
    , _files(files)
    , _goToAuth(std::move(goToAuth))
    , _nameField(session.displayName())
    , _emailField(session.userEmail())
{
    // Opened again before the link was followed: still say where the confirmation went.
    if (!session.pendingEmail().isEmpty())
        _setAccountMessage(
            _emailChangeText(QStringLiteral("settings_account_email_change_pending")), false);
}

QString SettingsAccountController::_emailChangeText(const QString &key) const
{
    return kit_look::current().text(key, {{QStringLiteral("email"), _session.pendingEmail()},
                                          {QStringLiteral("current"), _session.userEmail()}});
}

bool SettingsAccountController::isGuest() const
{
    return _calls.isGuestSession();
}

// Looks up a text in the current look's language at the time of the call. With an empty name no
// placeholder is filled; otherwise value replaces the placeholder called name.
QString SettingsAccountController::_t(const QString &key, const QString &name,
                                      const QString &value) const
{
    AppTranslations::Args args;
    if (!name.isEmpty())
        args.append({name, value});
    return kit_look::current().text(key, args);
}

QString SettingsAccountController::shownName() const
{
    const QString &name = _session.displayName();
    return name.isEmpty() ? _t(QStringLiteral("settings_account_name_set")) : name;
}

QString SettingsAccountController::shownEmail() const
{
    const QString email = _session.userEmail();
    return email.isEmpty() ? _t(QStringLiteral("settings_account_email")) : email;
}

// An address that is present but empty counts as no avatar, the same as an absent one.
bool SettingsAccountController::hasAvatar() const
{
    const std::optional<QString> &url = _session.avatarUrl();
    return url && !url->isEmpty();
}

// An empty name with an address starting with "z" gives "Z"; both empty gives "U".
QString SettingsAccountController::initialOf(const QString &displayName, const QString &email)
{
    const QString &from = !displayName.isEmpty() ? displayName : email;
    return from.isEmpty() ? QStringLiteral("U") : from.left(1).toUpper();
}

QString SettingsAccountController::initial() const
{
    return initialOf(_session.displayName(), _session.userEmail());
}

// The two picture codes are tested first because the general auth wording would otherwise handle
// them. Only the size text has a {limit} to fill.
QString SettingsAccountController::errorText(const BackendFailure &failure) const
{
    const Translator texts = kit_look::current().translator();
    // The picture checks have their own words, with the limit where it matters.
    if (failure.code == QLatin1String(SupabaseService::avatarTypeNotAllowed))
        return texts(QStringLiteral("note_image_type_not_allowed"));
    if (failure.code == QLatin1String(SupabaseService::avatarTooLarge))
        return texts(
            QStringLiteral("file_too_large"),
            {{QStringLiteral("limit"), file_utils::formatFileSize(avatar_image::maxBytes)}});
    return auth_error_utils::authErrorMessage(failure, texts);
}

// The field setters store the text as typed and do not emit changed(), so typing causes no
// refresh. Trimming waits until an operation uses the value.
void SettingsAccountController::setName(const QString &text)
{
    _nameField = text;
}

void SettingsAccountController::setEmail(const QString &text)
{
    _emailField = text;
}

void SettingsAccountController::setNewPassword(const QString &text)
{
    _newPasswordField = text;
}

void SettingsAccountController::setConfirmPassword(const QString &text)
{
    _confirmPasswordField = text;
}

void SettingsAccountController::toggleShowNewPassword()
{
    _showNewPassword = !_showNewPassword;
    emit changed();
}

void SettingsAccountController::toggleShowConfirmPassword()
{
    _showConfirmPassword = !_showConfirmPassword;
    emit changed();
}

// Sets the text and its error flag together and leaves changed() to the caller, which emits once
// after the busy flag is updated too. Listeners therefore do not see a result beside a flag that
// is still raised.
void SettingsAccountController::_setAccountMessage(const std::optional<QString> &text, bool error)
{
    _accountMessage = text;
    _accountHasError = error;
}

void SettingsAccountController::_setPasswordMessage(const std::optional<QString> &text, bool error)
{
    _passwordMessage = text;
    _passwordHasError = error;
}

// Saves name and address in one call. An empty address is refused before anything is sent, while
// an empty name is allowed and passed on.
QCoro::Task<> SettingsAccountController::saveAccountChanges()
{
    const QString name = _nameField.trimmed();
    const QString email = _emailField.trimmed();
    if (email.isEmpty()) {
        _setAccountMessage(_t(QStringLiteral("settings_account_email_address_cannot_empty")), true);
        emit changed();
        co_return;
    }
    _isSavingDetails = true;
    _accountMessage.reset();
    emit changed();
    std::optional<QString> changedAddress;
    // Stays empty when the trimmed address equals the session's, which tells updateProfile to
    // change only the name.
    if (email != _session.userEmail())
        changedAddress = email;
    // Taken before the wait, because the controller may be destroyed during it. Until this pointer
    // has been checked, no member may be touched after the co_await.
    QPointer<SettingsAccountController> self(this);
    const Result<void> saved = co_await _calls.updateProfile(changedAddress, name);
    if (!self)
        co_return;
    _isSavingDetails = false;
    // A pending address equal to the one just sent means that the change waits for confirmation.
    // Testing changedAddress first guards the dereference and keeps a save of the name alone on
    // the plain success text, even if an older address change is still pending. A failed save
    // leaves both fields as typed, ready for another try.
    if (saved && changedAddress && _session.pendingEmail() == *changedAddress) {
        // Nothing changed yet: the field shows the address that still counts, the message
        // where the link went.
        _emailField = _session.userEmail();
        _setAccountMessage(_emailChangeText(QStringLiteral("settings_account_email_change_sent")),
                           false);
    } else if (saved)
        _setAccountMessage(
            _t(QStringLiteral("settings_account_account_details_saved_successfully")), false);
    else
        _setAccountMessage(_t(QStringLiteral("settings_account_error_error_saving_changes"),
                              QStringLiteral("error"), errorText(saved.error())),
                           true);
    emit changed();
}

QCoro::Task<> SettingsAccountController::updatePassword()
{
    // Both entries are trimmed before they are checked, and the trimmed text is what gets sent, so
    // spaces at either end do not count towards the length or the comparison.
    const QString password = _newPasswordField.trimmed();
    const QString repeated = _confirmPasswordField.trimmed();
    std::optional<QString> problem;
    // The first failed check decides the message: "abc" repeated as "abd" is reported as too
    // short, not as a mismatch. With a minimum of 6, five characters are refused and six pass.
    if (password.isEmpty())
        problem = QStringLiteral("settings_account_enter_new_password");
    else if (password.size() < minPasswordLength)
        problem = QStringLiteral("settings_account_new_password_must_at");
    else if (password != repeated)
        problem = QStringLiteral("settings_account_passwords_match");
    if (problem) {
        _setPasswordMessage(_t(*problem), true);
        emit changed();
        co_return;
    }
    _isUpdatingPassword = true;
    _passwordMessage.reset();
    emit changed();
    QPointer<SettingsAccountController> self(this);
    const Result<void> updated = co_await _calls.updatePassword(password);
    if (!self)
        co_return;
    _isUpdatingPassword = false;
    // Only success empties the fields; after a failure the user can send the same entry again.
    if (updated) {
        _newPasswordField.clear();
        _confirmPasswordField.clear();
        _setPasswordMessage(_t(QStringLiteral("settings_account_password_successfully_updated")),
                            false);
    } else {
        _setPasswordMessage(_t(QStringLiteral("settings_account_error_error_updating_password"),
                               QStringLiteral("error"), errorText(updated.error())),
                            true);
    }
    emit changed();
}

QCoro::Task<> SettingsAccountController::sendPasswordResetEmail()
{
    // The account's own address; a typed one only when the account has none.
    QString address = _session.userEmail();
    if (address.isEmpty())
        address = _emailField.trimmed();
    if (address.isEmpty()) {
        _setPasswordMessage(_t(QStringLiteral("settings_account_email_address_registered")), true);
        emit changed();
        co_return;
    }
    _isSendingReset = true;
    _passwordMessage.reset();
    emit changed();
    QPointer<SettingsAccountController> self(this);
    // The address is a local copy, so the success message names where the mail went even if the
    // field or the session changes during the wait.
    const Result<void> sent = co_await _calls.sendPasswordResetEmail(address);
    if (!self)
        co_return;
    _isSendingReset = false;
    if (sent)
        _setPasswordMessage(_t(QStringLiteral("settings_account_password_reset_link_sent"),
                               QStringLiteral("email"), address),
                            false);
    else
        _setPasswordMessage(_t(QStringLiteral("settings_account_error_error_sending_reset_email"),
                               QStringLiteral("error"), errorText(sent.error())),
                            true);
    emit changed();
}

QCoro::Task<> SettingsAccountController::pickAndUploadAvatar()
{
    // An upload and a removal share this flag, so neither starts while the other runs.
    if (_isUploadingAvatar)
        co_return;
    QPointer<SettingsAccountController> self(this);
    // The filter goes by file extension only; the content itself is checked after the pick.
    const std::optional<FileDialogs::TypeGroup> images = FileDialogs::TypeGroup{
        QString(),
        {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
         QStringLiteral("webp"), QStringLiteral("gif")}};
    // The flag is still down while the dialog is open, so another avatar operation can start
    // meanwhile. That is why it is tested again after this wait.
    const std::optional<FileDialogs::OpenedFile> picked = co_await _files.openFile(images);
    // Nothing picked: nothing changes, not even the message.
    if (!self || !picked || _isUploadingAvatar)
        co_return;
    _isUploadingAvatar = true;
    _accountMessage.reset();
    emit changed();

    const SettingsAccountPicture picture = readSettingsAccountPicture(picked->path);
    std::optional<QString> failure;
    if (!picture.refusal.isEmpty()) {
        // Only the size refusal has a {limit} placeholder; the type refusal is looked up without
        // arguments.
        failure = picture.refusal == QLatin1String("file_too_large")
                      ? _t(picture.refusal, QStringLiteral("limit"),
                           file_utils::formatFileSize(avatar_image::maxBytes))
                      : _t(picture.refusal);
    } else if (!picture.readError.isEmpty()) {
        failure = errorText(BackendFailure::local(picture.readError));
    } else {
        QString fileName = local_files::nameOf(picked->path);
        if (fileName.isEmpty())
            fileName = QStringLiteral("avatar.jpg");
        const QString contentType =
            picked->mimeType.isEmpty() ? QStringLiteral("image/jpeg") : picked->mimeType;
        const Result<void> uploaded =
            co_await _calls.uploadAvatarImage(picture.bytes, fileName, contentType);
        // Checked inside this branch because only here has the coroutine waited since the last
        // check; the refusal and read error paths run straight through.
        if (!self)
            co_return;
        if (!uploaded)
            failure = errorText(uploaded.error());
    }
    // All three outcomes meet here, so a refused or unreadable file lowers the flag just as a
    // finished upload does.
    _isUploadingAvatar = false;
    // The specific reason is placed inside the general upload sentence as {error}. Success leaves
    // the slot empty instead of showing a text.
    if (failure)
        _setAccountMessage(_t(QStringLiteral("settings_account_error_error_uploading_avatar"),
                              QStringLiteral("error"), *failure),
                           true);
    else
        _setAccountMessage(std::nullopt, false);
    emit changed();
}

QCoro::Task<> SettingsAccountController::removeAvatar()
{
    if (_isUploadingAvatar)
        co_return;
    // Raised before the call, so a second click or a pick during the wait returns at the check
    // above.
    _isUploadingAvatar = true;
    _accountMessage.reset();
    emit changed();
    QPointer<SettingsAccountController> self(this);
    const Result<void> removed = co_await _calls.removeAvatarImage();
    if (!self)
        co_return;
    _isUploadingAvatar = false;
    if (removed)
        _setAccountMessage(std::nullopt, false);
    else
        _setAccountMessage(_t(QStringLiteral("settings_account_error_error_removing_avatar"),
                              QStringLiteral("error"), errorText(removed.error())),
                           true);
    emit changed();
}

QCoro::Task<> SettingsAccountController::signOut()
{
    QPointer<SettingsAccountController> self(this);
    // Bound before the wait, since the failure is reported even if the controller is gone by then
    // and its members can no longer be reached.
    StateMessages &messages = _messages;
    const Result<void> done = co_await _calls.signOut();
    // The local session has ended either way; a backend that was not told is only logged.
    if (!done)
        messages.reportError(lcUi(), QStringLiteral("signOut"), done.error().text);
    // Navigation needs the controller, as the callback is its member. It comes last, and nothing
    // of the controller is used after it.
    if (self && _goToAuth)
        _goToAuth();
}

// Goes straight to the callback without calling signOut; an empty callback makes it do nothing.
void SettingsAccountController::accountDeleted()
{
    if (_goToAuth)
        _goToAuth();
}
