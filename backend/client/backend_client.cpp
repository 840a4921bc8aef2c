/*
 * Keeps one user's session with the sign-in service and sends HTTP requests that carry its token.
 * start() restores the stored session and starts the renewal timer; after that, changes go through
 * _setSession() or _endRefusedSession(), which update memory and preferences before they tell the
 * listeners. Requests leave through _sendWithBearer(); send() adds renewal and one repeat,
 * _authCall() does not. Renewals share _refreshing, _lastRefreshError and refreshFinished, so that
 * one runs at a time and the others wait for its outcome. Sign-up, recovery and e-mail change
 * share one stored code verifier.
 */
#include "client/backend_client.h"

#include "client/log.h"
#include "client/pkce.h"
#include "preferences/preferences.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

// There is one entry for all code flows, so starting a new flow replaces the verifier of an
// unfinished one.
const QString BackendClient::verifierKey = QStringLiteral("supabase.auth.token-code-verifier");

namespace {

// The verifier of a recovery flow is stored with this suffix, so that its completion is told
// to the listeners as a password recovery.
const QString kRecoverySuffix = QStringLiteral("/PASSWORD_RECOVERY");

QByteArray compact(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// The target is percent-encoded so that its own marks do not split the query: "a?b=1" becomes
// "redirect_to=a%3Fb%3D1".
QString redirectQuery(const QString &redirectTo)
{
    if (redirectTo.isEmpty())
        return {};
    return QStringLiteral("redirect_to=") +
           QString::fromLatin1(QUrl::toPercentEncoding(redirectTo));
}

AuthError sessionMissing()
{
    // Made locally, without asking the service.
    return AuthError(QStringLiteral("Auth session missing!"), 400,
                     QStringLiteral("session_missing"));
}

BackendFailure failureOf(const AuthError &error)
{
    return BackendFailure::of(error);
}

// The sign-in service's error a failure came from, for the listeners' Error state.
AuthError authErrorOf(const BackendFailure &failure)
{
    // The status has to be carried over: refreshSession() tells a refusal from a missing answer by
    // it.
    return AuthError(failure.message, failure.status, failure.code);
}

} // namespace

BackendClient::BackendClient(const BackendConfig &config, Preferences &prefs, QObject *parent)
    : QObject(parent)
    , _config(config)
    , _prefs(prefs)
    , _nam(new QNetworkAccessManager(this))
    , _clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // Only the interval is set here; the timer runs from start() on.
    _refreshTimer.setInterval(autoRefreshIntervalMs);
    connect(&_refreshTimer, &QTimer::timeout, this, [this] { _runDetachedRefresh(); });
}

BackendClient::~BackendClient() = default;

QString BackendClient::sessionKey() const
{
    // The project is part of the key, so sessions of different projects do not overwrite each
    // other in the same preferences.
    return QStringLiteral("sb-") + _config.projectRef() + QStringLiteral("-auth-token");
}

qint64 BackendClient::_nowSecs() const
{
    // Expiry tests and newly read sessions take the time from here, so they all follow _clock.
    return _clock().toSecsSinceEpoch();
}

std::optional<AuthUser> BackendClient::currentUser() const
{
    if (!_session)
        return std::nullopt;
    return _session->user;
}

QCoro::Task<> BackendClient::start()
{
    // A second call does nothing, so the initial state is announced once.
    if (_started)
        co_return;
    _started = true;

    std::optional<AuthSession> restored;
    // A stored entry of another type reads as none.
    if (const auto stored = _prefs.getString(sessionKey())) {
        QJsonParseError parseError;
        // Broken JSON gives a null document whose object() is empty, so the parse error needs no
        // branch of its own; AuthSession::fromJson() decides whether there is a session.
        const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &parseError);
        restored = AuthSession::fromJson(doc.object(), _nowSecs());
    }
    // containsKey() separates an unreadable entry, or one of another type, from no entry at all;
    // only the former is removed and logged.
    if (!restored && _prefs.containsKey(sessionKey())) {
        qCDebug(lcBackend).noquote() << "Dropping the stored session: it cannot be read";
        _prefs.remove(sessionKey());
    }

    _session = restored;
    // Announced without a session too, so listeners learn that the start is done. It comes before
    // the renewal: a session about to expire is heard first as InitialSession and later as
    // TokenRefreshed.
    _announce(AuthState{AuthState::Event::InitialSession, _session, std::nullopt, std::nullopt});
    _refreshTimer.start();
    // The first timer tick would come a whole interval later, which may be too late for this
    // token.
    if (_session && _session->expiresWithin(_nowSecs(), refreshMarginSecs))
        _runDetachedRefresh();
    co_return;
}

