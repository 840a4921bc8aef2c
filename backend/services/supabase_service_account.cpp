// Sign-in and the user's own account.
#include "services/supabase_service.h"

#include "base/backend_error.h"
#include "client/backend_client.h"
#include "client/log.h"
#include "files/storage_address.h"
#include "files/storage_bucket.h"
#include "rules/avatar_image.h"
#include "time/domain_clock.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// Signs users in and out, lets a guest become a full account, and keeps the display name and the
// avatar. Calls that need a single request hand back the client's task directly; the longer ones
// are coroutines that check the session or the input and then await their steps in a fixed order.
// An avatar is a file in the avatars bucket whose path is recorded in the preferences row and in
// the user's data, and a path has to be exchanged for a signed address before the picture can be
// shown. Requests that pass a redirect share the constant below.
const QString kRedirect = QString::fromLatin1(SupabaseService::loginCallback);

// An avatar value is either a path inside the bucket or a full web address. Bucket calls take
// paths, so removeAvatar and getAvatarSignedUrl ask this before they open the bucket.
bool isOutsideAddress(const QString &path)
{
    return path.startsWith(u"http://") || path.startsWith(u"https://");
}

BackendFailure avatarRefused(const char *code)
{
    // The message depends on one comparison: avatarTooLarge gets the size text, and any other code
    // gets the text about the format. A third reason for refusal would need a branch of its own
    // here.
    BackendFailure failure = BackendFailure::local(
        QString::fromLatin1(code) == QLatin1String(SupabaseService::avatarTooLarge)
            ? QStringLiteral("The picture is larger than 5 MiB")
            : QStringLiteral("The file is not a PNG, JPEG, WebP or GIF picture"));
    // The code is kept beside the message so that a caller can tell the two refusals apart without
    // comparing display text.
    failure.code = QString::fromLatin1(code);
    return failure;
}

// The user's new record is not read by these callers.
QCoro::Task<Result<void>> dropValue(QCoro::Task<Result<AuthUser>> call)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame until the answer is
    // in. A failure is passed on unchanged; a success loses just its user record.
    const Result<AuthUser> user = co_await std::move(call);
    if (!user)
        co_return user.error();
    co_return Result<void>();
}

// For methods that must answer with a failure when there is no session. deleteAvatarFolder does
// not use it, since without a user it simply has nothing to do.
BackendFailure notLoggedIn()
{
    return BackendFailure::of(BackendError(QStringLiteral("User is not logged in")));
}

} // namespace

QCoro::Task<Result<AuthResponse>> SupabaseService::signIn(QString email, QString password)
{
    return _client.signInWithPassword(email, password);
}

QCoro::Task<Result<AuthResponse>> SupabaseService::signUp(QString email, QString password,
                                                          QString language)
{
    // The language travels as user metadata in the sign-up request itself, so no second update is
    // needed to record it.
    const QJsonObject metadata{{"language", language}};
    return _client.signUp(email, password, metadata, kRedirect);
}

QCoro::Task<Result<void>> SupabaseService::resendSignupConfirmation(QString email)
{
    return _client.resend(QStringLiteral("signup"), email, kRedirect);
}

QCoro::Task<Result<AuthResponse>> SupabaseService::signInAsGuest()
{
    return _client.signInAnonymously();
}

// First half of turning a guest into a full account: the address is attached and needs_password is
// raised in the same update. setPasswordAfterGuestLink is the second half and lowers the flag.
QCoro::Task<Result<void>> SupabaseService::linkGuestEmail(QString email)
{
    const QJsonObject attributes{{"email", email}, {"data", QJsonObject{{"needs_password", true}}}};
    return dropValue(_client.updateUser(attributes, kRedirect));
}

QCoro::Task<Result<void>> SupabaseService::setPasswordAfterGuestLink(QString password)
{
    // Password and flag go in one update, so needs_password is not cleared by a request that
    // leaves the password out. updatePassword sends the password alone and leaves the flag as it
    // was.
    const QJsonObject attributes{{"password", password},
                                 {"data", QJsonObject{{"needs_password", false}}}};
    return dropValue(_client.updateUser(attributes));
}

// False both for a full account and when nobody is signed in, so a false answer does not prove
// that there is a session.
bool SupabaseService::isGuestSession() const
{
    const auto user = currentUser();
    return user && user->isAnonymous;
}

