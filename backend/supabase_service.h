#pragma once

#include "auth_response.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

class BackendClient;

// The one road from the application to its backend: every table, procedure, storage and sign-in
// call of the program is a method here. It keeps no state; the backend client keeps the session.
//
// Failures, by kind of method (each method's comment names its kind):
//   read     - writes one debug line ("Error loading ...: " and the error) and gives an empty
//              result (empty list, nullopt or false); it never throws.
//   write    - writes one debug line and throws the same error again.
//   sign-in  - throws the error unchanged (AuthError for the sign-in service) and logs nothing.
//   clean-up - writes one debug line and goes on; it never throws.
// Throwing methods throw inside their Task: the caller awaits them in a try block, so nothing
// reaches the event loop. A method that needs a user and finds none throws BackendError("User is
// not logged in") where its comment says so.
class SupabaseService
{
public:
    // Where the mails of sign-up, resend, recovery and guest upgrade lead back to.
    static constexpr const char *loginCallback = "wexo://login-callback";
    static constexpr const char *avatarsBucket = "avatars";
    // A signed address of a profile picture lasts a year.
    static constexpr qint64 avatarUrlLifetimeSecs = 31536000;

    static SupabaseService &instance();

    // Starts the backend client of the process over BackendConfig::current() and the shared
    // preferences store, restoring the stored session. Called once by the program entry before
    // the first screen; a second call changes nothing. Throws BackendError when the
    // configuration cannot be used.
    QCoro::Task<> initialize();

    // The running client; throws BackendError before initialize().
    BackendClient &client() const;
    // The signed-in user at this moment; nothing without a client or a session.
    std::optional<AuthUser> currentUser() const;

    // Sign-in (sign-in kind).
    QCoro::Task<AuthResponse> signIn(QString email, QString password);
    QCoro::Task<AuthResponse> signUp(QString email, QString password, QString language);
    QCoro::Task<> resendSignupConfirmation(QString email);
    QCoro::Task<AuthResponse> signInAsGuest();
    QCoro::Task<> linkGuestEmail(QString email);
    QCoro::Task<> setPasswordAfterGuestLink(QString password);
    QCoro::Task<> resetPasswordForEmail(QString email);
    QCoro::Task<AuthUser> updatePassword(QString password);
    QCoro::Task<> signOut();
    // True when the current session's user is anonymous; never fails.
    bool isGuestSession() const;

    // Account (write kind; without a user: "User is not logged in").
    QCoro::Task<AuthUser> updateAccountData(QString displayName, QString email);
    // Gives the signed address of the new picture.
    QCoro::Task<QString> uploadAvatar(QByteArray bytes, QString fileName, QString contentType);
    QCoro::Task<> removeAvatar(QString path);
    // Read kind: the address to show, or nothing.
    QCoro::Task<std::optional<QString>> getAvatarSignedUrl(QString path);
    // Removes the picture folder (clean-up), calls "delete_user_account" (its error reaches the
    // caller unlogged) and signs out (errors ignored).
    QCoro::Task<> deleteAccount();
    // Clean-up kind.
    QCoro::Task<> deleteAvatarFolder();

    // The user's preferences row (write kind): adds "user_id" and "updated_at" to the columns
    // and merges them into the row; without a user it writes nothing and succeeds.
    QCoro::Task<> saveUserPreferences(QJsonObject columns);

    // One line of the debug log: prefix followed by the error's text.
    static void debugLine(const QString &prefix, const std::exception &error);

private:
    SupabaseService() = default;
    AuthUser _requireUser() const;
};