QMetaObject::Connection BackendClient::listen(QObject *context, Listener listener)
{
    // The replay of the latest state must not overtake a change the listener already heard.
    auto heardNewer = std::make_shared<bool>(false);
    // The connection ends with the context object. The flag is shared by this closure and the one
    // below, which may both outlive this call.
    const auto connection = connect(this, &BackendClient::authStateChanged, context,
                                    [listener, heardNewer](const AuthState &state) {
                                        *heardNewer = true;
                                        listener(state);
                                    });
    if (_latest) {
        // Runs on a later turn of the event loop, so listen() has returned before the listener
        // hears the replay. The state is copied now; if a change arrives first, the flag
        // suppresses this older copy.
        QTimer::singleShot(0, context, [listener, heardNewer, state = *_latest] {
            if (!*heardNewer)
                listener(state);
        });
    }
    return connection;
}

void BackendClient::_announce(const AuthState &state)
{
    // An Error does not replace _latest, so a later listener still hears how the session stands.
    if (state.event != AuthState::Event::Error) {
        // A later listener hears the state, not again why a session ended.
        _latest = state;
        _latest->error.reset();
    }
    emit authStateChanged(state);
}

void BackendClient::_setSession(std::optional<AuthSession> session, AuthState::Event event,
                                std::optional<AuthError> reason)
{
    // Memory and preferences are updated before the announcement, so a listener that asks for
    // currentUser() or sends a request at once already works with the new session.
    _session = std::move(session);
    if (_session)
        _prefs.setString(sessionKey(), QString::fromUtf8(compact(_session->toJson())));
    else
        _prefs.remove(sessionKey());
    _announce(AuthState{event, _session, std::move(reason), std::nullopt});
}

void BackendClient::_endRefusedSession(const AuthError &refusal)
{
    qCDebug(lcBackend).noquote() << "The backend refused the session: " + refusal.message();
    // As at a sign-out, what waits to be written starts while the session is still there, so
    // that its writes are kept for this user when they fail.
    emit signingOut();
    // Taken before the reset, because the SignedOut event names the user whose session was
    // refused. The session is tested again since a slot of signingOut() may have ended it.
    std::optional<AuthUser> refused;
    if (_session)
        refused = _session->user;
    _session.reset();
    _prefs.remove(sessionKey());
    _announce(AuthState{AuthState::Event::SignedOut, std::nullopt, refusal, std::move(refused)});
}

