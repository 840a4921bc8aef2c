// The signed-in user's profile and account.
#include "session/session_store.h"

#include "session/session_host.h"

#include "client/backend_client.h"
#include "preferences/preferences.h"
#include "services/supabase_service.h"
#include "sync/sync_coordinator.h"

#include <QPointer>

namespace {

// A missing service counts as nobody signed in, so the callers below test one optional instead of
// the pointer and the user.
std::optional<AuthUser> sessionUser(SupabaseService *service)
{
    if (service)
        return service->currentUser();
    return std::nullopt;
}

} // namespace

QString SessionStore::userEmail() const
{
    // The session knows the address the backend confirmed, also one confirmed through its
    // mailed link after the load.
    const std::optional<AuthUser> user = sessionUser(_service);
    if (user && !user->email.isEmpty())
        return user->email;
    return _profileEmail;
}

QString SessionStore::pendingEmail() const
{
    const std::optional<AuthUser> user = sessionUser(_service);
    if (!user)
        return {};
    // A missing or non-string value becomes an empty string here, which reads as no address
    // waiting. A value equal to the current address is not waiting for anything either.
    const QString waiting = user->json.value(u"new_email").toString();
    return waiting == user->email ? QString() : waiting;
}

bool SessionStore::isAdmin() const
{
    SupabaseService *service = _service;
    const std::optional<AuthUser> user = sessionUser(service);
    if (!user)
        return false;
    const QString configured = service->client().config().adminEmail.trimmed().toLower();
    // Both sides are trimmed and lower-cased, so case and stray spaces do not matter. The
    // isEmpty() test is needed: without it, a user with no address would match an unset admin
    // address.
    return !configured.isEmpty() && user->email.trimmed().toLower() == configured;
}

bool SessionStore::needsPasswordAfterGuestLink() const
{
    const std::optional<AuthUser> user = sessionUser(_service);
    // Compared with a JSON true, so a missing key, a string or a number counts as no. An anonymous
    // user is never asked, whatever the metadata holds.
    return user && !user->isAnonymous &&
           user->userMetadata.value(QStringLiteral("needs_password")) == QJsonValue(true);
}

// An absent email goes to the service as an empty string. Name and address change here after the
// backend has accepted them, so a failure leaves both as they were. The failure is answered even
// if the store has gone meanwhile, but reported only while it exists.
QCoro::Task<Result<void>> SessionStore::updateProfile(std::optional<QString> email, QString name)
{
    // The store can be destroyed while a call is awaited. After each wait, members may be touched
    // only if this pointer is still set; the other coroutines here follow the same rule.
    QPointer<SessionStore> self(this);
    const Result<AuthUser> updated =
        co_await _service->updateAccountData(name, email.value_or(QString()));
    if (!updated) {
        if (self)
            _reportError(QStringLiteral("updating profile"), updated.error().text,
                         QStringLiteral("app_state_error_update_profile"));
        Result<void> failed(updated.error());
        co_return failed;
    }
    if (!self)
        co_return Result<void>();
    _displayName = name;
    // A new address counts once confirmed: the backend answers the one it holds until then.
    if (!updated.value().email.isEmpty())
        _profileEmail = updated.value().email;
    notify(StateAspect::Session);
    co_return Result<void>();
}

// Success changes no value of the store, so nothing is notified.
QCoro::Task<Result<void>> SessionStore::sendPasswordResetEmail(QString email)
{
    QPointer<SessionStore> self(this);
    Result<void> sent = co_await _service->resetPasswordForEmail(email);
    if (!sent && self)
        _reportError(QStringLiteral("sending password reset email"), sent.error().text);
    co_return sent;
}

QCoro::Task<Result<void>> SessionStore::updatePassword(QString password)
{
    QPointer<SessionStore> self(this);
    const Result<AuthUser> updated = co_await _service->updatePassword(password);
    if (updated)
        co_return Result<void>();
    if (self)
        _reportError(QStringLiteral("updating password"), updated.error().text);
    // The service answers a user and the caller expects no value, so the error is wrapped again in
    // the other result type.
    Result<void> failed(updated.error());
    co_return failed;
}