QCoro::Task<Result<void>> SupabaseService::resetPasswordForEmail(QString email)
{
    return _client.resetPasswordForEmail(email, kRedirect);
}

QCoro::Task<Result<AuthUser>> SupabaseService::updatePassword(QString password)
{
    const QJsonObject attributes{{"password", password}};
    return _client.updateUser(attributes);
}

QCoro::Task<Result<void>> SupabaseService::signOut()
{
    return _client.signOut();
}

QCoro::Task<Result<AuthUser>> SupabaseService::updateAccountData(QString displayName, QString email)
{
    const QString prefix = QStringLiteral("Error updating account data: ");
    const auto user = currentUser();
    if (!user)
        co_return logFailure(lcBackend(), prefix, notLoggedIn());
    // The same name is written under three keys, so a reader of any one of them sees the new name.
    // Keep them together when changing this.
    QJsonObject attributes{{"data", QJsonObject{{"display_name", displayName},
                                                {"name", displayName},
                                                {"full_name", displayName}}}};
    // The email is sent only when it is a real change. An empty argument means "leave it", and
    // repeating the current address adds nothing to the update.
    if (!email.isEmpty() && email != user->email)
        attributes.insert(u"email", email);
    const Result<AuthUser> updated = co_await _client.updateUser(attributes);
    if (!updated)
        co_return logFailure(lcBackend(), prefix, updated.error());
    // The name is also copied to the preferences row, after the user update has succeeded. The
    // caller still receives the user record from that update, not the answer of this save.
    const QJsonObject columns{{"display_name", displayName}};
    const Result<void> saved = co_await saveUserPreferences(columns);
    if (!saved)
        co_return logFailure(lcBackend(), prefix, saved.error());
    co_return updated;
}

QCoro::Task<Result<QString>> SupabaseService::uploadAvatar(QByteArray bytes, QString fileName,
                                                           QString contentType)
{
    const QString prefix = QStringLiteral("Error uploading avatar: ");
    const auto user = currentUser();
    if (!user)
        co_return logFailure(lcBackend(), prefix, notLoggedIn());
    // The bytes decide what is stored, not the name or the type the caller reports: a picture
    // is served to others from its address, so nothing else may pass as one.
    if (!avatar_image::fitsAvatarLimit(bytes.size()))
        co_return logFailure(lcBackend(), prefix, avatarRefused(avatarTooLarge));
    // Detection looks at the first headBytes bytes only, so the whole picture is not scanned. No
    // match gives an empty optional, which becomes the avatarTypeNotAllowed refusal.
    const std::optional<avatar_image::AvatarImageType> type =
        avatar_image::detectAvatarType(bytes.left(avatar_image::headBytes));
    if (!type)
        co_return logFailure(lcBackend(), prefix, avatarRefused(avatarTypeNotAllowed));
    Q_UNUSED(fileName)
    const QString extension = type->extension;
    // The caller's content type is overwritten with the detected one, so the stored type and the
    // extension in the path come from the same detection.
    contentType = type->contentType;
    // The user's id is the folder, which is what deleteAvatarFolder lists later. For user "u1", a
    // clock at 1700000000000 ms and the extension "png" the path is "u1/avatar_1700000000000.png",
    // so a later upload gets a new path.
    const QString path = user->id + QStringLiteral("/avatar_") +
                         QString::number(DomainClock::now().toMSecsSinceEpoch()) + u'.' + extension;

    StorageBucket bucket(_client, QString::fromLatin1(avatarsBucket));
    const Result<QString> stored =
        co_await bucket.upload(path, bytes, contentType, QStringLiteral("3600"), true);
    if (!stored)
        co_return logFailure(lcBackend(), prefix, stored.error());
    // The path is recorded after the upload has succeeded, so the preferences never name a picture
    // that was refused. Signing comes last because it is needed only for the address returned to
    // the caller.
    const Result<void> saved = co_await _storeAvatarPath(path);
    if (!saved)
        co_return logFailure(lcBackend(), prefix, saved.error());
    const Result<QString> address = co_await bucket.createSignedUrl(path, avatarUrlLifetimeSecs);
    if (!address)
        co_return logFailure(lcBackend(), prefix, address.error());
    co_return address;
}