QCoro::Task<HttpResponse> BackendClient::_sendWithBearer(HttpRequest request, QByteArray bearer)
{
    // Server functions can have a base address of their own; other paths go to the backend's.
    const bool function = request.path.startsWith(QLatin1String("/functions/v1/"));
    QNetworkRequest networkRequest(
        request.urlOn(function ? _config.functionsBase() : _config.backendUrl));
    networkRequest.setRawHeader("apikey", _config.anonKey.toUtf8());
    networkRequest.setRawHeader("Authorization", "Bearer " + bearer);
    networkRequest.setRawHeader("X-Client-Info", "wexo-desktop/" WEXO_VERSION);
    // Set last on purpose of order: setRawHeader() replaces a header of the same name, so the
    // request's own value wins over the defaults above.
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    QNetworkReply *reply =
        request.body ? _nam->sendCustomRequest(networkRequest, request.method, *request.body)
                     : _nam->sendCustomRequest(networkRequest, request.method);
    co_await reply;
    // The reply is deleted once control returns to the event loop, so it can still be read below,
    // but no co_await may come before the last read.
    reply->deleteLater();

    HttpResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP status is what makes an answer: a 500 has arrived, a failed name lookup or a refused
    // connection has not and leaves only the error text.
    response.arrived = status.isValid();
    if (!response.arrived) {
        response.errorText = reply->errorString();
        co_return response;
    }
    response.status = status.toInt();
    response.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

QCoro::Task<Result<QByteArray>> BackendClient::_bearerForRequest()
{
    // Without a session the request goes out with the public key as its bearer.
    if (!_session)
        co_return _config.anonKey.toUtf8();
    // Renews ahead of time when the token is about to expire. If that fails, the caller gets the
    // renewal's failure and its request is not sent.
    if (_session->expiresWithin(_nowSecs(), refreshMarginSecs)) {
        const Result<AuthSession> renewed = co_await refreshSession();
        if (!renewed)
            co_return renewed.error();
        co_return renewed.value().accessToken.toUtf8();
    }
    co_return _session->accessToken.toUtf8();
}

QCoro::Task<Result<HttpResponse>> BackendClient::send(HttpRequest request)
{
    // Requests that do not ask for the session are sent once, with neither renewal nor repeat.
    if (request.bearer != HttpRequest::Bearer::Session)
        co_return co_await _sendWithBearer(std::move(request), _config.anonKey.toUtf8());
    const Result<QByteArray> bearer = co_await _bearerForRequest();
    if (!bearer)
        co_return bearer.error();
    // The client may be destroyed while an answer is awaited; self is then null, and members are
    // used only after testing it.
    QPointer<BackendClient> self(this);
    const QByteArray sent = bearer.value();
    // Whose request it is: it may go once more only as that user's, never as another's who
    // signed in meanwhile, and one sent without a session never takes one.
    const QString sentUser = _session ? _session->user.id : QString();
    // The request is copied, not moved, because it may be needed a second time below.
    HttpResponse response = co_await _sendWithBearer(request, sent);
    if (!self || !response.refusesToken())
        co_return response;
    if (sentUser.isEmpty() || !self->_session || self->_session->user.id != sentUser)
        co_return response;
    // The backend does not take the token (another backend's session, a new signing key, a
    // session ended there): one renewal decides. Refused, it ends the session for every caller;
    // renewed, the request was never run and goes once more.
    QByteArray current;
    // Two requests sent with token A may both be refused. The first renews to B; the second then
    // finds B in the session and goes out with it at once. If the renewal is still running, the
    // token is still A and refreshSession() waits for it.
    if (self->_session->accessToken.toUtf8() != sent) {
        current = self->_session->accessToken.toUtf8(); // renewed meanwhile
    } else {
        // When the renewal fails, the caller receives the first refusal as its response, not the
        // renewal's error.
        const Result<AuthSession> renewed = co_await self->refreshSession();
        if (!self || !renewed)
            co_return response;
        current = renewed.value().accessToken.toUtf8();
    }
    if (current.isEmpty())
        co_return response;
    // The second answer is returned whatever it says, so a request goes out at most twice.
    co_return co_await self->_sendWithBearer(std::move(request), current);
}

QCoro::Task<Result<QJsonObject>> BackendClient::_authCall(QByteArray method, QString path,
                                                          QString query,
                                                          std::optional<QJsonObject> body,
                                                          QByteArray bearer)
{
    HttpRequest request;
    request.method = method;
    request.path = QStringLiteral("/auth/v1") + path;
    request.query = query;
    if (body)
        request.setJsonBody(compact(*body));
    // Goes past send() on purpose of structure: renewals come through here, and a refused renewal
    // that asked for another renewal would wait for itself.
    const HttpResponse response = co_await _sendWithBearer(std::move(request), bearer);
    // Status 0 stands for no answer; refreshSession() keeps the session in that case.
    if (!response.arrived)
        co_return failureOf(AuthError(response.errorText, 0, {}));
    if (!response.ok())
        co_return failureOf(
            AuthError::fromResponse(response.status, response.body, response.reason));
    // A body that is empty or no JSON object gives an empty object and still counts as success;
    // callers that need content check it themselves.
    co_return QJsonDocument::fromJson(response.body).object();
}

Result<AuthResponse> BackendClient::_readSessionAnswer(const QJsonObject &json,
                                                       AuthState::Event event)
{
    AuthResponse answer;
    // Only an answer with a token changes the session, and it is stored and announced before the
    // caller gets its result.
    if (json.contains(u"access_token")) {
        answer.session = AuthSession::fromJson(json, _nowSecs());
        // The 500 is given locally. As it lies outside 400 to 499, a renewal with an incomplete
        // answer does not end the current session.
        if (!answer.session)
            return failureOf(AuthError(
                QStringLiteral("The sign-in service sent an incomplete session"), 500, {}));
        answer.user = answer.session->user;
        _setSession(answer.session, event);
        return answer;
    }
    // Without a token the user is found under "user" or is the answer itself. Nothing is stored or
    // announced.
    const QJsonObject user = json.value(u"user").isObject() ? json.value(u"user").toObject() : json;
    if (user.contains(u"id"))
        answer.user = AuthUser::fromJson(user);
    return answer;
}

QString BackendClient::_startCodeFlow(const QString &suffix)
{
    // The verifier stays in the preferences and only its challenge is sent. The suffix is not part
    // of the challenge, so exchangeCodeForSession() must cut it off before use.
    const QString verifier = pkce::generateVerifier();
    _prefs.setString(verifierKey, verifier + suffix);
    return pkce::challengeFor(verifier);
}

QCoro::Task<Result<AuthResponse>> BackendClient::signInWithPassword(QString email, QString password)
{
    const QJsonObject body{{"email", email}, {"password", password}};
    const Result<QJsonObject> json =
        co_await _authCall(QByteArrayLiteral("POST"), QStringLiteral("/token"),
                           QStringLiteral("grant_type=password"), body, _config.anonKey.toUtf8());
    if (!json)
        co_return json.error();
    // The password grant brings the session in the answer itself, so no code flow is started.
    co_return _readSessionAnswer(json.value(), AuthState::Event::SignedIn);
}

QCoro::Task<Result<AuthResponse>> BackendClient::signUp(QString email, QString password,
                                                        QJsonObject data, QString redirectTo)
{
    QJsonObject body{{"data", data}, {"gotrue_meta_security", QJsonObject{}}};
    // With both empty this is an anonymous sign-up: no code flow begins and a stored verifier
    // stays untouched.
    if (!email.isEmpty() || !password.isEmpty()) {
        body.insert(u"email", email);
        body.insert(u"password", password);
        body.insert(u"code_challenge", _startCodeFlow());
        body.insert(u"code_challenge_method", QLatin1String(pkce::challengeMethod));
    }
    const Result<QJsonObject> json =
        co_await _authCall(QByteArrayLiteral("POST"), QStringLiteral("/signup"),
                           redirectQuery(redirectTo), body, _config.anonKey.toUtf8());
    if (!json)
        co_return json.error();
    // If the answer holds no session, the caller gets just the user and nobody is signed in yet.
    co_return _readSessionAnswer(json.value(), AuthState::Event::SignedIn);
}

QCoro::Task<Result<AuthResponse>> BackendClient::signInAnonymously(QJsonObject data)
{
    co_return co_await signUp({}, {}, data, {});
}

QCoro::Task<Result<void>> BackendClient::resend(QString type, QString email, QString redirectTo)
{
    // A resend goes on with the flow this client started, so that its sign-up's password still
    // counts: the backend lets it count only for the verifier that sign-up was made with.
    const std::optional<QString> pending = _prefs.getString(verifierKey);
    // A recovery's verifier is not reused, because its completion would be announced as a password
    // recovery; a new flow replaces it, as it does when none or an empty one is stored.
    const QString challenge = pending && !pending->isEmpty() && !pending->endsWith(kRecoverySuffix)
                                  ? pkce::challengeFor(*pending)
                                  : _startCodeFlow();
    const QJsonObject body{{"type", type},
                           {"email", email},
                           {"gotrue_meta_security", QJsonObject{}},
                           {"code_challenge", challenge},
                           {"code_challenge_method", QLatin1String(pkce::challengeMethod)}};
    const Result<QJsonObject> sent =
        co_await _authCall(QByteArrayLiteral("POST"), QStringLiteral("/resend"),
                           redirectQuery(redirectTo), body, _config.anonKey.toUtf8());
    if (!sent)
        co_return sent.error();
    co_return Result<void>();
}

QCoro::Task<Result<void>> BackendClient::resetPasswordForEmail(QString email, QString redirectTo)
{
    // The suffix is how the exchange, perhaps after a restart, still knows that this flow was a
    // recovery.
    const QJsonObject body{{"email", email},
                           {"gotrue_meta_security", QJsonObject{}},
                           {"code_challenge", _startCodeFlow(kRecoverySuffix)},
                           {"code_challenge_method", QLatin1String(pkce::challengeMethod)}};
    const Result<QJsonObject> sent =
        co_await _authCall(QByteArrayLiteral("POST"), QStringLiteral("/recover"),
                           redirectQuery(redirectTo), body, _config.anonKey.toUtf8());
    if (!sent)
        co_return sent.error();
    co_return Result<void>();
}

QCoro::Task<Result<AuthUser>> BackendClient::updateUser(QJsonObject attributes,
                                                        QString emailRedirectTo)
{
    if (!_session)
        co_return failureOf(sessionMissing());
    // _authCall() does not renew tokens, so one about to expire is renewed here first.
    const Result<QByteArray> bearer = co_await _bearerForRequest();
    if (!bearer)
        co_return bearer.error();
    // Only a new e-mail address starts a code flow; other changes leave a stored verifier alone.
    if (attributes.contains(u"email")) {
        attributes.insert(u"code_challenge", _startCodeFlow());
        attributes.insert(u"code_challenge_method", QLatin1String(pkce::challengeMethod));
    }
    const Result<QJsonObject> json =
        co_await _authCall(QByteArrayLiteral("PUT"), QStringLiteral("/user"),
                           redirectQuery(emailRedirectTo), attributes, bearer.value());
    if (!json)
        co_return json.error();
    const AuthUser user = AuthUser::fromJson(json.value());
    // Tested again because the session may have ended during the wait; the user is then returned
    // but not stored. Only the user is replaced, so tokens renewed in the meantime are kept.
    if (_session) {
        AuthSession updated = *_session;
        updated.user = user;
        _setSession(updated, AuthState::Event::UserUpdated);
    }
    co_return user;
}

QCoro::Task<Result<void>> BackendClient::signOut()
{
    // Sent while the session is still in place, so that slots can still start requests with it.
    if (_session)
        emit signingOut();
    // Copied after the signal and before the session is cleared; the call to the service below
    // needs it.
    const QByteArray token = _session ? _session->accessToken.toUtf8() : QByteArray();
    _prefs.remove(verifierKey);
    // The local sign-out comes first and does not depend on the network; the service is told
    // afterwards.
    _setSession(std::nullopt, AuthState::Event::SignedOut);
    if (token.isEmpty())
        co_return Result<void>();
    const Result<QJsonObject> told =
        co_await _authCall(QByteArrayLiteral("POST"), QStringLiteral("/logout"),
                           QStringLiteral("scope=local"), std::nullopt, token);
    const int status = told ? 0 : told.error().status;
    // With 401, 403 or 404 the service no longer accepts or knows this session, so the goal is
    // reached. Other failures, such as 500 or no answer, are reported although the user is signed
    // out locally.
    if (!told && status != 401 && status != 403 && status != 404)
        co_return told.error();
    co_return Result<void>();
}

QCoro::Task<Result<AuthResponse>> BackendClient::exchangeCodeForSession(QString code)
{
    const std::optional<QString> stored = _prefs.getString(verifierKey);
    // Without the verifier the code cannot be redeemed, so no request is made.
    if (!stored || stored->isEmpty())
        co_return failureOf(
            AuthError(QStringLiteral("No code verifier is stored for this sign-in link"), 400,
                      QStringLiteral("pkce_verifier_not_found")));
    QString verifier = *stored;
    // A stored "abc/PASSWORD_RECOVERY" gives the verifier "abc" and later the PasswordRecovery
    // event; a plain "abc" gives SignedIn.
    const bool recovery = verifier.endsWith(kRecoverySuffix);
    if (recovery)
        verifier.chop(kRecoverySuffix.size());
    const QJsonObject body{{"auth_code", code}, {"code_verifier", verifier}};
    const Result<QJsonObject> json =
        co_await _authCall(QByteArrayLiteral("POST"), QStringLiteral("/token"),
                           QStringLiteral("grant_type=pkce"), body, _config.anonKey.toUtf8());
    if (!json)
        co_return json.error();
    // Removed only after the service has accepted the code; when the call fails, the verifier
    // stays for another try.
    _prefs.remove(verifierKey);
    co_return _readSessionAnswer(json.value(), recovery ? AuthState::Event::PasswordRecovery
                                                        : AuthState::Event::SignedIn);
}

QCoro::Task<Result<AuthSession>> BackendClient::refreshSession()
{
    if (_refreshing) {
        // Refresh tokens are used once; a second renewal waits for the running one.
        co_await qCoro(this, &BackendClient::refreshFinished);
        // The waiting caller judges by what the running renewal left: its error, no session after
        // a sign-out, or the session held now.
        if (_lastRefreshError)
            co_return failureOf(*_lastRefreshError);
        if (!_session)
            co_return failureOf(sessionMissing());
        // A copy: QCoro moves from an lvalue given to co_return, which would empty _session.
        const AuthSession current = *_session;
        co_return current;
    }
    if (!_session)
        co_return failureOf(sessionMissing());

    // No co_await lies between the test of _refreshing and this line, so two callers on one thread
    // cannot both get here. The old error is cleared so that waiters do not take it for this
    // renewal's.
    _refreshing = true;
    _lastRefreshError.reset();
    const QString sentToken = _session->refreshToken;
    // A sign-out or another sign-in while the answer is on its way replaces the session; the
    // answer then belongs to a session that is gone and must neither bring it back nor end
    // the new one.
    const auto stillCurrent = [this, sentToken] {
        return _session && _session->refreshToken == sentToken;
    };
    const QJsonObject body{{"refresh_token", sentToken}};
    Result<QJsonObject> json = co_await _authCall(
        QByteArrayLiteral("POST"), QStringLiteral("/token"),
        QStringLiteral("grant_type=refresh_token"), body, _config.anonKey.toUtf8());
    // An answer for a session that has been replaced is dropped; the end of the function then
    // returns the session held now, or fails if there is none.
    if (json && stillCurrent()) {
        const Result<AuthResponse> read =
            _readSessionAnswer(json.value(), AuthState::Event::TokenRefreshed);
        // An answer that cannot be read as a session joins the error path below, which is why json
        // is not const.
        if (!read)
            json = read.error();
    }
    if (!json) {
        // A 400 ends the session; status 0 and 500 leave it in place but are still returned as
        // failures.
        const AuthError error = authErrorOf(json.error());
        _lastRefreshError = error;
        // A refusal means the session is gone on the server; without an answer it may still
        // be good, so it stays for the next attempt.
        if (error.status() >= 400 && error.status() < 500 && stillCurrent())
            _endRefusedSession(error);
    }
    // The session and the error are settled and the flag is cleared before the signal, so a waiter
    // it wakes sees the final outcome and may start a renewal of its own.
    _refreshing = false;
    emit refreshFinished();
    if (_lastRefreshError)
        co_return failureOf(*_lastRefreshError);
    if (!_session)
        co_return failureOf(sessionMissing());
    const AuthSession renewed = *_session;
    co_return renewed;
}

QCoro::Task<> BackendClient::refreshIfExpiring()
{
    // Does nothing while the token is good for longer than the margin, so the timer can call it at
    // each tick.
    if (!_session || !_session->expiresWithin(_nowSecs(), refreshMarginSecs))
        co_return;
    const Result<AuthSession> renewed = co_await refreshSession();
    // Only logged: unless the refusal ended the session, the next timer tick tries again.
    if (!renewed)
        qCDebug(lcBackend).noquote() << "Session refresh failed: " + renewed.error().text;
}

QCoro::Task<> BackendClient::_runDetachedRefresh()
{
    // Runs on its own from the timer and from start(); refreshIfExpiring() logs its failures.
    co_await refreshIfExpiring();
}

QCoro::Task<bool> BackendClient::handleIncomingLink(QUrl link)
{
    // Sign-in links carry their values in the query (code flow) or in the fragment (implicit
    // flow); both are put into one list. queryItemValue() returns the first match, so the query
    // wins when a key is in both.
    QUrlQuery params(link.query());
    for (const auto &[key, value] : QUrlQuery(link.fragment()).queryItems())
        params.addQueryItem(key, value);
    const auto has = [&](const char *key) { return params.hasQueryItem(QLatin1String(key)); };
    const auto value = [&](const char *key) {
        return params.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    // False means that the link is not about signing in. Once past this test the answer is true
    // even when the sign-in fails; the failure is then told through an Error event.
    if (!has("access_token") && !has("code") && !has("error") && !has("error_code") &&
        !has("error_description"))
        co_return false;

    QPointer<BackendClient> self(this);
    // Passes the current session along unchanged, since a failed link does not sign anyone out.
    // Does nothing if the client is gone.
    const auto announceError = [&self](const AuthError &error) {
        if (self)
            self->_announce(
                AuthState{AuthState::Event::Error, self->_session, error, std::nullopt});
    };
    // Tested before the code and the token, so a link that reports an error is never redeemed.
    if (has("error") || has("error_code") || has("error_description")) {
        // With error=access_denied and error_description=Expired the message is "Expired" and, for
        // lack of an error_code, the code is "access_denied". A missing status becomes 0.
        QString message = value("error_description");
        if (message.isEmpty())
            message = value("error");
        announceError(AuthError(message, value("status").toInt(),
                                has("error_code") ? value("error_code") : value("error")));
        co_return true;
    }
    if (has("code")) {
        const Result<AuthResponse> exchanged = co_await exchangeCodeForSession(value("code"));
        // Success needs nothing here, as the exchange has already announced the new session.
        if (!exchanged)
            announceError(authErrorOf(exchanged.error()));
        co_return true;
    }
    // A link of the implicit flow carries the session itself; the user comes from the service,
    // read with the new token.
    const Result<QJsonObject> user =
        co_await _authCall(QByteArrayLiteral("GET"), QStringLiteral("/user"), {}, std::nullopt,
                           value("access_token").toUtf8());
    if (!user) {
        announceError(authErrorOf(user.error()));
        co_return true;
    }
    // Built in the form of the token endpoint's answer so that _readSessionAnswer() can read it.
    // Link values are texts, hence the conversion; a missing or non-numeric time becomes 0.
    const QJsonObject json{{"access_token", value("access_token")},
                           {"refresh_token", value("refresh_token")},
                           {"token_type", value("token_type")},
                           {"expires_in", value("expires_in").toLongLong()},
                           {"expires_at", value("expires_at").toLongLong()},
                           {"user", user.value()}};
    // The client may have been destroyed while the user was fetched; the session must not be set
    // on it then.
    if (!self)
        co_return true;
    const Result<AuthResponse> read = self->_readSessionAnswer(
        json, value("type") == u"recovery" ? AuthState::Event::PasswordRecovery
                                           : AuthState::Event::SignedIn);
    if (!read)
        announceError(authErrorOf(read.error()));
    co_return true;
}
