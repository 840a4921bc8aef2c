#pragma once

#include "client/result.h"
#include "store/load_scope.h"
#include "store/state_store.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

class Preferences;
class SessionHost;
class SettingsStore;
class StateMessages;
class SupabaseService;
class SyncCoordinator;

// The signed-in user: the session's values, the profile and the account, and the onboarding of
// the account (the hint queue and the example board). The staged load that fills it is the
// state's. Notes Session and Onboarding (with the board's aspects where the example board
// changes). Everything runs on the UI thread.
class SessionStore : public StateStore
{
    Q_OBJECT

public:
    // Without a preferences store the shared one of the process is used, if any.
    SessionStore(const LoadScope &scope, SessionHost &host, SupabaseService *service,
                 SyncCoordinator *syncCoordinator, Preferences *preferences,
                 SettingsStore &settings, StateMessages &messages);
    ~SessionStore() override;

    // --- Sign-in session values ------------------------------------------------------------
    const QString &sessionUserId() const { return _sessionUserId; }
    const QString &profileEmail() const { return _profileEmail; }
    const QString &displayName() const { return _displayName; }
    const std::optional<QString> &avatarPath() const { return _avatarPath; }
    const std::optional<QString> &avatarUrl() const { return _avatarUrl; }
    // What the sign-in listener and the load put in; they do not notify.
    void setSessionUserId(const QString &id) { _sessionUserId = id; }
    void setProfileEmail(const QString &email) { _profileEmail = email; }
    // The preferences row's name and picture path, where it has them.
    void setLoadedProfile(const std::optional<QString> &displayName,
                          const std::optional<QString> &avatarPath);
    // The signed address of the stored picture (pictures and tests); notifies.
    void setAvatarUrl(const std::optional<QString> &url)
    {
        _avatarUrl = url;
        notify(StateAspect::Session);
    }
    // The profile and the onboarding of the user leave memory (sign-out); does not notify.
    void clearSignedOut();

    // --- Account and profile (session_profile.cpp) -------------------------------------------
    // The confirmed address: the session's, else the one the load or a profile change found.
    QString userEmail() const;
    // A new address that waits for its mailed confirmation link; empty when none waits.
    QString pendingEmail() const;
    // Only the session's confirmed address counts: a typed, unconfirmed one never opens the
    // admin console.
    bool isAdmin() const;
    bool needsPasswordAfterGuestLink() const;
    // These report and also answer the failure, for the calling screen to show.
    QCoro::Task<Result<void>> updateProfile(std::optional<QString> email, QString name);
    QCoro::Task<Result<void>> sendPasswordResetEmail(QString email);
    QCoro::Task<Result<void>> updatePassword(QString password);
    QCoro::Task<Result<void>> uploadAvatarImage(QByteArray bytes, QString fileName,
                                                QString contentType);
    QCoro::Task<Result<void>> removeAvatarImage();
    // A backend failure changes nothing here; afterwards no key of the user stays on the device.
    QCoro::Task<Result<void>> deleteAccount();
    // Signs the stored picture's address; dropped when a load of another epoch began meanwhile.
    QCoro::Task<> loadAvatarSignedUrl(int epoch);

    // --- Onboarding hints and the example board (session_onboarding.cpp) ---------------------
    const std::optional<QString> &activeHint() const { return _activeHint; }
    const std::optional<QString> &queuedHint() const { return _queuedHint; }
    const QSet<QString> &seenHints() const { return _seenHints; }
    bool hintsSuppressed() const { return _hintsSuppressed; }
    bool onboardingDemoSeeded() const { return _onboardingDemoSeeded; }
    const QStringList &onboardingDemoNodeIds() const { return _onboardingDemoNodeIds; }
    bool demoSeedingTried() const { return _demoSeedingTried; }
    // One hint shown at a time, one waiting; a hint once shown never comes back.
    void raiseHint(const QString &hintId);
    void dismissHint(const QString &hintId);
    QCoro::Task<> loadOnboardingState();
    // The home board calls it whenever it is built while no load runs.
    QCoro::Task<> maybeSeedDemoBoard();
    bool demoBoardActive() const;
    QCoro::Task<> clearDemoBoard();
    QCoro::Task<> keepDemoBoard();

private:
    void _showHint(const QString &hintId);
    QCoro::Task<> _saveOnboardingCloud();
    QCoro::Task<> _mergeCloudOnboardingState();
    static QStringList _stringList(const QJsonValue &value);
    QCoro::Task<> _seedGuestBoard();

    void _reportError(const QString &context, const QString &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _reportError(const QString &context, const std::exception &error);
    Preferences *_prefsOrNull() const;
    QString _userKey(const QString &suffix) const;

    void _clearOnboardingState();
    enum OnboardingPart {
        OnboardingSeenHints = 1,
        OnboardingDemoSeeded = 2,
        OnboardingDemoIds = 4
    };
    // Writes the parts' current values under the user's keys (no ids: the key goes); a failure
    // is reported with the context.
    void _storeOnboardingOnDevice(int parts);
    QCoro::Task<> _seedExampleBoard();

    const LoadScope &_scope;
    SessionHost &_host;
    SupabaseService *_service;
    SyncCoordinator *_syncCoordinator;
    Preferences *_preferences;
    SettingsStore &_settings;
    StateMessages &_messages;

    QString _sessionUserId;
    QString _profileEmail;
    QString _displayName;
    std::optional<QString> _avatarPath;
    std::optional<QString> _avatarUrl;

    std::optional<QString> _activeHint;
    std::optional<QString> _queuedHint;
    QSet<QString> _seenHints;
    bool _hintsSuppressed = false;
    bool _onboardingDemoSeeded = false;
    QStringList _onboardingDemoNodeIds;
    bool _demoSeedingTried = false;
};
