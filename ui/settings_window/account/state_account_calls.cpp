/*
 * Passes account requests on to the session store, while the guest question and signing out go to
 * two functions given at construction. The forwarding methods are not coroutines themselves: they
 * move their arguments on and hand back the session's task as it is. The session is held by
 * reference and must outlive this object.
 */
#include "settings_window/account/state_account_calls.h"

#include "session/session_store.h"

StateAccountCalls::StateAccountCalls(SessionStore &session, std::function<bool()> isGuest,
                                     std::function<QCoro::Task<Result<void>>()> signOut)
    : _session(session)
    , _isGuest(std::move(isGuest))
    , _signOut(std::move(signOut))
{}

bool StateAccountCalls::isGuestSession() const
{
    // Without a guest function the session counts as not a guest.
    return _isGuest && _isGuest();
}

QCoro::Task<Result<void>> StateAccountCalls::updateProfile(std::optional<QString> email,
                                                           QString name)
{
    return _session.updateProfile(std::move(email), std::move(name));
}

QCoro::Task<Result<void>> StateAccountCalls::updatePassword(QString password)
{
    return _session.updatePassword(std::move(password));
}

QCoro::Task<Result<void>> StateAccountCalls::sendPasswordResetEmail(QString email)
{
    return _session.sendPasswordResetEmail(std::move(email));
}

QCoro::Task<Result<void>> StateAccountCalls::uploadAvatarImage(QByteArray bytes, QString fileName,
                                                               QString contentType)
{
    return _session.uploadAvatarImage(std::move(bytes), std::move(fileName),
                                      std::move(contentType));
}

QCoro::Task<Result<void>> StateAccountCalls::removeAvatarImage()
{
    return _session.removeAvatarImage();
}

QCoro::Task<Result<void>> StateAccountCalls::deleteAccount()
{
    return _session.deleteAccount();
}

QCoro::Task<Result<void>> StateAccountCalls::signOut()
{
    if (!_signOut)
        return []() -> QCoro::Task<Result<void>> { co_return Result<void>(); }();
    return _signOut();
}