QCoro::Task<Result<void>> SessionStore::uploadAvatarImage(QByteArray bytes, QString fileName,
                                                          QString contentType)
{
    QPointer<SessionStore> self(this);
    SupabaseService *service = _service;
    const Result<QString> address = co_await service->uploadAvatar(bytes, fileName, contentType);
    if (!self)
        co_return Result<void>();
    // Collects the failure of either step, so that one exit below reports it after the state has
    // been brought up to date.
    std::optional<BackendFailure> failure;
    if (!address) {
        failure = address.error();
    } else {
        _avatarUrl = address.value();
        if (const std::optional<AuthUser> user = sessionUser(service)) {
            // The upload answers only the address. The storage path is read back from the
            // preferences row, because removeAvatarImage() needs it to name the picture to delete.
            const Result<std::optional<QJsonObject>> row =
                co_await service->loadUserPreferences(user->id);
            if (!self)
                co_return Result<void>();
            if (row) {
                // A missing row becomes an empty object, whose avatar_path is undefined; that
                // clears the path just as a JSON null would.
                const QJsonValue path = row.value().value_or(QJsonObject()).value(u"avatar_path");
                _avatarPath =
                    path.isString() ? std::optional<QString>(path.toString()) : std::nullopt;
            } else {
                // The picture is stored all the same; only its path could not be read back.
                failure = row.error();
            }
        }
        // Runs also when the path could not be read back, since the address has changed by then.
        notify(StateAspect::Session);
    }
    if (!failure)
        co_return Result<void>();
    _reportError(QStringLiteral("uploading avatar"), failure->text,
                 QStringLiteral("app_state_error_upload_avatar"));
    Result<void> failed(*failure);
    co_return failed;
}

// The stored picture goes first and memory follows, so a failure keeps the path for another try.
// Without a path there is no backend call and only the values in memory are cleared.
QCoro::Task<Result<void>> SessionStore::removeAvatarImage()
{
    QPointer<SessionStore> self(this);
    if (_avatarPath && !_avatarPath->isEmpty()) {
        const Result<void> removed = co_await _service->removeAvatar(*_avatarPath);
        if (!self)
            co_return removed;
        if (!removed) {
            _reportError(QStringLiteral("removing avatar"), removed.error().text,
                         QStringLiteral("app_state_error_remove_avatar"));
            co_return removed;
        }
    }
    _avatarPath.reset();
    _avatarUrl.reset();
    notify(StateAspect::Session);
    co_return Result<void>();
}

QCoro::Task<Result<void>> SessionStore::deleteAccount()
{
    // Prefix, user and workspace ids are taken before the wait: the cleanup below uses them after
    // the host has cleared the account.
    const QString prefix = _scope.userPrefix();
    const std::optional<AuthUser> user = sessionUser(_service);
    QStringList workspaceIds{_scope.workspaceId(), _host.personalWorkspaceId()};
    for (const Workspace &workspace : _host.userWorkspaces())
        workspaceIds.append(workspace.id);
    // An empty id would otherwise yield the prefix "ws__", which names no workspace.
    workspaceIds.removeAll(QString());

    QPointer<SessionStore> self(this);
    Result<void> deleted = co_await _service->deleteAccount();
    if (!self || !deleted)
        co_return deleted;

    _host.clearDeletedAccount();
    if (user && _syncCoordinator)
        _syncCoordinator->forgetWritesOf(user->id);
    if (Preferences *prefs = _prefsOrNull()) {
        // The device copies kept without a prefix, everything under the user's prefix and
        // the device settings of the user's workspaces.
        QStringList prefixes{prefix};
        for (const QString &id : workspaceIds) {
            // The closing underscore keeps ids apart: id 42 gives "ws_42_", which matches
            // "ws_42_zoom" but not "ws_421_zoom".
            prefixes.append(QStringLiteral("ws_") + id + QLatin1Char('_'));
            prefixes.append(QStringLiteral("workspace_") + id + QLatin1Char('_'));
        }
        const QStringList plain{QStringLiteral("note_folders"), QStringLiteral("user_projects"),
                                QStringLiteral("active_workspace_id")};
        for (const QString &key : prefs->keys()) {
            const bool owned =
                plain.contains(key) ||
                std::any_of(prefixes.cbegin(), prefixes.cend(),
                            [&key](const QString &start) { return key.startsWith(start); });
            if (owned)
                prefs->remove(key);
        }
    }
    notify(state_aspects::all);
    co_return Result<void>();
}

QCoro::Task<> SessionStore::loadAvatarSignedUrl(int epoch)
{
    if (!_avatarPath || _avatarPath->isEmpty())
        co_return;
    QPointer<SessionStore> self(this);
    const Result<std::optional<QString>> address =
        co_await _service->getAvatarSignedUrl(*_avatarPath);
    // The epoch is compared after the wait, since a load that began meanwhile may belong to other
    // data and must not receive this address.
    if (!self || _scope.epoch() != epoch)
        co_return;
    // A failure is not reported; it empties the address, so views do not keep an earlier one.
    _avatarUrl = address.valueOr(std::nullopt);
    notify(StateAspect::Session);
}
