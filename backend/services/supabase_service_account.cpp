// Sign-in and the user's own account.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/backend_error.h"
#include "client/log.h"
#include "files/storage_bucket.h"
#include "time/domain_clock.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

const QString kRedirect = QString::fromLatin1(SupabaseService::loginCallback);

bool isOutsideAddress(const QString &path)
{
    return path.startsWith(u"http://") || path.startsWith(u"https://");
}

QString avatarContentType(const QString &extension)
{
    if (extension == u"png")
        return QStringLiteral("image/png");
    if (extension == u"webp")
        return QStringLiteral("image/webp");
    if (extension == u"gif")
        return QStringLiteral("image/gif");
    return QStringLiteral("image/jpeg");
}

// A call of the sign-in service as a Result; its failure is not logged.
template<typename T> QCoro::Task<Result<T>> answered(QCoro::Task<T> call)
{
    try {
        T value = co_await std::move(call);
        co_return value;
    } catch (const std::exception &error) {
        co_return BackendFailure::of(error);
    }
}

QCoro::Task<Result<void>> answered(QCoro::Task<> call)
{
    try {
        co_await std::move(call);
        co_return Result<void>();
    } catch (const std::exception &error) {
        co_return BackendFailure::of(error);
    }
}

// The user's new record is not read by these callers.
QCoro::Task<> dropValue(QCoro::Task<AuthUser> call)
{
    co_await std::move(call);
}

BackendError notLoggedIn()
{
    return BackendError(QStringLiteral("User is not logged in"));
}

} // namespace

QCoro::Task<Result<AuthResponse>> SupabaseService::signIn(QString email, QString password)
{
    return answered(_client.signInWithPassword(email, password));
}

QCoro::Task<Result<AuthResponse>> SupabaseService::signUp(QString email, QString password,
                                                          QString language)
{
    const QJsonObject metadata{{"language", language}};
    return answered(_client.signUp(email, password, metadata, kRedirect));
}

QCoro::Task<Result<void>> SupabaseService::resendSignupConfirmation(QString email)
{
    return answered(_client.resend(QStringLiteral("signup"), email, kRedirect));
}

QCoro::Task<Result<AuthResponse>> SupabaseService::signInAsGuest()
{
    return answered(_client.signInAnonymously());
}

QCoro::Task<Result<void>> SupabaseService::linkGuestEmail(QString email)
{
    const QJsonObject attributes{{"email", email}, {"data", QJsonObject{{"needs_password", true}}}};
    return answered(dropValue(_client.updateUser(attributes, kRedirect)));
}

QCoro::Task<Result<void>> SupabaseService::setPasswordAfterGuestLink(QString password)
{
    const QJsonObject attributes{{"password", password},
                                 {"data", QJsonObject{{"needs_password", false}}}};
    return answered(dropValue(_client.updateUser(attributes)));
}

bool SupabaseService::isGuestSession() const
{
    const auto user = currentUser();
    return user && user->isAnonymous;
}

QCoro::Task<Result<void>> SupabaseService::resetPasswordForEmail(QString email)
{
    return answered(_client.resetPasswordForEmail(email, kRedirect));
}

QCoro::Task<Result<AuthUser>> SupabaseService::updatePassword(QString password)
{
    const QJsonObject attributes{{"password", password}};
    return answered(_client.updateUser(attributes));
}

QCoro::Task<Result<void>> SupabaseService::signOut()
{
    return answered(_client.signOut());
}

QCoro::Task<Result<AuthUser>> SupabaseService::updateAccountData(QString displayName, QString email)
{
    const QString prefix = QStringLiteral("Error updating account data: ");
    try {
        const auto user = currentUser();
        if (!user)
            throw notLoggedIn();
        QJsonObject attributes{{"data", QJsonObject{{"display_name", displayName},
                                                    {"name", displayName},
                                                    {"full_name", displayName}}}};
        if (!email.isEmpty() && email != user->email)
            attributes.insert(u"email", email);
        const AuthUser updated = co_await _client.updateUser(attributes);
        const QJsonObject columns{{"display_name", displayName}};
        const Result<void> saved = co_await saveUserPreferences(columns);
        if (!saved)
            co_return logFailure(lcBackend(), prefix, saved.error());
        co_return updated;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), prefix, error);
    }
}