QCoro::Task<Result<void>> SupabaseService::removeAvatar(QString path)
{
    const QString prefix = QStringLiteral("Error removing avatar: ");
    // An empty path or an outside address has no file in the bucket to delete. In both cases the
    // method goes straight on to clearing the recorded path.
    if (!path.isEmpty() && !isOutsideAddress(path)) {
        StorageBucket bucket(_client, QString::fromLatin1(avatarsBucket));
        const QStringList paths{path};
        const Result<QJsonArray> removed = co_await bucket.remove(paths);
        // A failed removal ends here with the path still recorded, so the caller can try again
        // with the same value.
        if (!removed)
            co_return logFailure(lcBackend(), prefix, removed.error());
    }
    co_return logged(lcBackend(), prefix, co_await _storeAvatarPath(QJsonValue::Null));
}

// Shared by uploadAvatar, which passes the new path, and removeAvatar, which passes JSON null to
// clear it. Failures go back unlogged, because both callers add their own prefix.
QCoro::Task<Result<void>> SupabaseService::_storeAvatarPath(QJsonValue path)
{
    // In the preferences row for the other devices, and in the user's data for this session.
    const QJsonObject columns{{"avatar_path", path}};
    const Result<void> saved = co_await saveUserPreferences(columns);
    // The user's data is left alone when the row could not be saved, so this session does not show
    // a path that the other devices cannot read.
    if (!saved)
        co_return saved;
    const QJsonObject attributes{{"data", columns}};
    co_return co_await dropValue(_client.updateUser(attributes));
}

QCoro::Task<Result<std::optional<QString>>> SupabaseService::getAvatarSignedUrl(QString path)
{
    // An empty optional means that there is no address to show and is a success, not a failure. An
    // empty path returns it without any request.
    std::optional<QString> address;
    if (path.isEmpty())
        co_return address;
    if (isOutsideAddress(path)) {
        // One an earlier run of the embedded backend stored lies under another port now.
        address = storage_address::resolve(path, _client.config().backendUrl);
        co_return address;
    }
    StorageBucket bucket(_client, QString::fromLatin1(avatarsBucket));
    const Result<QString> made = co_await bucket.createSignedUrl(path, avatarUrlLifetimeSecs);
    if (!made)
        co_return logFailure(lcBackend(), QStringLiteral("Error getting avatar signed url: "),
                             made.error());
    address = made.value();
    co_return address;
}

// Returns no result: failures are logged and swallowed, so that deleteAccount goes on even when
// the pictures could not be removed.
QCoro::Task<> SupabaseService::deleteAvatarFolder()
{
    const QString prefix = QStringLiteral("Error deleting avatar folder: ");
    const auto user = currentUser();
    if (!user)
        co_return;
    StorageBucket bucket(_client, QString::fromLatin1(avatarsBucket));
    const Result<QJsonArray> entries = co_await bucket.list(user->id, 100, 0);
    if (!entries) {
        logFailure(lcBackend(), prefix, entries.error());
        co_return;
    }
    QStringList paths;
    // The listing is joined back with the folder name because removal takes full paths: the entry
    // "avatar_5.png" of user "u1" becomes "u1/avatar_5.png".
    for (const QJsonValue &entry : entries.value())
        paths.append(user->id + u'/' + entry.toObject().value(u"name").toString());
    if (paths.isEmpty())
        co_return;
    const Result<QJsonArray> removed = co_await bucket.remove(paths);
    if (!removed)
        logFailure(lcBackend(), prefix, removed.error());
}

QCoro::Task<Result<void>> SupabaseService::deleteAccount()
{
    // The pictures go first, while there is still a signed-in user whose id names the folder.
    // After the account is deleted that lookup could no longer be relied on.
    co_await deleteAvatarFolder();
    const Result<QJsonValue> deleted =
        co_await QueryBuilder::rpc(QStringLiteral("delete_user_account")).execute(_client);
    // When the backend refuses, the method returns before the sign-out, so the user stays signed
    // in to an account that still exists.
    if (!deleted)
        co_return deleted.error();
    // The account is gone; a refused sign-out changes nothing for the user.
    const Result<void> signedOut = co_await _client.signOut();
    Q_UNUSED(signedOut)
    co_return Result<void>();
}
