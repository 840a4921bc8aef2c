#pragma once

#include "client/backend_config.h"
#include "client/http_request.h"
#include "client/http_response.h"
#include "client/result.h"
#include "sign_in/auth_response.h"
#include "sign_in/auth_state.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Preferences;
class QNetworkAccessManager;

// The connection to the backend: it keeps the session (in the preferences store), renews the
// access token before it expires, runs the sign-in calls of the platform's auth service, and
// sends every request with the API key and the right bearer credential.
//
// Errors: every call answers a Result; a failed sign-in call carries the sign-in service's error
// (an AuthError's status, code and message). send() fails only when a needed token renewal
// fails; otherwise its HttpResponse tells what came back.
class BackendClient : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    using Listener = std::function<void(const AuthState &)>;

    // The access token is renewed when it expires within this many seconds.
    static constexpr qint64 refreshMarginSecs = 90;
    static constexpr int autoRefreshIntervalMs = 30 * 1000;
    static const QString verifierKey;

    BackendClient(const BackendConfig &config, Preferences &prefs, QObject *parent = nullptr);
    ~BackendClient() override;

    // The program's client (Backend::instance()->client()), nullptr without one; nothing in the
    // backend calls it.
    static BackendClient *shared();

    void setClock(Clock clock) { _clock = std::move(clock); }
    const BackendConfig &config() const { return _config; }
    Preferences &prefs() const { return _prefs; }
    // "sb-" + project reference + "-auth-token".
    QString sessionKey() const;

    // Restores the stored session (an unreadable one is dropped with a debug line), tells the
    // listeners the initial state, renews an expired token in the background and starts the
    // renewal timer. A second call changes nothing.
    QCoro::Task<> start();
    bool isStarted() const { return _started; }

    std::optional<AuthSession> currentSession() const { return _session; }
    std::optional<AuthUser> currentUser() const;

    // The listener hears the latest state (on the next turn of the event loop, unless a newer
    // change reached it first) and then every change, for as long as context lives.
    QMetaObject::Connection listen(QObject *context, Listener listener);

    // Sign-in calls of the platform's auth service.
    QCoro::Task<Result<AuthResponse>> signInWithPassword(QString email, QString password);
    // With email and password empty, starts an anonymous session.
    QCoro::Task<Result<AuthResponse>> signUp(QString email, QString password, QJsonObject data,
                                             QString redirectTo);
    QCoro::Task<Result<AuthResponse>> signInAnonymously(QJsonObject data = {});
    QCoro::Task<Result<void>> resend(QString type, QString email, QString redirectTo);
    QCoro::Task<Result<void>> resetPasswordForEmail(QString email, QString redirectTo);
    // attributes: any of "email", "password", "data"; an e-mail change starts a code flow.
    QCoro::Task<Result<AuthUser>> updateUser(QJsonObject attributes, QString emailRedirectTo = {});
    // Ends this device's session at once, then tells the server (a refusal because the
    // session is already gone there is ignored).
    QCoro::Task<Result<void>> signOut();
    QCoro::Task<Result<AuthResponse>> exchangeCodeForSession(QString code);
    QCoro::Task<Result<AuthSession>> refreshSession();

    // A link that opened the program. When its query or fragment holds a sign-in result
    // ("code", "access_token", "error", ...) it completes the waiting flow and answers true;
    // failures go to the listeners as an Error state, never to the caller.
    QCoro::Task<bool> handleIncomingLink(QUrl link);

    // Renews the token when it expires soon; the timer calls it, and the program when it comes
    // back to the foreground. Failures are written to the debug log.
    QCoro::Task<> refreshIfExpiring();

    // Sends a request with the API key and bearer credential.
    QCoro::Task<Result<HttpResponse>> send(HttpRequest request);

signals:
    void authStateChanged(const AuthState &state);
    void refreshFinished();
    // A sign-out, or the backend's refusal, is about to end the session: the last moment writes
    // still go out as the user.
    void signingOut();

private:
    qint64 _nowSecs() const;
    QCoro::Task<HttpResponse> _sendWithBearer(HttpRequest request, QByteArray bearer);
    QCoro::Task<Result<QJsonObject>> _authCall(QByteArray method, QString path, QString query,
                                               std::optional<QJsonObject> body, QByteArray bearer);
    QCoro::Task<Result<QByteArray>> _bearerForRequest();
    Result<AuthResponse> _readSessionAnswer(const QJsonObject &json, AuthState::Event event);
    QString _startCodeFlow(const QString &suffix = {});
    void _setSession(std::optional<AuthSession> session, AuthState::Event event,
                     std::optional<AuthError> reason = std::nullopt);
    // The backend refused the session's renewal: it is gone there, and ends here with its
    // reason (AuthState::error of the SignedOut).
    void _endRefusedSession(const AuthError &refusal);
    void _announce(const AuthState &state);
    QCoro::Task<> _runDetachedRefresh();

    BackendConfig _config;
    Preferences &_prefs;
    QNetworkAccessManager *_nam;
    QTimer _refreshTimer;
    Clock _clock;
    bool _started = false;
    std::optional<AuthSession> _session;
    std::optional<AuthState> _latest;
    bool _refreshing = false;
    std::optional<AuthError> _lastRefreshError;
};