QCoro::Task<Result<QString>> SupabaseService::uploadAvatar(QByteArray bytes, QString fileName,
                                                           QString contentType)
{
    const QString prefix = QStringLiteral("Error uploading avatar: ");
    try {
        const auto user = currentUser();
        if (!user)
            throw notLoggedIn();
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QString extension =
            dot >= 0 ? fileName.mid(dot + 1).toLower() : QStringLiteral("jpg");
        if (contentType.isEmpty())
            contentType = avatarContentType(extension);
        const QString path = user->id + QStringLiteral("/avatar_") +
                             QString::number(DomainClock::now().toMSecsSinceEpoch()) + u'.' +
                             extension;

        StorageBucket bucket(_client, QString::fromLatin1(avatarsBucket));
        co_await bucket.upload(path, bytes, contentType, QStringLiteral("3600"), true);
        const QJsonObject columns{{"avatar_path", path}};
        const Result<void> saved = co_await saveUserPreferences(columns);
        if (!saved)
            co_return logFailure(lcBackend(), prefix, saved.error());
        const QJsonObject attributes{{"data", columns}};
        co_await _client.updateUser(attributes);
        const QString address = co_await bucket.createSignedUrl(path, avatarUrlLifetimeSecs);
        co_return address;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), prefix, error);
    }
}

QCoro::Task<Result<void>> SupabaseService::removeAvatar(QString path)
{
    const QString prefix = QStringLiteral("Error removing avatar: ");
    try {
        if (!path.isEmpty() && !isOutsideAddress(path)) {
            StorageBucket bucket(_client, QString::fromLatin1(avatarsBucket));
            const QStringList paths{path};
            co_await bucket.remove(paths);
        }
        const QJsonObject columns{{"avatar_path", QJsonValue::Null}};
        const Result<void> saved = co_await saveUserPreferences(columns);
        if (!saved)
            co_return logFailure(lcBackend(), prefix, saved.error());
        const QJsonObject attributes{{"data", columns}};
        co_await _client.updateUser(attributes);
        co_return Result<void>();
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), prefix, error);
    }
}

QCoro::Task<Result<std::optional<QString>>> SupabaseService::getAvatarSignedUrl(QString path)
{
    std::optional<QString> address;
    if (path.isEmpty())
        co_return address;
    if (isOutsideAddress(path)) {
        address = path;
        co_return address;
    }
    try {
        StorageBucket bucket(_client, QString::fromLatin1(avatarsBucket));
        address = co_await bucket.createSignedUrl(path, avatarUrlLifetimeSecs);
        co_return address;
    } catch (const std::exception &error) {
        co_return logFailure(lcBackend(), QStringLiteral("Error getting avatar signed url: "),
                             error);
    }
}

QCoro::Task<> SupabaseService::deleteAvatarFolder()
{
    try {
        const auto user = currentUser();
        if (!user)
            co_return;
        StorageBucket bucket(_client, QString::fromLatin1(avatarsBucket));
        const QJsonArray entries = co_await bucket.list(user->id, 100, 0);
        QStringList paths;
        for (const QJsonValue &entry : entries)
            paths.append(user->id + u'/' + entry.toObject().value(u"name").toString());
        if (!paths.isEmpty())
            co_await bucket.remove(paths);
    } catch (const std::exception &error) {
        logFailure(lcBackend(), QStringLiteral("Error deleting avatar folder: "), error);
    }
}

QCoro::Task<Result<void>> SupabaseService::deleteAccount()
{
    co_await deleteAvatarFolder();
    try {
        co_await QueryBuilder::rpc(QStringLiteral("delete_user_account")).execute(_client);
    } catch (const std::exception &error) {
        co_return BackendFailure::of(error);
    }
    try {
        co_await _client.signOut();
    } catch (const std::exception &) {
        // The account is gone; a refused sign-out changes nothing for the user.
    }
    co_return Result<void>();
}
