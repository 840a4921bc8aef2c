/*
 * Answers the sign-in requests under /auth/v1: handle() picks a method by path and verb, the
 * method changes the account inside a transaction, and a refusal is thrown as an ApiError. A
 * mailed link goes through three steps: sendLink() stores the hash of a random token and mails the
 * token itself, verify() spends it, and then either a session starts at once or, when the request
 * carried a code challenge, codeGrant() trades a short-lived code for one. Passwords are hashed
 * before a transaction opens. A password chosen for an unconfirmed address travels with the link
 * and the code rather than counting straight away, so verify() and codeGrant() must be changed
 * together.
 */
#include "users/auth_service.h"

#include "api/api_error.h"
#include "api/json_body.h"
#include "api/server_options.h"
#include "log/server_log.h"
#include "sql/database.h"
#include "sql/value_codec.h"
#include "users/session_issuer.h"
#include "users/user_record.h"

#include <QCryptographicHash>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace wexo::server {

namespace {

// Used whenever a request names no usable target, so a link leads somewhere even without a
// redirect_to.
const QString defaultRedirect = QStringLiteral("wexo://login-callback");
// 86400 seconds, used at two ends: verify() refuses an older link, and sendLink() clears older
// sign-up rows of the same user.
constexpr int linkLifetimeSeconds = 24 * 3600;
// 300 seconds, much shorter than a link's life, because the client trades the code in directly
// after the redirect instead of waiting for mail.
constexpr int codeLifetimeSeconds = 5 * 60;
// A followed sign-up link's password and metadata, kept under its code's hash until the code is
// exchanged; never a link's kind, so no link can be made of it.
const QString signUpPasswordKind = QStringLiteral("signup_password");

// Returns the error instead of throwing it, so that the throw stays visible at the call.
ApiError validation(const QString &message)
{
    return ApiError::auth(400, QStringLiteral("validation_failed"), message);
}

// A missing or null field reads as an empty string, while a number, object or other type is
// refused. Callers therefore cannot tell an absent field from an empty one and test isEmpty();
// where the difference matters they ask body.contains() first.
QString text(const QJsonObject &body, const char *key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    // Arguments of the wrong type must be caught here, since toString() would turn a number into
    // an empty string without a word.
    if (!v.isUndefined() && !v.isNull() && !v.isString())
        throw validation(QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)));
    return v.toString();
}

