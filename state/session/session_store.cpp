// The store's frame: its collaborators, reports through the state's messages, and what the
// sign-in listener and the load put in and take out.
#include "session/session_store.h"

#include "messages/state_messages.h"
#include "preferences/shared_prefs.h"
#include "session/session_host.h"
#include "store/state_log.h"

// Scope, host, settings and messages are held by reference and must outlive the store. The
// preferences pointer may be null, see _prefsOrNull().
SessionStore::SessionStore(const LoadScope &scope, SessionHost &host, SupabaseService *service,
                           SyncCoordinator *syncCoordinator, Preferences *preferences,
                           SettingsStore &settings, StateMessages &messages)
    : _scope(scope)
    , _host(host)
    , _service(service)
    , _syncCoordinator(syncCoordinator)
    , _preferences(preferences)
    , _settings(settings)
    , _messages(messages)
{}

SessionStore::~SessionStore() = default;

void SessionStore::_reportError(const QString &context, const QString &error,
                                const std::optional<QString> &userKey)
{
    _messages.reportError(lcStateSession(), context, error, userKey);
}

void SessionStore::_reportError(const QString &context, const std::exception &error)
{
    _messages.reportError(lcStateSession(), context, error);
}

// Can still answer null when the process has no shared store, so callers test the result.
Preferences *SessionStore::_prefsOrNull() const
{
    return _preferences ? _preferences : app_main::sharedPrefsOrNull();
}

// The prefix is read at each call, so a key built before a change of user must not be kept for use
// after it.
QString SessionStore::_userKey(const QString &suffix) const
{
    return _scope.userPrefix() + suffix;
}

// An absent value keeps what is in memory, while a present but empty name replaces it.
void SessionStore::setLoadedProfile(const std::optional<QString> &displayName,
                                    const std::optional<QString> &avatarPath)
{
    if (displayName)
        _displayName = *displayName;
    if (avatarPath)
        _avatarPath = avatarPath;
}

// The session's user id is not touched here; it changes through setSessionUserId().
void SessionStore::clearSignedOut()
{
    _displayName.clear();
    _profileEmail.clear();
    _avatarPath.reset();
    _avatarUrl.reset();
    _clearOnboardingState();
}
