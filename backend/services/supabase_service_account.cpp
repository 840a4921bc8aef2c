// Sign-in and the user's own account.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/backend_error.h"
#include "client/query_builder.h"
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

} // namespace

QCoro::Task<AuthResponse> SupabaseService::signIn(QString email, QString password)
{
    co_return co_await client().signInWithPassword(email, password);
}

QCoro::Task<AuthResponse> SupabaseService::signUp(QString email, QString password, QString language)
{
    const QJsonObject metadata{{"language", language}};
    co_return co_await client().signUp(email, password, metadata, kRedirect);
}

QCoro::Task<> SupabaseService::resendSignupConfirmation(QString email)
{
    co_await client().resend(QStringLiteral("signup"), email, kRedirect);
}

QCoro::Task<AuthResponse> SupabaseService::signInAsGuest()
{
    co_return co_await client().signInAnonymously();
}

QCoro::Task<> SupabaseService::linkGuestEmail(QString email)
{
    const QJsonObject attributes{{"email", email}, {"data", QJsonObject{{"needs_password", true}}}};
    co_await client().updateUser(attributes, kRedirect);
}

QCoro::Task<> SupabaseService::setPasswordAfterGuestLink(QString password)
{
    const QJsonObject attributes{{"password", password},
                                 {"data", QJsonObject{{"needs_password", false}}}};
    co_await client().updateUser(attributes);
}

bool SupabaseService::isGuestSession() const
{
    const auto user = currentUser();
    return user && user->isAnonymous;
}

QCoro::Task<> SupabaseService::resetPasswordForEmail(QString email)
{
    co_await client().resetPasswordForEmail(email, kRedirect);
}

QCoro::Task<AuthUser> SupabaseService::updatePassword(QString password)
{
    const QJsonObject attributes{{"password", password}};
    co_return co_await client().updateUser(attributes);
}

QCoro::Task<> SupabaseService::signOut()
{
    co_await client().signOut();
}

QCoro::Task<AuthUser> SupabaseService::updateAccountData(QString displayName, QString email)
{
    try {
        const AuthUser user = _requireUser();
        QJsonObject attributes{{"data", QJsonObject{{"display_name", displayName},
                                                    {"name", displayName},
                                                    {"full_name", displayName}}}};
        if (!email.isEmpty() && email != user.email)
            attributes.insert(u"email", email);
        const AuthUser updated = co_await client().updateUser(attributes);
        const QJsonObject columns{{"display_name", displayName}};
        co_await saveUserPreferences(columns);
        co_return updated;
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error updating account data: "), error);
        throw;
    }
}

QCoro::Task<QString> SupabaseService::uploadAvatar(QByteArray bytes, QString fileName,
                                                   QString contentType)
{
    try {
        const AuthUser user = _requireUser();
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QString extension =
            dot >= 0 ? fileName.mid(dot + 1).toLower() : QStringLiteral("jpg");
        if (contentType.isEmpty())
            contentType = avatarContentType(extension);
        const QString path = user.id + QStringLiteral("/avatar_") +
                             QString::number(DomainClock::now().toMSecsSinceEpoch()) + u'.' +
                             extension;

        StorageBucket bucket(client(), QString::fromLatin1(avatarsBucket));
        co_await bucket.upload(path, bytes, contentType, QStringLiteral("3600"), true);
        const QJsonObject columns{{"avatar_path", path}};
        co_await saveUserPreferences(columns);
        const QJsonObject attributes{{"data", columns}};
        co_await client().updateUser(attributes);
        co_return co_await bucket.createSignedUrl(path, avatarUrlLifetimeSecs);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error uploading avatar: "), error);
        throw;
    }
}

QCoro::Task<> SupabaseService::removeAvatar(QString path)
{
    try {
        if (!path.isEmpty() && !isOutsideAddress(path)) {
            StorageBucket bucket(client(), QString::fromLatin1(avatarsBucket));
            const QStringList paths{path};
            co_await bucket.remove(paths);
        }
        const QJsonObject columns{{"avatar_path", QJsonValue::Null}};
        co_await saveUserPreferences(columns);
        const QJsonObject attributes{{"data", columns}};
        co_await client().updateUser(attributes);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error removing avatar: "), error);
        throw;
    }
}

QCoro::Task<std::optional<QString>> SupabaseService::getAvatarSignedUrl(QString path)
{
    if (path.isEmpty())
        co_return std::nullopt;
    if (isOutsideAddress(path))
        co_return path;
    try {
        StorageBucket bucket(client(), QString::fromLatin1(avatarsBucket));
        co_return co_await bucket.createSignedUrl(path, avatarUrlLifetimeSecs);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error getting avatar signed url: "), error);
        co_return std::nullopt;
    }
}

QCoro::Task<> SupabaseService::deleteAvatarFolder()
{
    try {
        const auto user = currentUser();
        if (!user)
            co_return;
        StorageBucket bucket(client(), QString::fromLatin1(avatarsBucket));
        const QJsonArray entries = co_await bucket.list(user->id, 100, 0);
        QStringList paths;
        for (const QJsonValue &entry : entries)
            paths.append(user->id + u'/' + entry.toObject().value(u"name").toString());
        if (!paths.isEmpty())
            co_await bucket.remove(paths);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error deleting avatar folder: "), error);
    }
}

QCoro::Task<> SupabaseService::deleteAccount()
{
    co_await deleteAvatarFolder();
    co_await QueryBuilder::rpc(QStringLiteral("delete_user_account")).execute(client());
    try {
        co_await client().signOut();
    } catch (const std::exception &) {
        // The account is gone; a refused sign-out changes nothing for the user.
    }
}