// Repeats the client's own calculation, so that the result can be compared with the challenge
// stored when the link was asked for. Any method but "plain" counts as SHA-256, which matches the
// two values sendLink() stores.
QString challengeOf(const QString &verifier, const QString &method)
{
    if (method == QLatin1String("plain"))
        return verifier;
    // The digest is 32 bytes, which base64 writes as 44 characters ending in one "=". PKCE uses
    // the URL alphabet without padding, so 43 characters remain; with the padding left on, no
    // challenge would match.
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Status 303 makes the browser fetch the new location with GET. The location becomes a header line
// as it stands, so its target must have passed redirectTarget() and its values formEncode().
ApiReply redirect(const QString &location)
{
    ApiReply reply = ApiReply::empty(303);
    reply.headers.append({"Location", location.toUtf8()});
    return reply;
}

// The client an address stands for: an IPv4 address (also one mapped into IPv6), or an IPv6
// address's /64, the least a host is given.
QString clientNetwork(const QHostAddress &address)
{
    // The flag is needed because a failed conversion gives 0, which is also a valid IPv4 value.
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    if (v4)
        return QHostAddress(ip).toString();
    // Zeroing the last 8 of the 16 bytes leaves the first 64 bits, so all addresses of one /64
    // give the same text and share one count in signUp().
    Q_IPV6ADDR bytes = address.toIPv6Address();
    std::fill(std::begin(bytes.c) + 8, std::end(bytes.c), quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

// Extends a query the target already has: "target" with "code=abc" gives "target?code=abc", and
// "target?a=1" gives "target?a=1&code=abc". It must run before any fragment is added, as text
// after "#" is no longer query.
QString withQuery(const QString &target, const QString &query)
{
    return target + (target.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           query;
}

// Only the values are percent-encoded, so "link is invalid" becomes "link%20is%20invalid" and an
// "&" inside a value cannot start a new item. Keys go out unchanged and must be plain literals.
QString formEncode(const QList<QPair<QString, QString>> &items)
{
    QStringList parts;
    for (const auto &[k, v] : items)
        parts.append(k + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(v)));
    return parts.join(QLatin1Char('&'));
}

} // namespace

AuthService::AuthService(Database &db, SessionIssuer &sessions, const ServerOptions &options,
                         SignInLimiter &limiter, SignInLimiter &guestSignUps, MailOutbox &outbox)
    : _db(db)
    , _sessions(sessions)
    , _options(options)
    , _hasher(options.kdfOpsLimit, options.kdfMemLimit)
    , _limiter(limiter)
    , _guestSignUps(guestSignUps)
    , _outbox(outbox)
{}

// Gives passwordGrant() something to check against when the address is unknown. The hashed text is
// a random token that is kept nowhere.
const QString &AuthService::_dummyHash()
{
    // Made at the first unknown address, not at start (a hash at the memory cost of a password
    // on every worker would hold up and swell each start), and once per process and cost
    // setting: a per-worker hash would make each worker's first unknown address slower, a tell.
    if (_dummy.isEmpty()) {
        // Shared by every AuthService in the process, hence the lock; _dummy then keeps this
        // object's copy, so later calls take no lock.
        static QMutex mutex;
        static QHash<QString, QString> made;
        // The cost settings form the key because a hash made at another cost would take another
        // time to check. Limits of 3 and 1048576 give "3/1048576".
        const QString key = QString::number(_options.kdfOpsLimit) + QLatin1Char('/') +
                            QString::number(qulonglong(_options.kdfMemLimit));
        // Held through the hashing too, so that a second worker arriving meanwhile waits and
        // reuses the result. The reference into the table below also needs it, since another
        // insertion could move the entries.
        const QMutexLocker lock(&mutex);
        QString &hash = made[key];
        if (hash.isEmpty())
            hash = _hasher.hash(SessionIssuer::randomToken(12));
        _dummy = hash;
    }
    return _dummy;
}

// An empty or blank body counts as an empty object, so the caller's own checks report which field
// is missing. Valid JSON that is not an object, such as an array, is refused like broken JSON.
QJsonObject AuthService::parseBody(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return {};
    QString error;
    const QJsonDocument doc = json_body::parse(body, &error);
    if (!doc.isObject())
        throw ApiError::auth(400, QStringLiteral("bad_json"),
                             QStringLiteral("Could not parse request body as JSON"));
    return doc.object();
}

// Returns the trimmed, lower-case form in which addresses are stored and looked up; comparing any
// other form would let one address hold two accounts.
QString AuthService::checkedEmail(const QJsonValue &value)
{
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString email = value.toString().trimmed().toLower();
    if (!value.isString() || email.size() > 255 || !shape.match(email).hasMatch())
        throw validation(QStringLiteral("Unable to validate email address: invalid format"));
    return email;
}

// Expects an address from checkedEmail(). The configured one is trimmed and lowered here to match
// that form, or a capital letter in the settings would let the administrator's address skip its
// link.
bool AuthService::confirmsAtOnce(const QString &email) const
{
    // Whoever confirmed the administrator's address first would hold its rights, so that
    // address always proves itself through the mailed link.
    return _options.autoConfirm && email != _options.adminEmail.trimmed().toLower();
}

// Accepts 6 to 1024 UTF-16 units, which is what size() counts: three emoji of two units each
// already make 6. Callers run it before hashing, so an overlong password never reaches the slow
// hash.
void AuthService::checkPassword(const QString &password) const
{
    if (password.size() < 6)
        throw ApiError::auth(422, QStringLiteral("weak_password"),
                             QStringLiteral("Password should be at least 6 characters."))
            .withExtra(
                QStringLiteral("weak_password"),
                QJsonObject{{QStringLiteral("reasons"), QJsonArray{QStringLiteral("length")}}});
    if (password.size() > 1024)
        throw validation(QStringLiteral("Password is too long"));
}

// Applied when the link is written and again when it is followed, because the query of a followed
// link can be edited on the way.
QString AuthService::redirectTarget(const QString &requested) const
{
    // Links only ever lead back into the application, never to an address a request names.
    // The target goes out as a header line, so a control character (a line break writing
    // headers of its own) makes it unusable.
    const bool plain = std::none_of(requested.cbegin(), requested.cend(), [](QChar c) {
        // Covers the ASCII control characters: 0x00 to 0x1f, which include carriage return and
        // line feed, and 0x7f.
        return c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
    // The && binds before the ?:, so both conditions must hold or the default is used. An empty
    // request fails the prefix test and gets the default as well.
    return plain && requested.startsWith(QLatin1String("wexo://")) ? requested : defaultRedirect;
}

// Reads the account afresh, since a token can outlive the account it names: no sign-in gives 401,
// a vanished account 403. The result is a copy, so changes to it count only after save().
UserRecord AuthService::requireUser(const Caller &caller)
{
    if (!caller.signedIn())
        throw ApiError::auth(401, QStringLiteral("no_authorization"),
                             QStringLiteral("This endpoint requires a Bearer token"));
    auto user = UserRecord::find(_db, "id", caller.userId);
    if (!user)
        throw ApiError::auth(403, QStringLiteral("user_not_found"),
                             QStringLiteral("User from sub claim in JWT does not exist"));
    return *user;
}

// The path comes without the /auth/v1/ prefix. Method and path must both match, so a known path
// with another method also ends in the 404 at the bottom.
ApiReply AuthService::handle(const ApiRequest &request, const Caller &caller, const QString &path)
{
    const QByteArray &m = request.method;
    if (path == QLatin1String("signup") && m == "POST")
        return signUp(request);
    if (path == QLatin1String("token") && m == "POST")
        return token(request);
    if (path == QLatin1String("recover") && m == "POST")
        return recover(request);
    if (path == QLatin1String("resend") && m == "POST")
        return resend(request);
    if (path == QLatin1String("admin/users") && m == "POST")
        return adminCreateUser(request, caller);
    if (path == QLatin1String("verify") && m == "GET")
        return verify(request);
    if (path == QLatin1String("user") && m == "GET")
        return ApiReply::json(200, requireUser(caller).toJson());
    if (path == QLatin1String("user") && m == "PUT")
        return updateUser(request, caller);
    if (path == QLatin1String("logout") && m == "POST")
        return logout(request, caller);
    // Both parts come from the request, so they are cut to 10 and 80 characters to keep the answer
    // short.
    throw ApiError::auth(404, QStringLiteral("not_found"),
                         QStringLiteral("No such sign-in endpoint: %1 /auth/v1/%2")
                             .arg(QString::fromLatin1(m.left(10)), path.left(80)));
}

// Callers hold an open transaction, so the token row is kept or dropped together with their change
// to the account. The bound password hash and metadata are given only for sign-up links; they rest
// in the token row until verify() reads them.
void AuthService::sendLink(const UserRecord &user, const QString &kind, const QString &to,
                           const QJsonObject &body, const ApiRequest &request,
                           const QString &boundPasswordHash,
                           const std::optional<QJsonObject> &boundMetadata)
{
    // The challenge decides how verify() ends: with one the follower gets a code, without one a
    // session.
    const QString challenge = text(body, "code_challenge");
    QString method = text(body, "code_challenge_method").toLower();
    // Any method other than "plain" is stored as "s256", also a missing one, so challengeOf() has
    // only two cases to meet. Without a challenge both columns stay null, whatever method was
    // sent.
    if (!challenge.isEmpty() && method != QLatin1String("plain"))
        method = QStringLiteral("s256");
    // The plain token goes into the mail only. The table gets its hash, so a stored row cannot be
    // turned back into a working link.
    const QString token = SessionIssuer::randomToken();
    const QString now = value_codec::timestampText(_options.now());
    // A typed null binds as SQL NULL rather than as an empty string; resend() relies on this when
    // it searches for rows whose password_hash IS NOT NULL.
    const QVariant none(QMetaType::fromType<QString>());
    // The cutoff is compared in the text form of the timestamps, so that form must sort in time
    // order.
    if (kind == QLatin1String("signup")) {
        // Each sign-up's link confirms its own password, so a later sign-up with another one
        // must not take the link its owner holds away; only expired ones go here.
        _db.exec(QStringLiteral("DELETE FROM auth_one_time_tokens WHERE user_id = ? AND kind = ? "
                                "AND created_at < ?"),
                 {user.id, kind,
                  value_codec::timestampText(_options.now().addSecs(-linkLifetimeSeconds))});
    } else {
        // For the other kinds a new link replaces the old one, so only the latest recovery or
        // address-change mail works.
        _db.exec(QStringLiteral("DELETE FROM auth_one_time_tokens WHERE user_id = ? AND kind = ?"),
                 {user.id, kind});
    }
    _db.exec(QStringLiteral("INSERT INTO auth_one_time_tokens (token_hash, user_id, kind, email, "
                            "code_challenge, code_challenge_method, created_at, password_hash, "
                            "user_metadata) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {SessionIssuer::hashToken(token), user.id, kind, to,
              challenge.isEmpty() ? none : QVariant(challenge),
              challenge.isEmpty() ? none : QVariant(method), now,
              boundPasswordHash.isEmpty() ? none : QVariant(boundPasswordHash),
              boundMetadata ? QVariant(QString::fromUtf8(
                                  QJsonDocument(*boundMetadata).toJson(QJsonDocument::Compact)))
                            : none});
    // The kind travels in the link because verify() looks for hash and kind together; a link with
    // its type edited finds no row.
    const QString link =
        _baseUrl + QStringLiteral("/auth/v1/verify?") +
        formEncode({{QStringLiteral("token"), token},
                    {QStringLiteral("type"), kind},
                    {QStringLiteral("redirect_to"),
                     redirectTarget(request.queryValue(QStringLiteral("redirect_to")))}});
    _outbox.send(to, kind, link, _options.now(), mailLanguage(user, boundMetadata));
}

// Tries the stored preference first, then the metadata. Bound metadata stands in for the account's
// completely: if it is given but names no language, the account's own is not asked and the result
// is empty.
QString AuthService::mailLanguage(const UserRecord &user,
                                  const std::optional<QJsonObject> &boundMetadata)
{
    // The language chosen in the program, else the one the program signed up in.
    QSqlQuery chosen = _db.exec(
        QStringLiteral("SELECT language FROM user_preferences WHERE user_id = ?"), {user.id});
    if (chosen.next() && !chosen.value(0).toString().isEmpty())
        return chosen.value(0).toString();
    const QJsonObject &metadata = boundMetadata ? *boundMetadata : user.userMetadata;
    return metadata.value(QLatin1String("language")).toString();
}

// Has three outcomes: a body with neither address nor password makes a guest with a session, a new
// address makes an account, and an address still waiting for confirmation gets another link. Only
// a guest or an address confirmed at once receives a session here; the others get the user record.
ApiReply AuthService::signUp(const ApiRequest &request)
{
    const QJsonObject body = parseBody(request.body);
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        throw validation(QStringLiteral("\"data\" must be an object"));
    const QString now = value_codec::timestampText(_options.now());
    // contains() is also true for a null value, so {"email": null} is not taken for a guest and
    // fails in checkedEmail() instead.
    const bool hasEmail = body.contains(QStringLiteral("email"));
    const bool hasPassword = body.contains(QStringLiteral("password"));

    // Filled in before it is known whether the address exists. When it does, only the metadata is
    // used, as the link's bound metadata, and the new id is dropped.
    UserRecord user;
    user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    user.userMetadata = data.toObject();
    user.createdAt = now;
    user.updatedAt = now;
    if (!hasEmail && !hasPassword) {
        // Counted per client as the platform counts them: a guest needs nothing but the public
        // key, and each holds a session with all it may take.
        if (!_guestSignUps.take(clientNetwork(request.remote), _options.now()))
            throw ApiError::auth(429, QStringLiteral("over_request_rate_limit"),
                                 QStringLiteral("Request rate limit reached"));
        user.isAnonymous = true;
        // The guest and the session are written together, so a failed session start leaves no
        // account that nobody can reach.
        Transaction tx(_db);
        user.insert(_db);
        const QJsonObject session = _sessions.start(user, QStringLiteral("anonymous"));
        tx.commit();
        return ApiReply::json(200, session);
    }
    if (!hasEmail)
        throw validation(QStringLiteral("To signup, please provide your email"));
    if (!hasPassword)
        throw validation(QStringLiteral("Signup requires a valid password"));
    // The cheap checks all come before the hash, so a request refused for its form costs little.
    const QString email = checkedEmail(body.value(QStringLiteral("email")));
    const QString password = text(body, "password");
    checkPassword(password);
    // Hashed before the transaction: other writers do not wait for the slow hash.
    const QString passwordHash = _hasher.hash(password);

    Transaction tx(_db);
    if (auto existing = UserRecord::find(_db, "email", email)) {
        // Only a confirmed address counts as taken. If an unconfirmed one did too, anyone could
        // block an address by signing up with it first.
        if (!existing->emailConfirmedAt.isEmpty())
            throw ApiError::auth(422, QStringLiteral("user_already_exists"),
                                 QStringLiteral("User already registered"));
        // Still unconfirmed, and nothing tells the owner from someone who signed up with the
        // address before them: this sign-up gets a link of its own, bound to its password,
        // metadata and challenge, and only the client holding that challenge's verifier makes
        // the password count. The account keeps the newest password only to tell its signer
        // that the address waits for confirmation.
        existing->passwordHash = passwordHash;
        existing->confirmationSentAt = now;
        existing->updatedAt = now;
        existing->save(_db);
        // Passes this request's metadata and leaves the stored metadata alone, so one sign-up
        // cannot overwrite what an earlier one left on the account.
        sendLink(*existing, QStringLiteral("signup"), email, body, request, passwordHash,
                 user.userMetadata);
        tx.commit();
        return ApiReply::json(200, existing->toJson());
    }
    user.email = email;
    user.passwordHash = passwordHash;
    user.appMetadata =
        QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")},
                    {QStringLiteral("providers"), QJsonArray{QStringLiteral("email")}}};
    // No link is mailed on this path, so the password counts at once and the reply is a session
    // instead of a user record.
    if (confirmsAtOnce(email)) {
        user.emailConfirmedAt = now;
        user.insert(_db);
        const QJsonObject session = _sessions.start(user, QStringLiteral("password"));
        tx.commit();
        return ApiReply::json(200, session);
    }
    user.confirmationSentAt = now;
    user.insert(_db);
    sendLink(user, QStringLiteral("signup"), email, body, request, passwordHash, user.userMetadata);
    tx.commit();
    return ApiReply::json(200, user.toJson());
}

// Stricter than signUp(): any account with the address blocks it, confirmed or not, and so does
// one that waits to change to it. Errors leave as ApiError before anything is written.
UserRecord AuthService::createConfirmedUser(const QJsonValue &emailValue, const QString &password)
{
    const QString email = checkedEmail(emailValue);
    checkPassword(password);
    const QString passwordHash = _hasher.hash(password);
    const QString now = value_codec::timestampText(_options.now());
    Transaction tx(_db);
    if (UserRecord::find(_db, "email", email) || UserRecord::find(_db, "new_email", email))
        throw ApiError::auth(409, QStringLiteral("user_already_exists"),
                             QStringLiteral("A user with this email address has already been "
                                            "registered"));
    UserRecord user;
    user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    user.email = email;
    user.passwordHash = passwordHash;
    user.appMetadata =
        QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")},
                    {QStringLiteral("providers"), QJsonArray{QStringLiteral("email")}}};
    // The administrator's own address still proves itself through its mailed link.
    if (email == _options.adminEmail.trimmed().toLower()) {
        user.confirmationSentAt = now;
    } else {
        user.emailConfirmedAt = now;
    }
    user.createdAt = now;
    user.updatedAt = now;
    user.insert(_db);
    // The empty body and request leave the link without a challenge and with the default target,
    // so following it starts a session directly.
    if (user.emailConfirmedAt.isEmpty())
        sendLink(user, QStringLiteral("signup"), email, {}, ApiRequest{}, passwordHash);
    tx.commit();
    return user;
}

// The service check comes before the body is read, so other callers learn nothing about which
// fields are expected.
ApiReply AuthService::adminCreateUser(const ApiRequest &request, const Caller &caller)
{
    if (!caller.isService)
        throw ApiError::auth(403, QStringLiteral("not_admin"), QStringLiteral("User not allowed"));
    const QJsonObject body = parseBody(request.body);
    // Only accounts ready to sign in are made here; nothing else asks for one.
    if (body.value(u"email_confirm").toBool() != true)
        throw validation(QStringLiteral("Only confirmed accounts are created here "
                                        "(\"email_confirm\": true)"));
    const QJsonValue password = body.value(u"password");
    // Checked here because toString() would turn a number into an empty string, and the caller
    // would be told the password is too short.
    if (!password.isString())
        throw validation(QStringLiteral("\"password\" must be a string"));
    const UserRecord user = createConfirmedUser(body.value(u"email"), password.toString());
    qCInfo(lcServerAccounts).noquote() << "the platform's service created account" << user.id;
    return ApiReply::json(200, user.toJson());
}

// Unlike resend(), which stays silent, this says whether the address is unknown (404) or already
// confirmed (409).
void AuthService::resendConfirmation(const QJsonValue &emailValue)
{
    const QString email = checkedEmail(emailValue);
    Transaction tx(_db);
    auto user = UserRecord::find(_db, "email", email);
    if (!user || user->isAnonymous)
        throw ApiError::auth(404, QStringLiteral("user_not_found"),
                             QStringLiteral("No account has this address"));
    if (!user->emailConfirmedAt.isEmpty())
        throw ApiError::auth(409, QStringLiteral("email_already_confirmed"),
                             QStringLiteral("This address is already confirmed"));
    user->confirmationSentAt = value_codec::timestampText(_options.now());
    user->save(_db);
    // A resent link replaces the pending ones. The console speaks for no client that signed up,
    // so its link carries no password: the follower is asked for one.
    dropSignUpLinks(user->id);
    // Must come after the drop, which deletes by user and kind and would take the new link along.
    // With no hash passed, the row's password_hash stays null.
    sendLink(*user, QStringLiteral("signup"), email, {}, ApiRequest{});
    tx.commit();
}

// The grant type comes from the query and the rest from the body. The refresh grant is handled
// here in full because its failure path needs a commit of its own.
ApiReply AuthService::token(const ApiRequest &request)
{
    const QString grant = request.queryValue(QStringLiteral("grant_type"));
    const QJsonObject body = parseBody(request.body);
    if (grant == QLatin1String("password"))
        return passwordGrant(request, body);
    if (grant == QLatin1String("refresh_token")) {
        const QString refreshToken = text(body, "refresh_token");
        if (refreshToken.isEmpty())
            throw validation(QStringLiteral("refresh_token required"));
        Transaction tx(_db);
        QJsonObject session;
        try {
            session = _sessions.refresh(refreshToken);
        } catch (const ApiError &) {
            // Ending a session on reuse must stick even though the request is refused.
            tx.commit();
            // Rethrown after the commit: leaving with the transaction still open would undo what
            // refresh() wrote.
            throw;
        }
        tx.commit();
        return ApiReply::json(200, session);
    }
    if (grant == QLatin1String("pkce"))
        return codeGrant(body);
    throw validation(QStringLiteral("unsupported_grant_type"));
}

// Failures are counted per pair of client address and email, so wrong guesses from one place do
// not lock the owner out elsewhere. An unknown address and a wrong password get the same answer.
ApiReply AuthService::passwordGrant(const ApiRequest &request, const QJsonObject &body)
{
    // Normalised like checkedEmail() but without its shape test: a malformed address just matches
    // no account and gets the usual refusal.
    const QString email = text(body, "email").trimmed().toLower();
    const QString password = text(body, "password");
    if (email.isEmpty() || password.isEmpty())
        throw ApiError::auth(400, QStringLiteral("invalid_credentials"),
                             QStringLiteral("Invalid login credentials"));
    const QDateTime now = _options.now();
    const QString limitKey = request.remote.toString() + QLatin1Char('|') + email;
    // Asked before the password check, so a blocked client does not cost a slow hash.
    if (_limiter.blocked(limitKey, now))
        throw ApiError::auth(429, QStringLiteral("over_request_rate_limit"),
                             QStringLiteral("Request rate limit reached"));
    auto user = UserRecord::find(_db, "email", email);
    // An unknown address costs the same hash check, so timing does not tell accounts apart.
    const bool ok = _hasher.verify(password, user ? user->passwordHash : _dummyHash()) && user &&
                    !user->passwordHash.isEmpty();
    // Past this block the user is known to exist, which the dereferences below depend on. An
    // account whose hash verify() has cleared also ends here until it gets a password.
    if (!ok) {
        _limiter.recordFailure(limitKey, now);
        throw ApiError::auth(400, QStringLiteral("invalid_credentials"),
                             QStringLiteral("Invalid login credentials"));
    }
    // The right password clears the count even if the address turns out to be unconfirmed. That
    // state is told only after the password matched, so guessing does not reveal it.
    _limiter.clear(limitKey);
    if (user->emailConfirmedAt.isEmpty())
        throw ApiError::auth(400, QStringLiteral("email_not_confirmed"),
                             QStringLiteral("Email not confirmed"));
    Transaction tx(_db);
    const QJsonObject session = _sessions.start(*user, QStringLiteral("password"));
    tx.commit();
    return ApiReply::json(200, session);
}

// Turns the code from verify() into a session once the verifier fits the stored challenge. The
// order matters: age first, then verifier, then the code is deleted, then a waiting sign-up
// password is applied and the session starts.
ApiReply AuthService::codeGrant(const QJsonObject &body)
{
    const QString code = text(body, "auth_code");
    const QString verifier = text(body, "code_verifier");
    if (code.isEmpty() || verifier.isEmpty())
        throw validation(QStringLiteral(
            "invalid request: both auth code and code verifier should be non-empty"));
    Transaction tx(_db);
    QSqlQuery q =
        _db.exec(QStringLiteral("SELECT user_id, kind, code_challenge, code_challenge_method, "
                                "created_at FROM auth_flow_codes WHERE code_hash = ?"),
                 {SessionIssuer::hashToken(code)});
    if (!q.next())
        throw ApiError::auth(404, QStringLiteral("flow_state_not_found"),
                             QStringLiteral("invalid flow state, no valid flow state found"));
    const QString userId = q.value(0).toString();
    const QString kind = q.value(1).toString();
    const QString challenge = q.value(2).toString();
    const QString method = q.value(3).toString();
    const QDateTime created = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
    // A code made at 12:00:00 still works at 12:05:00, since 300 > 300 is false, and is refused
    // from 12:05:01.
    if (created.secsTo(_options.now()) > codeLifetimeSeconds) {
        _db.exec(QStringLiteral("DELETE FROM auth_flow_codes WHERE code_hash = ?"),
                 {SessionIssuer::hashToken(code)});
        // The sign-up password waits in this table under the same hash; with its code gone nothing
        // could fetch it, so both rows go together.
        _db.exec(QStringLiteral("DELETE FROM auth_one_time_tokens WHERE token_hash = ?"),
                 {SessionIssuer::hashToken(code)});
        // Committed before the throw, or the two deletions would be undone.
        tx.commit();
        throw ApiError::auth(400, QStringLiteral("flow_state_expired"),
                             QStringLiteral("Flow state has expired"));
    }
    // Stands before the deletion, so a wrong verifier applies no password and leaves the code for
    // the client that holds the right one.
    if (challengeOf(verifier, method) != challenge)
        throw ApiError::auth(
            400, QStringLiteral("bad_code_verifier"),
            QStringLiteral("code challenge does not match previously saved code verifier"));
    // Removed in the same transaction that starts the session, so one code gives one session.
    _db.exec(QStringLiteral("DELETE FROM auth_flow_codes WHERE code_hash = ?"),
             {SessionIssuer::hashToken(code)});
    auto user = UserRecord::find(_db, "id", userId);
    if (!user)
        throw ApiError::auth(404, QStringLiteral("flow_state_not_found"),
                             QStringLiteral("invalid flow state, no valid flow state found"));
    // The verifier proves this is the client that made the sign-up: its password counts now.
    QSqlQuery bound =
        _db.exec(QStringLiteral("SELECT password_hash, user_metadata FROM "
                                "auth_one_time_tokens WHERE token_hash = ? AND kind = ?"),
                 {SessionIssuer::hashToken(code), signUpPasswordKind});
    if (bound.next()) {
        user->passwordHash = bound.value(0).toString();
        // Replaces the metadata as a whole, which also takes away the needs_password mark verify()
        // set: the account has its password now.
        user->userMetadata = QJsonDocument::fromJson(bound.value(1).toString().toUtf8()).object();
        // Ends the read before the account is written.
        bound.finish();
        user->updatedAt = value_codec::timestampText(_options.now());
        user->save(_db);
    }
    // Covers the case without a row; after the block above it has nothing left to do.
    bound.finish();
    _db.exec(QStringLiteral("DELETE FROM auth_one_time_tokens WHERE token_hash = ? AND kind = ?"),
             {SessionIssuer::hashToken(code), signUpPasswordKind});
    // Only a recovery keeps its name in the session; sign-up and address-change codes both start
    // an "otp" session.
    QJsonObject session =
        _sessions.start(*user, kind == QLatin1String("recovery") ? QStringLiteral("recovery")
                                                                 : QStringLiteral("otp"));
    tx.commit();
    return ApiReply::json(200, session);
}

// The shape of the address is checked before the lookup, so even the error for a malformed one
// says nothing about accounts. The current password stays valid, as asking for a recovery proves
// nothing.
ApiReply AuthService::recover(const ApiRequest &request)
{
    const QJsonObject body = parseBody(request.body);
    const QString email = checkedEmail(body.value(QStringLiteral("email")));
    Transaction tx(_db);
    // The answer is the same whether or not the address has an account.
    if (auto user = UserRecord::find(_db, "email", email)) {
        user->recoverySentAt = value_codec::timestampText(_options.now());
        user->save(_db);
        sendLink(*user, QStringLiteral("recovery"), email, body, request);
    }
    tx.commit();
    return ApiReply::json(200, QJsonObject{});
}

// An unknown address, or one already confirmed, gets the same empty answer as a successful resend.
// Only a malformed address or an unknown type is reported.
ApiReply AuthService::resend(const ApiRequest &request)
{
    const QJsonObject body = parseBody(request.body);
    const QString type = text(body, "type");
    const QString email = checkedEmail(body.value(QStringLiteral("email")));
    Transaction tx(_db);
    if (type == QLatin1String("signup")) {
        auto user = UserRecord::find(_db, "email", email);
        if (user && user->emailConfirmedAt.isEmpty()) {
            user->confirmationSentAt = value_codec::timestampText(_options.now());
            user->save(_db);
            // A resent link replaces the pending ones. It carries the password of the sign-up
            // made with the same challenge, which again only that sign-up's client can exchange.
            const QString challenge = text(body, "code_challenge");
            // Stays empty when no challenge is sent or none matches; the new link then confirms
            // the address without bringing a password.
            QString boundHash;
            std::optional<QJsonObject> boundMetadata;
            if (!challenge.isEmpty()) {
                // Must run before the drop below deletes these rows. With pending sign-ups of
                // challenge a and password p1, and of b and p2, a resend with a carries p1 on and
                // then removes both old links. Among rows made at the same moment, the higher
                // rowid counts as newer.
                QSqlQuery same = _db.exec(
                    QStringLiteral("SELECT password_hash, user_metadata FROM auth_one_time_tokens "
                                   "WHERE user_id = ? AND kind = ? AND code_challenge = ? AND "
                                   "password_hash IS NOT NULL ORDER BY created_at DESC, rowid DESC "
                                   "LIMIT 1"),
                    {user->id, QStringLiteral("signup"), challenge});
                if (same.next()) {
                    boundHash = same.value(0).toString();
                    boundMetadata =
                        QJsonDocument::fromJson(same.value(1).toString().toUtf8()).object();
                }
            }
            dropSignUpLinks(user->id);
            sendLink(*user, QStringLiteral("signup"), email, body, request, boundHash,
                     boundMetadata);
        }
    } else if (type == QLatin1String("email_change")) {
        // Searched by the address waiting to be confirmed, since the account still carries its old
        // one in email.
        auto user = UserRecord::find(_db, "new_email", email);
        if (user) {
            user->emailChangeSentAt = value_codec::timestampText(_options.now());
            user->save(_db);
            sendLink(*user, QStringLiteral("email_change"), email, body, request);
        }
    } else {
        throw validation(QStringLiteral("Missing one of these types: signup, email_change"));
    }
    tx.commit();
    return ApiReply::json(200, QJsonObject{});
}

// Opened from a mail, so results and refusals alike go back as redirects: errors and sessions in
// the fragment after "#", a code in the query. The token is spent first, then the address is
// confirmed, and only then does anyone get access.
ApiReply AuthService::verify(const ApiRequest &request)
{
    const QString target = redirectTarget(request.queryValue(QStringLiteral("redirect_to")));
    const QString kind = request.queryValue(QStringLiteral("type"));
    const QString token = request.queryValue(QStringLiteral("token"));
    // Does not commit by itself; a path that has already deleted the token must commit before
    // calling it.
    auto failed = [&](const QString &code, const QString &description) {
        return redirect(target + QLatin1Char('#') +
                        formEncode({{QStringLiteral("error"), QStringLiteral("access_denied")},
                                    {QStringLiteral("error_code"), code},
                                    {QStringLiteral("error_description"), description}}));
    };
    Transaction tx(_db);
    QSqlQuery q = _db.exec(
        QStringLiteral("SELECT user_id, email, code_challenge, code_challenge_method, "
                       "created_at, password_hash, user_metadata FROM auth_one_time_tokens WHERE "
                       "token_hash = ? AND kind = ?"),
        {SessionIssuer::hashToken(token), kind});
    // The type comes from the request, and the table also holds sign-up passwords filed under a
    // code's hash. This list keeps such a code from being followed as if it were a mailed link.
    const bool mailed = kind == QLatin1String("signup") || kind == QLatin1String("recovery") ||
                        kind == QLatin1String("email_change");
    // Nothing has been written yet, so this return needs no commit.
    if (token.isEmpty() || !mailed || !q.next())
        return failed(QStringLiteral("otp_expired"),
                      QStringLiteral("Email link is invalid or has expired"));
    const QString userId = q.value(0).toString();
    const QString email = q.value(1).toString();
    const QString challenge = q.value(2).toString();
    const QString method = q.value(3).toString();
    const QDateTime created = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
    const QString boundPasswordHash = q.value(5).toString();
    const QVariant boundMetadata = q.value(6);
    // The link is spent before the remaining checks, so it works once even if one of them fails.
    // The values needed later were copied out above.
    _db.exec(QStringLiteral("DELETE FROM auth_one_time_tokens WHERE token_hash = ?"),
             {SessionIssuer::hashToken(token)});
    auto user = UserRecord::find(_db, "id", userId);
    // A link exactly 86400 seconds old still works; one second more and it is refused. The commit
    // keeps the deletion.
    if (!user || created.secsTo(_options.now()) > linkLifetimeSeconds) {
        tx.commit();
        return failed(QStringLiteral("otp_expired"),
                      QStringLiteral("Email link is invalid or has expired"));
    }
    const QString now = value_codec::timestampText(_options.now());
    if (kind == QLatin1String("email_change")) {
        // The address was free when the link was sent, but someone may have registered it since.
        if (auto other = UserRecord::find(_db, "email", email); other && other->id != user->id) {
            tx.commit();
            return failed(
                QStringLiteral("email_exists"),
                QStringLiteral("A user with this email address has already been registered"));
        }
        // Taken from the token row, not from newEmail: the link proves the address it was mailed
        // to, while newEmail may have changed meanwhile.
        user->email = email;
        user->newEmail.clear();
        user->isAnonymous = false;
        // A guest has no provider yet and becomes an email account here; metadata already set is
        // kept.
        if (user->appMetadata.isEmpty())
            user->appMetadata =
                QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")},
                            {QStringLiteral("providers"), QJsonArray{QStringLiteral("email")}}};
    }
    // The sign-up's password, handed on with the code to the client that made the sign-up.
    bool bindsPassword = false;
    // Recovery on a confirmed address skips this block, so password and sessions stay. A first
    // confirmation by a sign-up or recovery link clears the password and ends sessions; an address
    // change ends sessions but keeps password and metadata.
    if (user->emailConfirmedAt.isEmpty() || kind == QLatin1String("email_change")) {
        if (user->emailConfirmedAt.isEmpty() && kind != QLatin1String("email_change")) {
            // Following a link proves the address, not who chose the password or metadata a
            // sign-up left: anyone may sign up with any address, and a resent link carries
            // none. They count only at the code exchange of the client that made the sign-up;
            // until then the follower has a session and is asked for a password.
            user->passwordHash.clear();
            user->userMetadata = {{QStringLiteral("needs_password"), true}};
            // A challenge is required because only codeGrant() hands the password on; without one
            // there is no exchange, and the follower is asked for a password instead.
            bindsPassword = kind == QLatin1String("signup") && !challenge.isEmpty() &&
                            !boundPasswordHash.isEmpty();
        }
        // Sessions are ended before the new one starts further down; the other way round, the
        // follower's own would be deleted too.
        user->emailConfirmedAt = now;
        // Whoever held a session before the owner proved the address was not the owner.
        endEarlierAccess(user->id);
    }
    user->updatedAt = now;
    user->save(_db);

    // The follower's browser gets only a code here, which is worth nothing without the verifier
    // the requesting client kept.
    if (!challenge.isEmpty()) {
        const QString code = SessionIssuer::randomToken();
        _db.exec(
            QStringLiteral("INSERT INTO auth_flow_codes (code_hash, user_id, kind, code_challenge, "
                           "code_challenge_method, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
            {SessionIssuer::hashToken(code), user->id, kind, challenge, method, now});
        // Filed under the code's hash, so codeGrant() can find it with nothing but the code.
        if (bindsPassword)
            _db.exec(QStringLiteral("INSERT INTO auth_one_time_tokens (token_hash, user_id, kind, "
                                    "email, created_at, password_hash, user_metadata) VALUES "
                                    "(?, ?, ?, ?, ?, ?, ?)"),
                     {SessionIssuer::hashToken(code), user->id, signUpPasswordKind, email, now,
                      boundPasswordHash, boundMetadata});
        tx.commit();
        return redirect(withQuery(target, formEncode({{QStringLiteral("code"), code}})));
    }
    // Starts as "otp" for each kind of link; the type in the redirect below is what tells the
    // client that it followed a recovery.
    const QJsonObject session = _sessions.start(*user, QStringLiteral("otp"));
    tx.commit();
    return redirect(
        target + QLatin1Char('#') +
        formEncode({{QStringLiteral("access_token"),
                     session.value(QStringLiteral("access_token")).toString()},
                    {QStringLiteral("expires_at"),
                     QString::number(session.value(QStringLiteral("expires_at")).toInteger())},
                    {QStringLiteral("expires_in"), QString::number(_options.accessTokenSeconds)},
                    {QStringLiteral("refresh_token"),
                     session.value(QStringLiteral("refresh_token")).toString()},
                    {QStringLiteral("token_type"), QStringLiteral("bearer")},
                    {QStringLiteral("type"), kind}}));
}

// Takes sessions and pending sign-up links, but leaves recovery links and codes. Call it before
// starting a session that is meant to last.
void AuthService::endEarlierAccess(const QString &userId)
{
    _db.exec(QStringLiteral("DELETE FROM auth_sessions WHERE user_id = ?"), {userId});
    dropSignUpLinks(userId);
}

// Matches only the kind "signup", so a password waiting for its code exchange is kept. Callers
// that send a new link must call this first.
void AuthService::dropSignUpLinks(const QString &userId)
{
    _db.exec(QStringLiteral("DELETE FROM auth_one_time_tokens WHERE user_id = ? AND kind = ?"),
             {userId, QStringLiteral("signup")});
}

// Applies metadata, password and address in one transaction, so a refused address also undoes the
// other changes. The password step must stay ahead of the address step, as its clean-up deletes
// the user's links of every kind.
ApiReply AuthService::updateUser(const ApiRequest &request, const Caller &caller)
{
    const QJsonObject body = parseBody(request.body);
    // Hashed before the transaction: other writers do not wait for the slow hash.
    std::optional<QString> passwordHash;
    if (body.contains(QStringLiteral("password"))) {
        const QString password = text(body, "password");
        checkPassword(password);
        passwordHash = _hasher.hash(password);
    }
    Transaction tx(_db);
    UserRecord user = requireUser(caller);
    const QString now = value_codec::timestampText(_options.now());
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (!data.isUndefined() && !data.isNull()) {
        if (!data.isObject())
            throw validation(QStringLiteral("\"data\" must be an object"));
        // Top-level keys merge into the stored metadata; a null value removes its key.
        const QJsonObject changes = data.toObject();
        // With {a: 1, b: 2} stored, the changes {a: null, c: 3} leave {b: 2, c: 3}. A nested
        // object is replaced whole, not merged.
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().isNull())
                user.userMetadata.remove(it.key());
            else
                user.userMetadata.insert(it.key(), it.value());
        }
    }
    if (passwordHash) {
        user.passwordHash = *passwordHash;
        // The address's owner has a password now, whoever confirmed it.
        if (user.userMetadata.value(QStringLiteral("needs_password")) == QJsonValue(true))
            user.userMetadata.insert(QStringLiteral("needs_password"), false);
        // A new password also ends every link and code mailed before it: a recovery someone
        // else started must not give a session once the owner has changed the password.
        _db.exec(QStringLiteral("DELETE FROM auth_one_time_tokens WHERE user_id = ?"), {user.id});
        // The deletion above names no kind, so it also removes a sign-up password waiting for its
        // code; a late exchange cannot put that one in place of the new password.
        _db.exec(QStringLiteral("DELETE FROM auth_flow_codes WHERE user_id = ?"), {user.id});
    }
    if (body.contains(QStringLiteral("email"))) {
        const QString email = checkedEmail(body.value(QStringLiteral("email")));
        // Sending the current address again changes nothing and mails nothing.
        if (email != user.email) {
            if (auto other = UserRecord::find(_db, "email", email); other && other->id != user.id)
                throw ApiError::auth(
                    422, QStringLiteral("email_exists"),
                    QStringLiteral("A user with this email address has already been registered"));
            if (confirmsAtOnce(email)) {
                user.email = email;
                user.emailConfirmedAt = now;
                user.newEmail.clear();
                user.isAnonymous = false;
            } else {
                // The old address stays in use until the link is followed; verify() then moves the
                // new one over, after checking again that nobody else has it.
                user.newEmail = email;
                user.emailChangeSentAt = now;
                sendLink(user, QStringLiteral("email_change"), email, body, request);
            }
        }
    }
    user.updatedAt = now;
    user.save(_db);
    // A new password ends every other session and its refresh tokens: a session someone else
    // got with the old one must not outlive it.
    if (passwordHash)
        _sessions.end(user.id, caller.sessionId, QStringLiteral("others"));
    tx.commit();
    return ApiReply::json(200, user.toJson());
}

// An absent scope means "global". The scope is checked against the three known names before it is
// handed on, so a misspelt one is reported instead of ending the wrong sessions.
ApiReply AuthService::logout(const ApiRequest &request, const Caller &caller)
{
    const UserRecord user = requireUser(caller);
    QString scope = request.queryValue(QStringLiteral("scope"));
    if (scope.isEmpty())
        scope = QStringLiteral("global");
    if (scope != QLatin1String("global") && scope != QLatin1String("local") &&
        scope != QLatin1String("others"))
        throw validation(QStringLiteral("Unsupported logout scope"));
    _sessions.end(user.id, caller.sessionId, scope);
    return ApiReply::empty(204);
}

} // namespace wexo::server
