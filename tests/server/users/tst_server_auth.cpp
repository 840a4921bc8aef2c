/*
 * Checks the server's sign-up, sign-in, token and account endpoints from the outside, as a client
 * would use them. Each test starts its own TestServer, so accounts, mails and clock are not shared
 * between tests or data rows. The common path is a request that mails a link, the link read from
 * the outbox and opened, and the code in its redirect exchanged with a verifier for a session.
 * Time limits are reached by moving the server's clock. A slot ending in _data gives the rows for
 * the slot of the same name.
 */
#include "test_registry.h"
#include "test_server.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

using namespace wexo::server;

namespace {

// pkceBody() sends the challenge made from this verifier, so a code from such a request is
// exchanged with it. exchange() takes the verifier as an argument so that a test can also present
// a wrong one.
const QString verifier = QStringLiteral("verifier-0123456789-0123456789-0123456789-abcdef");
const char serviceKey[] = "the-platform-service-key-of-this-test-0123456789";

// Decodes the middle of the three dot-separated parts and does not look at the signature, so it
// also reads a token the server would refuse. Text without a dot has no part 1 and gives an empty
// object.
QJsonObject claimsOf(const QString &token)
{
    const auto parts = token.toLatin1().split('.');
    return QJsonDocument::fromJson(
               QByteArray::fromBase64(parts.value(1), QByteArray::Base64UrlEncoding))
        .object();
}

// Looks only in the query, before any '#'. A redirect that carries an error or the tokens
// themselves in its fragment therefore gives an empty string, and some tests use that to tell the
// two kinds apart.
QString codeOf(const QString &location)
{
    return QUrlQuery(QUrl(location).query()).queryItemValue(QStringLiteral("code"));
}

// Reads the older error shape, which the server gives when the request names no API version. A
// successful answer has no such field and yields an empty string.
QString errorCode(const TestServer::Reply &reply)
{
    return reply.object().value(QStringLiteral("error_code")).toString();
}

// For a request without a password the callers pass an empty one and then remove the key, because
// the key would otherwise still be sent.
QJsonObject pkceBody(const QString &email, const QString &password)
{
    return {{QStringLiteral("email"), email},
            {QStringLiteral("password"), password},
            {QStringLiteral("code_challenge"), pkceChallenge(verifier)},
            {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
}

// Gives the whole reply rather than the session, since several tests expect the exchange to fail
// and look at its status and code.
TestServer::Reply exchange(TestServer &server, const QString &code, const QString &withVerifier)
{
    return server.post(QStringLiteral("/auth/v1/token?grant_type=pkce"),
                       QJsonObject{{QStringLiteral("auth_code"), code},
                                   {QStringLiteral("code_verifier"), withVerifier}});
}

TestServer::Reply passwordSignIn(TestServer &server, const QString &email, const QString &password)
{
    return server.post(
        QStringLiteral("/auth/v1/token?grant_type=password"),
        QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

// Empty when the reply holds no session, so a failed request shows up as an empty token and not as
// a crash.
QString accessToken(const TestServer::Reply &reply)
{
    return reply.object().value(QStringLiteral("access_token")).toString();
}

} // namespace

// Qt Test calls the private slots one by one, and once per row where a _data slot exists. No state
// is kept in the class, so the order of the slots does not matter.
class TestServerAuth : public QObject
{
    Q_OBJECT

private slots:
    // With auto-confirm the sign-up answer is already a full session. The test compares that
    // answer with the claims inside its access token and then uses the token, so the three views
    // of the user have to agree.
    void signUpConfirmedAtOnceGivesSession()
    {
        TestServer server;
        // The address goes in with capitals and is expected back in lower case below. The other
        // tests rely on this when they look up mails, because the outbox is searched by exact
        // address.
        const auto reply = server.post(
            QStringLiteral("/auth/v1/signup"),
            QJsonObject{{QStringLiteral("email"), QStringLiteral("Ann@Example.com")},
                        {QStringLiteral("password"), QStringLiteral("secret-pw")},
                        {QStringLiteral("data"),
                         QJsonObject{{QStringLiteral("language"), QStringLiteral("en")}}}});
        QCOMPARE(reply.status, 200);
        const QJsonObject session = reply.object();
        QCOMPARE(session.value(QStringLiteral("token_type")).toString(), QStringLiteral("bearer"));
        QCOMPARE(session.value(QStringLiteral("expires_in")).toInt(), 3600);
        QVERIFY(!session.value(QStringLiteral("refresh_token")).toString().isEmpty());
        const QJsonObject user = session.value(QStringLiteral("user")).toObject();
        QCOMPARE(user.value(QStringLiteral("email")).toString(), QStringLiteral("ann@example.com"));
        QCOMPARE(user.value(QStringLiteral("is_anonymous")).toBool(), false);
        QCOMPARE(user.value(QStringLiteral("user_metadata"))
                     .toObject()
                     .value(QStringLiteral("language")),
                 QJsonValue(QStringLiteral("en")));

        const QJsonObject claims = claimsOf(accessToken(reply));
        QCOMPARE(claims.value(QStringLiteral("sub")), user.value(QStringLiteral("id")));
        QCOMPARE(claims.value(QStringLiteral("role")).toString(), QStringLiteral("authenticated"));
        // The expiry is given twice, in the answer and in the signed token. A client plans its
        // refresh by the first and the server judges by the second, so they must be equal.
        QCOMPARE(claims.value(QStringLiteral("exp")).toInteger(),
                 session.value(QStringLiteral("expires_at")).toInteger());
        // The lifetime is one hour: a token issued at 9:00:00 expires at 10:00:00. The test of
        // expired tokens moves the clock by 3601 seconds on the strength of this.
        QCOMPARE(claims.value(QStringLiteral("exp")).toInteger() -
                     claims.value(QStringLiteral("iat")).toInteger(),
                 3600);
        // Only the presence is checked. A false value and a missing claim would both read as false
        // through toBool(), so contains() is what shows that the claim is there.
        QVERIFY(claims.contains(QStringLiteral("is_anonymous")));
        QVERIFY(claims.contains(QStringLiteral("user_metadata")));

        const auto me = server.get(QStringLiteral("/auth/v1/user"), accessToken(reply));
        QCOMPARE(me.status, 200);
        QCOMPARE(me.object().value(QStringLiteral("id")), user.value(QStringLiteral("id")));
    }

    // Follows a sign-up without auto-confirm from the request to the first password sign-in. The
    // order matters: the wrong verifier is tried before the right one, and the code and the link
    // are tried again only after they have been used.
    void signUpWithPkceConfirmsThroughOutboxLink()
    {
        TestServer server(false);
        const QString email = QStringLiteral("bob@example.com");
        const auto signUp =
            server.post(QStringLiteral("/auth/v1/signup?redirect_to=wexo://login-callback"),
                        pkceBody(email, QStringLiteral("secret-pw")));
        QCOMPARE(signUp.status, 200);
        // The answer describes the user but must not contain a token, since the address is not
        // proven yet.
        QVERIFY(!signUp.object().contains(QStringLiteral("access_token")));
        QCOMPARE(signUp.object().value(QStringLiteral("email")).toString(), email);

        // The password is the right one, so the server names the missing confirmation. Other tests
        // tell this code from invalid_credentials to learn whether an unconfirmed account still
        // holds a password.
        QCOMPARE(errorCode(passwordSignIn(server, email, QStringLiteral("secret-pw"))),
                 QStringLiteral("email_not_confirmed"));

        const QJsonObject mail = server.lastMail(email);
        QCOMPARE(mail.value(QStringLiteral("kind")).toString(), QStringLiteral("signup"));
        const QString location = server.open(mail.value(QStringLiteral("link")).toString());
        QVERIFY2(location.startsWith(QLatin1String("wexo://login-callback?code=")),
                 qPrintable(location));

        const QString code = codeOf(location);
        // A wrong verifier is refused but does not use the code up: the same code gives a session
        // in the next exchange. Otherwise a single failed try would cost the user the link as
        // well.
        const auto wrong =
            exchange(server, code, QStringLiteral("another-verifier-0123456789-0123456789"));
        QCOMPARE(wrong.status, 400);
        QCOMPARE(errorCode(wrong), QStringLiteral("bad_code_verifier"));
        const auto session = exchange(server, code, verifier);
        QCOMPARE(session.status, 200);
        QVERIFY(!accessToken(session).isEmpty());
        QVERIFY(!session.object()
                     .value(QStringLiteral("user"))
                     .toObject()
                     .value(QStringLiteral("email_confirmed_at"))
                     .isNull());
        QCOMPARE(exchange(server, code, verifier).status, 404); // a code is used once

        // The link is used once too.
        QVERIFY(server.open(mail.value(QStringLiteral("link")).toString())
                    .contains(QLatin1String("error_code=otp_expired")));
        // The password from the sign-up counts now, because the code was exchanged with the
        // verifier belonging to that sign-up.
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("secret-pw")).status, 200);
    }

    // Covers two ways a sign-up link dies: a resend replaces it at once, and time ends the one
    // that replaced it.
    void linksExpireAndResendReplacesThem()
    {
        TestServer server(false);
        const QString email = QStringLiteral("cid@example.com");
        server.post(QStringLiteral("/auth/v1/signup"),
                    pkceBody(email, QStringLiteral("secret-pw")));
        // Has to be read before the resend, because lastMail() gives only the newest mail
        // afterwards.
        const QString first = server.lastMail(email).value(QStringLiteral("link")).toString();
        QCOMPARE(server
                     .post(QStringLiteral("/auth/v1/resend"),
                           QJsonObject{{QStringLiteral("type"), QStringLiteral("signup")},
                                       {QStringLiteral("email"), email}})
                     .status,
                 200);
        // One mail from the sign-up and one from the resend. This shows that the link tried next
        // is an older one and not the same link read twice.
        QCOMPARE(server.mailCount(email), 2);
        QVERIFY(server.open(first).contains(QLatin1String("error_code=otp_expired")));

        const QString second = server.lastMail(email).value(QStringLiteral("link")).toString();
        // 25 hours, or 90000 seconds, after the resend. The test fixes only that the link is dead
        // by then, not its exact lifetime.
        server.advance(25 * 3600);
        const QString location = server.open(second);
        // Errors are put after '#', while a code is put after '?'. codeOf() would find nothing in
        // this redirect.
        QVERIFY2(location.startsWith(QLatin1String("wexo://login-callback#error=")),
                 qPrintable(location));
        QVERIFY(location.contains(QLatin1String("error_code=otp_expired")));
    }

    // The redirect target comes from the request, so the server must not send a code to whatever
    // address it names. A target outside the application is replaced by the application's own
    // callback; the sign-up and its link still work.
    void redirectsOnlyIntoTheApplication()
    {
        TestServer server(false);
        const QString email = QStringLiteral("eve@example.com");
        server.post(QStringLiteral("/auth/v1/signup?redirect_to=https://evil.example/steal"),
                    pkceBody(email, QStringLiteral("secret-pw")));
        const QString location =
            server.open(server.lastMail(email).value(QStringLiteral("link")).toString());
        QVERIFY2(location.startsWith(QLatin1String("wexo://login-callback?code=")),
                 qPrintable(location));

        // The link is opened without keys by anyone who gets it: line breaks in its target
        // must not write headers or a body of their own into the answer.
        const auto split = server.get(QStringLiteral(
            "/auth/v1/verify?type=signup&token=nope&redirect_to=wexo://x%0D%0AX-Injected:%201"));
        // The token is made up, yet the answer is still a redirect, with the error in it. The
        // target contains %0D%0A, an encoded line break; written undecoded into the Location it
        // would do nothing, but decoded it would start a new header line.
        QCOMPARE(split.status, 303);
        // Header names are stored in lower case by send(), so the lookup has to use lower case
        // too.
        QVERIFY(split.header("x-injected").isEmpty());
        QVERIFY2(split.header("location").startsWith("wexo://login-callback#error="),
                 split.header("location").constData());
    }

    // Takes a confirmed account through a forgotten password: request, link, code, session, new
    // password. At the end the old password must fail and the new one must work.
    void recoveryThroughOutboxLink()
    {
        TestServer server;
        const QString email = QStringLiteral("dan@example.com");
        server.signUp(email, QStringLiteral("old-password"));

        // An unknown address gets the same 200 as a known one, so the answer does not tell who has
        // an account. Only the outbox shows the difference: no mail was written.
        QCOMPARE(
            server
                .post(QStringLiteral("/auth/v1/recover"),
                      QJsonObject{{QStringLiteral("email"), QStringLiteral("nobody@example.com")}})
                .status,
            200);
        QCOMPARE(server.mailCount(QStringLiteral("nobody@example.com")), 0);

        // Sends the address and the challenge without a password. The challenge makes the link
        // answer with a code that only the holder of the verifier can exchange.
        QJsonObject body = pkceBody(email, {});
        body.remove(QStringLiteral("password"));
        QCOMPARE(
            server.post(QStringLiteral("/auth/v1/recover?redirect_to=wexo://login-callback"), body)
                .status,
            200);
        const QJsonObject mail = server.lastMail(email);
        QCOMPARE(mail.value(QStringLiteral("kind")).toString(), QStringLiteral("recovery"));
        const auto session = exchange(
            server, codeOf(server.open(mail.value(QStringLiteral("link")).toString())), verifier);
        QCOMPARE(session.status, 200);
        // The token records how the session came about. A program can tell from "recovery" that it
        // should ask for a new password.
        const auto amr = claimsOf(accessToken(session)).value(QStringLiteral("amr")).toArray();
        QCOMPARE(amr.first().toObject().value(QStringLiteral("method")).toString(),
                 QStringLiteral("recovery"));

        // The session from the link is enough to set a password; the old one is not asked for, as
        // the user has forgotten it.
        const auto update = server.send("PUT", QStringLiteral("/auth/v1/user"),
                                        "{\"password\":\"new-password\"}", accessToken(session));
        QCOMPARE(update.status, 200);
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("old-password")).status, 400);
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("new-password")).status, 200);
    }

    // Each mail in the language the user chose in the program, else the one they signed up in.
    void mailsComeInTheUsersLanguage()
    {
        // Without auto-confirm, so that signing up and changing the address both write a mail
        // whose subject can be compared.
        TestServer server(false);
        // Reads the newest mail only, so it has to be called right after the request whose mail is
        // meant.
        const auto subject = [&](const QString &to) {
            return server.lastMail(to).value(QStringLiteral("subject")).toString();
        };
        // As the program signs up: the language in the metadata, confirmed through its code.
        const auto signUp = [&](const QString &email, const QJsonObject &data) {
            QJsonObject body = pkceBody(email, QStringLiteral("secret-pw"));
            if (!data.isEmpty())
                body.insert(QStringLiteral("data"), data);
            QCOMPARE(server.post(QStringLiteral("/auth/v1/signup"), body).status, 200);
        };
        // Opens the newest link and exchanges its code with the shared verifier, which fits
        // because the sign-up above used pkceBody().
        const auto confirm = [&](const QString &email) {
            return exchange(server,
                            codeOf(server.open(
                                server.lastMail(email).value(QStringLiteral("link")).toString())),
                            verifier);
        };
        const QString de = QStringLiteral("de@example.com");
        const QString en = QStringLiteral("en@example.com");
        signUp(de, {{QStringLiteral("language"), QStringLiteral("de")}});
        // No metadata at all, so this account shows the language used when nothing was chosen:
        // English.
        signUp(en, {});
        QCOMPARE(subject(de), QStringLiteral("Bestätige deine Anmeldung"));
        QVERIFY(server.lastMail(de)
                    .value(QStringLiteral("text"))
                    .toString()
                    .contains(QStringLiteral("/auth/v1/verify?")));
        QCOMPARE(subject(en), QStringLiteral("Confirm your sign-up"));
        QCOMPARE(confirm(de).status, 200);
        // This session belongs to the English account. It is kept to store a preference and to
        // change the address further down.
        const QString token = accessToken(confirm(en));

        // Sends no challenge, which does not matter here, since only the subject of the mail is
        // looked at and the link is not opened.
        const auto recover = [&](const QString &email) {
            server.post(QStringLiteral("/auth/v1/recover"),
                        QJsonObject{{QStringLiteral("email"), email}});
            return subject(email);
        };
        QCOMPARE(recover(de), QStringLiteral("Setze dein Passwort zurück"));
        QCOMPARE(recover(en), QStringLiteral("Reset your password"));

        // A language chosen later in the program's settings wins over the sign-up's.
        QCOMPARE(server
                     .post(QStringLiteral("/rest/v1/user_preferences"),
                           QJsonObject{{QStringLiteral("language"), QStringLiteral("de")}}, token,
                           {{"Prefer", "resolution=merge-duplicates"}})
                     .status,
                 201);
        // The account signed up without a language and has German only in its preferences, so the
        // German subject can come from nowhere else.
        QCOMPARE(recover(en), QStringLiteral("Setze dein Passwort zurück"));
        // The confirmation goes to the new address, so the mail is looked up under that one. Its
        // subject is German too, which shows that the preference also counts for this kind of
        // mail.
        const QString moved = QStringLiteral("moved@example.com");
        QCOMPARE(server
                     .send("PUT", QStringLiteral("/auth/v1/user"),
                           QJsonDocument(QJsonObject{{QStringLiteral("email"), moved}}).toJson(),
                           token)
                     .status,
                 200);
        QCOMPARE(subject(moved), QStringLiteral("Bestätige deine neue E-Mail-Adresse"));
    }

    // A guest who adds an address becomes a full account without changing the user id. The guest
    // flag stays set until the mailed link is followed, and the password is set only after that.
    void guestUpgradeKeepsTheUser()
    {
        TestServer server(false);
        // A sign-up with neither address nor password creates a guest, and it gets a session at
        // once even though auto-confirm is off, because there is no address to confirm.
        const auto guest = server.post(QStringLiteral("/auth/v1/signup"), QJsonObject{});
        QCOMPARE(guest.status, 200);
        const QJsonObject guestUser = guest.object().value(QStringLiteral("user")).toObject();
        QVERIFY(guestUser.value(QStringLiteral("is_anonymous")).toBool());
        QVERIFY(claimsOf(accessToken(guest)).value(QStringLiteral("is_anonymous")).toBool());

        const QString email = QStringLiteral("gus@example.com");
        // Sent with the guest's own token, so it changes that user instead of creating another.
        // The needs_password entry is plain metadata, which the client clears itself below.
        QJsonObject link{
            {QStringLiteral("email"), email},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("needs_password"), true}}},
            {QStringLiteral("code_challenge"), pkceChallenge(verifier)},
            {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
        const auto linked = server.send("PUT", QStringLiteral("/auth/v1/user"),
                                        QJsonDocument(link).toJson(), accessToken(guest));
        QCOMPARE(linked.status, 200);
        QVERIFY(linked.object().value(QStringLiteral("is_anonymous")).toBool()); // until confirmed
        // The address is only noted as pending. The account's own address and its guest flag
        // change when the link is opened.
        QCOMPARE(linked.object().value(QStringLiteral("new_email")).toString(), email);

        const auto session = exchange(
            server,
            codeOf(server.open(server.lastMail(email).value(QStringLiteral("link")).toString())),
            verifier);
        QCOMPARE(session.status, 200);
        const QJsonObject user = session.object().value(QStringLiteral("user")).toObject();
        // The same id before and after is the point of the upgrade: whatever is stored under the
        // guest's id still belongs to the account.
        QCOMPARE(user.value(QStringLiteral("id")), guestUser.value(QStringLiteral("id")));
        QCOMPARE(user.value(QStringLiteral("email")).toString(), email);
        QCOMPARE(user.value(QStringLiteral("is_anonymous")).toBool(), false);

        const auto done = server.send("PUT", QStringLiteral("/auth/v1/user"),
                                      "{\"password\":\"guest-pw\",\"data\":{\"needs_password\":"
                                      "false,\"display_name\":\"Gus\"}}",
                                      accessToken(session));
        const QJsonObject meta = done.object().value(QStringLiteral("user_metadata")).toObject();
        // The default is true, so a missing entry would fail the check. An explicit false has to
        // be stored.
        QCOMPARE(meta.value(QStringLiteral("needs_password")).toBool(true), false);
        QCOMPARE(meta.value(QStringLiteral("display_name")).toString(), QStringLiteral("Gus"));
        // New metadata is merged into the old, key by key. A null therefore means "remove this
        // key", and the check asks for the key to be gone, not for a null value.
        const auto removed =
            server.send("PUT", QStringLiteral("/auth/v1/user"),
                        "{\"data\":{\"display_name\":null}}", accessToken(session));
        QVERIFY(!removed.object()
                     .value(QStringLiteral("user_metadata"))
                     .toObject()
                     .contains(QStringLiteral("display_name")));
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("guest-pw")).status, 200);
    }

    // Refreshing gives a new pair of tokens and uses the old refresh token up. Presenting a used
    // one again is taken as a sign that two parties hold it, and the session ends for both.
    void refreshRotatesAndRefusesTheOldToken()
    {
        TestServer server;
        const QJsonObject first = server.signUp(QStringLiteral("fay@example.com"));
        const QString oldRefresh = first.value(QStringLiteral("refresh_token")).toString();
        auto refresh = [&](const QString &token) {
            return server.post(QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                               QJsonObject{{QStringLiteral("refresh_token"), token}});
        };
        // One minute passes, so the second access token carries later times than the first and the
        // two can be expected to differ.
        server.advance(60);
        const auto second = refresh(oldRefresh);
        QCOMPARE(second.status, 200);
        const QString newRefresh =
            second.object().value(QStringLiteral("refresh_token")).toString();
        QVERIFY(newRefresh != oldRefresh);
        QVERIFY(accessToken(second) != first.value(QStringLiteral("access_token")).toString());

        // The first refresh already used this token up, so the server still knows it and says so,
        // with another code than for a token it never issued.
        const auto reused = refresh(oldRefresh);
        QCOMPARE(reused.status, 400);
        QCOMPARE(errorCode(reused), QStringLiteral("refresh_token_already_used"));
        // Reuse ends the session: its newer tokens die with it.
        QCOMPARE(refresh(newRefresh).status, 400);
        // This access token is only moments old by the server's clock. It is refused because its
        // session is gone, so the server must look at the session and not at signature and expiry
        // alone.
        QCOMPARE(server.get(QStringLiteral("/auth/v1/user"), accessToken(second)).status, 403);
        QCOMPARE(errorCode(refresh(QStringLiteral("never-issued"))),
                 QStringLiteral("refresh_token_not_found"));
    }

    // The first column is only the label shown in the test log. The kind picks the branch in the
    // test; "garbage" has no branch of its own and takes the final else.
    void expiredAndForgedTokensAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("expired") << "expired";
        QTest::newRow("payload changed") << "payload";
        QTest::newRow("signature changed") << "signature";
        QTest::newRow("alg none") << "none";
        QTest::newRow("garbage") << "garbage";
    }

    // Starts from a valid token, alters one thing and sends the result to both an account and a
    // data endpoint. Two users are needed: one whose token is altered and one whose id is put into
    // it.
    void expiredAndForgedTokensAreRefused()
    {
        QFETCH(QString, kind);
        TestServer server;
        // The id belongs to an existing user. With an invented id the changed payload might be
        // refused merely because there is no such user, and the signature check would go untested.
        const QString victim = server.signUp(QStringLiteral("vic@example.com"))
                                   .value(QStringLiteral("user"))
                                   .toObject()
                                   .value(QStringLiteral("id"))
                                   .toString();
        QString token = server.signUp(QStringLiteral("mal@example.com"))
                            .value(QStringLiteral("access_token"))
                            .toString();
        QList<QByteArray> parts = token.toLatin1().split('.');
        // Token parts are base64url without padding. The altered parts are encoded the same way,
        // so they are refused for what they say and not for how they are written.
        const auto enc = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        if (kind == QLatin1String("expired")) {
            // One second past the lifetime of 3600. The token's text stays as it was; only the
            // clock makes it invalid.
            server.advance(3601);
        } else if (kind == QLatin1String("payload")) {
            // The payload now names the other user, but the signature is still the one made for
            // the old payload.
            QJsonObject claims = claimsOf(token);
            claims.insert(QStringLiteral("sub"), victim);
            parts[1] = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(enc);
        } else if (kind == QLatin1String("signature")) {
            parts[2] = QByteArray(32, 'x').toBase64(enc);
        } else if (kind == QLatin1String("none")) {
            // Announces that the token is unsigned and leaves the signature empty. Joining keeps
            // the final dot, so the token still has three parts. A server that believed the header
            // would accept any payload.
            parts[0] = QByteArray("{\"alg\":\"none\",\"typ\":\"JWT\"}").toBase64(enc);
            parts[2].clear();
        } else {
            parts = {"not", "a", "token"};
        }
        token = QString::fromLatin1(parts.join('.'));
        const auto user = server.get(QStringLiteral("/auth/v1/user"), token);
        // The same bad token is answered in two styles: the account endpoints give 403 with an
        // error code, the data endpoints 401 with a message that mentions the JWT. Clients of each
        // depend on their own form.
        QCOMPARE(user.status, 403);
        QCOMPARE(errorCode(user), QStringLiteral("bad_jwt"));
        const auto rows = server.get(QStringLiteral("/rest/v1/user_preferences"), token);
        QCOMPARE(rows.status, 401);
        QVERIFY(rows.object()
                    .value(QStringLiteral("message"))
                    .toString()
                    .contains(QLatin1String("JWT")));
    }

    void refusalsUseThePlatformCodes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // Refused because that account is confirmed. For an address still waiting for its link, a
        // second sign-up is answered with 200, as other tests here show.
        QTest::newRow("registered")
            << "/auth/v1/signup"
            << QByteArray("{\"email\":\"ann@example.com\",\"password\":\"another-pw\"}") << 422
            << "user_already_exists";
        // Three characters are too few. Passwords of six, such as "old-pw", are accepted elsewhere
        // in these tests, so the limit lies between the two.
        QTest::newRow("weak password")
            << "/auth/v1/signup"
            << QByteArray("{\"email\":\"new@example.com\",\"password\":\"abc\"}") << 422
            << "weak_password";
        QTest::newRow("bad address")
            << "/auth/v1/signup"
            << QByteArray("{\"email\":\"no-at-sign\",\"password\":\"secret-pw\"}") << 400
            << "validation_failed";
        // As text the number would be long enough for a password, so this row is refused for its
        // type and not for its length.
        QTest::newRow("wrong type")
            << "/auth/v1/signup"
            << QByteArray("{\"email\":\"x@example.com\",\"password\":12345678}") << 400
            << "validation_failed";
        QTest::newRow("bad json") << "/auth/v1/signup" << QByteArray("{\"email\":") << 400
                                  << "bad_json";
        QTest::newRow("wrong password")
            << "/auth/v1/token?grant_type=password"
            << QByteArray("{\"email\":\"ann@example.com\",\"password\":\"wrong-pw\"}") << 400
            << "invalid_credentials";
        // Same status and code as for a wrong password on a known address, so the answer does not
        // tell whether the address is registered.
        QTest::newRow("unknown address")
            << "/auth/v1/token?grant_type=password"
            << QByteArray("{\"email\":\"zed@example.com\",\"password\":\"secret-pw\"}") << 400
            << "invalid_credentials";
        QTest::newRow("unknown grant")
            << "/auth/v1/token?grant_type=magic" << QByteArray("{}") << 400 << "validation_failed";
        // An unknown code gives 404, while a known code with a wrong verifier gives 400. A used
        // code is answered like an unknown one.
        QTest::newRow("unknown code")
            << "/auth/v1/token?grant_type=pkce"
            << QByteArray("{\"auth_code\":\"nope\",\"code_verifier\":\"nope\"}") << 404
            << "flow_state_not_found";
        QTest::newRow("unknown endpoint")
            << "/auth/v1/factors" << QByteArray("{}") << 404 << "not_found";
    }

    // Sends each request twice, once in each error shape. None of the rows may succeed the first
    // time, or the second answer would be a different one. Two wrong passwords also stay below the
    // five after which sign-ins are limited.
    void refusalsUseThePlatformCodes()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        TestServer server;
        server.signUp(QStringLiteral("ann@example.com"));
        const auto reply = server.send("POST", path, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(errorCode(reply), code);
        // The older shape has its text in "msg", the newer one in "message". Both must be filled,
        // as clients may show them.
        QVERIFY(!reply.object().value(QStringLiteral("msg")).toString().isEmpty());
        // Clients that ask for the newer error shape get the code as text.
        const auto newer =
            server.send("POST", path, body, {}, {{"X-Supabase-Api-Version", "2024-01-01"}});
        QCOMPARE(newer.object().value(QStringLiteral("code")).toString(), code);
        QVERIFY(!newer.object().value(QStringLiteral("message")).toString().isEmpty());
    }

    void requestsNeedTheApiKey()
    {
        TestServer server;
        // The null value makes send() drop the header. The bearer still holds the anonymous key,
        // so this shows that the key is required in its own header.
        const auto missing = server.send("POST", QStringLiteral("/auth/v1/signup"), "{}", {},
                                         {{"apikey", QByteArray()}});
        QCOMPARE(missing.status, 401);
        // Here the header is present but wrong, and again the correct key in the bearer does not
        // make up for it.
        const auto wrong = server.send("GET", QStringLiteral("/rest/v1/workspaces"), {}, {},
                                       {{"apikey", "forged"}});
        QCOMPARE(wrong.status, 401);
    }

    // Five failures lock the address for a while. The sixth try uses the right password on
    // purpose: if it were let in, someone guessing would still learn when a guess is right.
    void failedSignInsAreRateLimited()
    {
        TestServer server;
        const QString email = QStringLiteral("hal@example.com");
        server.signUp(email, QStringLiteral("right-pw"));
        // These must answer 400 and not 429, so the limit may not set in before the sixth try.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(passwordSignIn(server, email, QStringLiteral("wrong-pw")).status, 400);
        const auto limited = passwordSignIn(server, email, QStringLiteral("right-pw"));
        QCOMPARE(limited.status, 429);
        QCOMPARE(errorCode(limited), QStringLiteral("over_request_rate_limit"));
        // 901 seconds, one more than a quarter of an hour. The clock has not moved during the
        // failures, so all five have left the window together.
        server.advance(15 * 60 + 1);
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("right-pw")).status, 200);
    }

    // Signing out ends the session on the server, so the access token stops working before it
    // expires and the refresh token cannot bring the session back.
    void logoutEndsTheSession()
    {
        TestServer server;
        const QJsonObject session = server.signUp(QStringLiteral("ivy@example.com"));
        const QString token = session.value(QStringLiteral("access_token")).toString();
        QCOMPARE(
            server.send("POST", QStringLiteral("/auth/v1/logout?scope=global"), {}, token).status,
            204);
        // The clock has not moved, so the token is unexpired and correctly signed. That is why the
        // code is session_not_found and not bad_jwt.
        const auto after = server.get(QStringLiteral("/auth/v1/user"), token);
        QCOMPARE(after.status, 403);
        QCOMPARE(errorCode(after), QStringLiteral("session_not_found"));
        QCOMPARE(server
                     .post(QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                           QJsonObject{{QStringLiteral("refresh_token"),
                                        session.value(QStringLiteral("refresh_token"))}})
                     .status,
                 400);
        // Without a token send() puts the anonymous key into the bearer. That key belongs to no
        // user, so there is no session to end.
        QCOMPARE(server.send("POST", QStringLiteral("/auth/v1/logout"), {}).status, 401);
    }

    // With auto-confirm a change of address needs no link. It must still be refused when the
    // address belongs to another account.
    void emailChangeWithAutoConfirmAppliesAtOnce()
    {
        TestServer server;
        const QString token = server.signUp(QStringLiteral("jo@example.com"))
                                  .value(QStringLiteral("access_token"))
                                  .toString();
        server.signUp(QStringLiteral("taken@example.com"));
        const auto taken = server.send("PUT", QStringLiteral("/auth/v1/user"),
                                       "{\"email\":\"taken@example.com\"}", token);
        QCOMPARE(taken.status, 422);
        // The code differs from the user_already_exists that a sign-up with a registered address
        // gets, although both come with 422.
        QCOMPARE(errorCode(taken), QStringLiteral("email_exists"));
        const auto changed = server.send("PUT", QStringLiteral("/auth/v1/user"),
                                         "{\"email\":\"jo2@example.com\"}", token);
        QCOMPARE(changed.object().value(QStringLiteral("email")).toString(),
                 QStringLiteral("jo2@example.com"));
        // signUp() used its default password. It still counts under the new address, so the change
        // touched the address alone.
        QCOMPARE(
            passwordSignIn(server, QStringLiteral("jo2@example.com"), QStringLiteral("secret-pw"))
                .status,
            200);
    }

    // Someone signs up with an address before its owner does. The owner's own sign-up and link
    // decide the password; the other's password, link and metadata are worth nothing after.
    void anEarlySignUpCannotTakeTheAccount_data()
    {
        // The two rows are the two ways an address can wait for a link: auto-confirm is off, or
        // the address is the administrator's, which waits even when it is on.
        QTest::addColumn<bool>("autoConfirm");
        QTest::addColumn<QString>("email");
        QTest::newRow("any address without auto-confirm") << false << "owner@example.com";
        QTest::newRow("the administrator's address") << true << "admin@example.com";
    }

    // Signs the same address up three times, the other person's requests before and after the
    // owner's, and then lets the owner's link decide. What is left must be exactly what the
    // owner's own sign-up asked for.
    void anEarlySignUpCannotTakeTheAccount()
    {
        QFETCH(bool, autoConfirm);
        QFETCH(QString, email);
        TestServer server(autoConfirm);
        // Sent without a challenge and with metadata of its own, so that traces of this sign-up
        // could be recognised later.
        const auto early = server.post(
            QStringLiteral("/auth/v1/signup"),
            QJsonObject{{QStringLiteral("email"), email},
                        {QStringLiteral("password"), QStringLiteral("others-pw")},
                        {QStringLiteral("data"), QJsonObject{{QStringLiteral("display_name"),
                                                              QStringLiteral("Mallory")}}}});
        QCOMPARE(early.status, 200);
        QVERIFY(!early.object().contains(QStringLiteral("access_token")));
        // Kept now, because the owner's sign-up is about to write a newer mail that lastMail()
        // would return instead.
        const QString othersLink = server.lastMail(email).value(QStringLiteral("link")).toString();

        QJsonObject owners = pkceBody(email, QStringLiteral("owners-pw"));
        owners.insert(QStringLiteral("data"),
                      QJsonObject{{QStringLiteral("language"), QStringLiteral("de")}});
        // A second sign-up for an unconfirmed address is accepted and mails its own link. Refusing
        // it would let whoever came first block the owner.
        QCOMPARE(server.post(QStringLiteral("/auth/v1/signup"), owners).status, 200);
        const QString ownersLink = server.lastMail(email).value(QStringLiteral("link")).toString();
        QVERIFY(ownersLink != othersLink);
        // Signing up again after the owner takes the owner's link away neither.
        server.post(QStringLiteral("/auth/v1/signup"),
                    QJsonObject{{QStringLiteral("email"), email},
                                {QStringLiteral("password"), QStringLiteral("others-pw")}});
        // Until a link decides, neither password signs in.
        for (const char *password : {"others-pw", "owners-pw"})
            QCOMPARE(passwordSignIn(server, email, QString::fromLatin1(password)).status, 400);

        // The link and the verifier both belong to the owner's sign-up. The two together decide
        // which password and metadata the account keeps.
        const auto session = exchange(server, codeOf(server.open(ownersLink)), verifier);
        QCOMPARE(session.status, 200);
        const QJsonObject user = session.object().value(QStringLiteral("user")).toObject();
        // Compares the whole object, so the display name from the first sign-up has to be gone;
        // finding the owner's language would not be enough. The extra parentheses keep the macro
        // from splitting its arguments at the comma inside the braces.
        QCOMPARE(user.value(QStringLiteral("user_metadata")).toObject(),
                 (QJsonObject{{QStringLiteral("language"), QStringLiteral("de")}}));

        QCOMPARE(passwordSignIn(server, email, QStringLiteral("owners-pw")).status, 200);
        const auto others = passwordSignIn(server, email, QStringLiteral("others-pw"));
        QCOMPARE(others.status, 400);
        // The account is confirmed now, so the other password is simply wrong and no longer a
        // matter of a missing confirmation.
        QCOMPARE(errorCode(others), QStringLiteral("invalid_credentials"));
        // The other sign-up's link went with the confirmation.
        QVERIFY(server.open(othersLink).contains(QLatin1String("error_code=otp_expired")));
        // Asked again after the other link was opened, to show that a dead link leaves the
        // password as it is.
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("owners-pw")).status, 200);

        // Only in the administrator's row: the session the owner gained must carry the
        // administrator's rights, not merely the address.
        if (email == QLatin1String("admin@example.com"))
            QCOMPARE(server
                         .post(QStringLiteral("/functions/v1/admin-dashboard"),
                               QJsonObject{{QStringLiteral("action"), QStringLiteral("metrics")}},
                               accessToken(session))
                         .status,
                     200);
    }

    // Sign-ups that disagree leave the account no password until a link decides; a link the
    // console or anyone resends then sets none, and its follower chooses one.
    void aResentLinkAfterDisagreeingSignUpsSetsNoPassword()
    {
        TestServer server(false);
        const QString email = QStringLiteral("pat@example.com");
        // Two sign-ups with the same password do not disagree, so the account keeps it. This is
        // the state the third sign-up then changes.
        for (const char *password : {"owners-pw", "owners-pw"})
            server.post(QStringLiteral("/auth/v1/signup"),
                        pkceBody(email, QString::fromLatin1(password)));
        // The same password twice: still the account's, so signing in says what is missing.
        QCOMPARE(errorCode(passwordSignIn(server, email, QStringLiteral("owners-pw"))),
                 QStringLiteral("email_not_confirmed"));
        // A different password for the same unconfirmed address. From here on the server cannot
        // tell which one is the owner's, so it goes by neither.
        server.post(QStringLiteral("/auth/v1/signup"),
                    pkceBody(email, QStringLiteral("others-pw")));
        // The resend carries no challenge and belongs to no particular sign-up, so its link can
        // confirm the address but cannot vouch for a password.
        server.post(QStringLiteral("/auth/v1/resend"),
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("signup")},
                                {QStringLiteral("email"), email}});
        const QString location =
            server.open(server.lastMail(email).value(QStringLiteral("link")).toString());
        // Without a challenge there is no code to exchange. The redirect brings the tokens
        // directly, after the '#', so they are read from the fragment.
        const QString token =
            QUrlQuery(QUrl(location).fragment()).queryItemValue(QStringLiteral("access_token"));
        QVERIFY2(!token.isEmpty(), qPrintable(location));
        // The address is confirmed by now, yet both passwords are still refused.
        for (const char *password : {"others-pw", "owners-pw"})
            QVERIFY2(passwordSignIn(server, email, QString::fromLatin1(password)).status == 400,
                     password);
        // The follower of the link has a session but no password and sets one with that session.
        // Sign-in by password works from then on.
        QCOMPARE(
            server
                .send("PUT", QStringLiteral("/auth/v1/user"), "{\"password\":\"chosen-pw\"}", token)
                .status,
            200);
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("chosen-pw")).status, 200);
    }

    // Whatever sign-ups, resends and links come before, the owner following the last mailed
    // link (and exchanging its code with the owner's own verifier) leaves no one else able to
    // sign in. The steps: "foreign" and "foreign-plain" (without a challenge) sign up with
    // another password, "owner" signs up with the owner's; "resend" (by the foreigner),
    // "owner-resend" (by the owner's program) and "console" resend the confirmation.
    void noSequenceLeavesTheAccountToAnother_data()
    {
        // The flag is true where the followed link belongs to the owner's own sign-up, including
        // one resent with the owner's challenge. In the other rows the owner gets in by the link
        // but the owner's password does not count, either because it was never sent or because the
        // link is tied to another flow.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("ownersPasswordCounts");
        QTest::newRow("one foreign sign-up, resent") << QStringList{"foreign", "resend"} << false;
        QTest::newRow("one foreign sign-up, resent by the console")
            << QStringList{"foreign", "console"} << false;
        QTest::newRow("one foreign sign-up, its own link") << QStringList{"foreign"} << false;
        QTest::newRow("one plain foreign sign-up, its own link")
            << QStringList{"foreign-plain"} << false;
        QTest::newRow("owner after the foreigner, resent")
            << QStringList{"foreign", "owner", "resend"} << false;
        QTest::newRow("foreigner after the owner, the owner's link")
            << QStringList{"owner", "foreign"} << true;
        QTest::newRow("owner last") << QStringList{"foreign", "resend", "owner"} << true;
        QTest::newRow("the owner's program resends")
            << QStringList{"foreign", "owner", "foreign", "owner-resend"} << true;
        QTest::newRow("the owner's program resends a sign-up it did not make")
            << QStringList{"foreign", "owner-resend"} << false;
    }

    // Plays the steps of a row against one address, then acts as the owner would and checks both
    // passwords. A new step name needs a branch in the loop: an unknown one that does not end in
    // "resend" is treated as "console".
    void noSequenceLeavesTheAccountToAnother()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, ownersPasswordCounts);
        TestServer server(false);
        // Auto-confirm is off, so signUp() goes through the mailed link to get this session. The
        // "console" steps need it, as resending from there is an administrator's action.
        const QString admin = server.signUp(QStringLiteral("admin@example.com"))
                                  .value(QStringLiteral("access_token"))
                                  .toString();
        QVERIFY(!admin.isEmpty());
        const QString email = QStringLiteral("own@example.com");
        const QString ownersVerifier = verifier;
        // A verifier other than the owner's. A link made with its challenge gives a code that the
        // owner's program cannot exchange.
        const QString othersVerifier = QStringLiteral("others-verifier-0123456789-0123456789-x");
        QString ownersLink;
        for (const QString &step : steps) {
            // Stays empty for the steps that are not sign-ups, and the test below uses that to
            // choose between signing up and resending.
            QJsonObject body;
            if (step == QLatin1String("owner")) {
                body = pkceBody(email, QStringLiteral("owners-pw"));
            } else if (step.startsWith(QLatin1String("foreign"))) {
                body = pkceBody(email, QStringLiteral("others-pw"));
                // Replaces the challenge that pkceBody() put in, so this sign-up is tied to the
                // other verifier.
                body.insert(QStringLiteral("code_challenge"), pkceChallenge(othersVerifier));
                if (step == QLatin1String("foreign-plain")) {
                    body.remove(QStringLiteral("code_challenge"));
                    body.remove(QStringLiteral("code_challenge_method"));
                }
            }
            if (!body.isEmpty()) {
                // The status is 200 for the first sign-up and for repeated ones, so the answer
                // does not show that the address is already waiting for a link.
                QCOMPARE(server.post(QStringLiteral("/auth/v1/signup"), body).status, 200);
                if (step == QLatin1String("owner"))
                    ownersLink = server.lastMail(email).value(QStringLiteral("link")).toString();
            } else if (step.endsWith(QLatin1String("resend"))) {
                // By the foreigner, or by the owner's program going on with its own flow.
                const bool owners = step == QLatin1String("owner-resend");
                QCOMPARE(server
                             .post(QStringLiteral("/auth/v1/resend"),
                                   QJsonObject{
                                       {QStringLiteral("type"), QStringLiteral("signup")},
                                       {QStringLiteral("email"), email},
                                       {QStringLiteral("code_challenge"),
                                        pkceChallenge(owners ? ownersVerifier : othersVerifier)}})
                             .status,
                         200);
            } else {
                // Resending from the console names the server's own callback page as the target
                // and sends no challenge, so this link belongs to nobody's program.
                QCOMPARE(
                    server
                        .post(QStringLiteral("/functions/v1/admin-dashboard"),
                              QJsonObject{
                                  {QStringLiteral("action"), QStringLiteral("resend_confirmation")},
                                  {QStringLiteral("email"), email},
                                  {QStringLiteral("redirect_to"),
                                   server.url() + QStringLiteral("/auth/v1/callback")}},
                              admin)
                        .status,
                    200);
            }
        }
        // The owner follows the newest link in the mailbox, or their own when the foreigner's
        // came after it, and exchanges its code in the owner's program.
        const QString newest = server.lastMail(email).value(QStringLiteral("link")).toString();
        // For the steps "owner", "foreign" the newest link is the other person's, so the owner's
        // saved one is followed. For "foreign" alone the owner has no link of their own and
        // follows the newest, which is the case the test most needs to cover.
        const QString followed =
            steps.last() == QLatin1String("foreign") && !ownersLink.isEmpty() ? ownersLink : newest;
        const QString location = server.open(followed);
        // Whatever happened before, the link the owner follows must still work. A row in which it
        // had died would otherwise pass the checks below without proving anything.
        QVERIFY2(!location.contains(QLatin1String("error")), qPrintable(location));
        // A link made without a challenge brings tokens and no code, so there is nothing to
        // exchange. The result is left unchecked, because with the other person's challenge the
        // exchange is bound to fail; the sign-ins below show what came of it.
        if (!codeOf(location).isEmpty())
            exchange(server, codeOf(location), ownersVerifier);

        const auto others = passwordSignIn(server, email, QStringLiteral("others-pw"));
        QCOMPARE(others.status, 400);
        // The code must be invalid_credentials. An email_not_confirmed here would mean that the
        // account still holds the other password and only waits for a link.
        QCOMPARE(errorCode(others), QStringLiteral("invalid_credentials"));
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("owners-pw")).status,
                 ownersPasswordCounts ? 200 : 400);
        // Nor can the foreigner still confirm anything: every pending link went.
        if (newest != followed)
            QVERIFY(server.open(newest).contains(QLatin1String("error_code=otp_expired")));
    }

    // A password change ends every link and code mailed before it, opened or not.
    void aNewPasswordEndsEarlierLinksAndCodes()
    {
        // Auto-confirm gives the account a session at once. That session makes the password change
        // later, so neither of the two recovery mails is needed for it.
        TestServer server;
        const QString email = QStringLiteral("sid@example.com");
        const QString own = server.signUp(email, QStringLiteral("old-pw"))
                                .value(QStringLiteral("access_token"))
                                .toString();
        QJsonObject recover = pkceBody(email, {});
        recover.remove(QStringLiteral("password"));
        server.post(QStringLiteral("/auth/v1/recover"), recover);
        // The first link is opened but its code is not exchanged, so a valid code is left waiting
        // when the password changes.
        const QString opened =
            codeOf(server.open(server.lastMail(email).value(QStringLiteral("link")).toString()));
        QVERIFY(!opened.isEmpty());
        // A second request gives a link that stays unopened. Together the two cover both stages a
        // recovery can be in at the time of the change.
        server.post(QStringLiteral("/auth/v1/recover"), recover);
        const QString unopened = server.lastMail(email).value(QStringLiteral("link")).toString();

        QCOMPARE(
            server.send("PUT", QStringLiteral("/auth/v1/user"), "{\"password\":\"new-pw\"}", own)
                .status,
            200);
        // The verifier is right and the code was never used, so the 404 can only come from the
        // password change having removed the code.
        QCOMPARE(exchange(server, opened, verifier).status, 404);
        QVERIFY(server.open(unopened).contains(QLatin1String("error_code=otp_expired")));
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("new-pw")).status, 200);
    }

    // A recovery link proves the address, not the password some sign-up left on it.
    void recoveryOfAnUnconfirmedAddressDropsItsPassword()
    {
        // The address has to be unconfirmed when the recovery is asked for, so auto-confirm is off
        // and the sign-up link is left alone.
        TestServer server(false);
        const QString email = QStringLiteral("rae@example.com");
        server.post(QStringLiteral("/auth/v1/signup"),
                    pkceBody(email, QStringLiteral("others-pw")));
        // No challenge is sent, so the link answers with tokens in the fragment. The check below
        // looks for access_token for that reason.
        server.post(QStringLiteral("/auth/v1/recover"),
                    QJsonObject{{QStringLiteral("email"), email}});
        const QString location =
            server.open(server.lastMail(email).value(QStringLiteral("link")).toString());
        QVERIFY2(location.contains(QLatin1String("access_token=")), qPrintable(location));
        // The address is confirmed through the recovery, and the sign-up's password was dropped
        // with it. Had it been kept, this sign-in would succeed.
        QCOMPARE(errorCode(passwordSignIn(server, email, QStringLiteral("others-pw"))),
                 QStringLiteral("invalid_credentials"));
    }

    // Sessions made before an address is confirmed (a guest's, or the account's before a new
    // address) end with the confirmation: their access tokens and their refresh tokens.
    void confirmingAnAddressEndsEarlierSessions_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::newRow("a guest's new address") << true;
        QTest::newRow("an account's new address") << false;
    }

    // Both rows end in the same request, an address change confirmed by link. They differ in the
    // sessions that exist before it: a single one for the guest, and two for the account, of which
    // only the first asks for the change.
    void confirmingAnAddressEndsEarlierSessions()
    {
        QFETCH(bool, guest);
        TestServer server(false);
        QJsonObject earlier;
        QJsonObject other;
        if (guest) {
            earlier = server.post(QStringLiteral("/auth/v1/signup"), QJsonObject{}).object();
        } else {
            server.signUp(QStringLiteral("kim@example.com"), QStringLiteral("kims-pw"));
            // Signs in twice to get two separate sessions. The second takes no part in the change,
            // which shows that the confirmation ends all of the earlier sessions and not just the
            // one that asked.
            earlier =
                passwordSignIn(server, QStringLiteral("kim@example.com"), QStringLiteral("kims-pw"))
                    .object();
            other =
                passwordSignIn(server, QStringLiteral("kim@example.com"), QStringLiteral("kims-pw"))
                    .object();
        }
        const QString email = QStringLiteral("new@example.com");
        // Carries the challenge, so that following the link leads to a code and the exchange gives
        // a new session.
        QJsonObject change = pkceBody(email, {});
        change.remove(QStringLiteral("password"));
        QCOMPARE(server
                     .send("PUT", QStringLiteral("/auth/v1/user"), QJsonDocument(change).toJson(),
                           earlier.value(QStringLiteral("access_token")).toString())
                     .status,
                 200);
        const auto session = exchange(
            server,
            codeOf(server.open(server.lastMail(email).value(QStringLiteral("link")).toString())),
            verifier);
        QCOMPARE(session.status, 200);

        // Checked first: the session made by the confirmation itself must survive while the older
        // ones end.
        QCOMPARE(server.get(QStringLiteral("/auth/v1/user"), accessToken(session)).status, 200);
        // In the guest row there is no second session, and its empty object is skipped.
        for (const QJsonObject &before : {earlier, other}) {
            if (before.isEmpty())
                continue;
            const auto me = server.get(QStringLiteral("/auth/v1/user"),
                                       before.value(QStringLiteral("access_token")).toString());
            QCOMPARE(me.status, 403);
            QCOMPARE(errorCode(me), QStringLiteral("session_not_found"));
            // The refresh token is tried as well. If only the access token had died, the old
            // session could get itself a new one.
            const auto refresh =
                server.post(QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                            QJsonObject{{QStringLiteral("refresh_token"),
                                         before.value(QStringLiteral("refresh_token"))}});
            QCOMPARE(refresh.status, 400);
        }
    }

    // A new password, set while signed in or through a recovery link, ends every other session
    // and refresh token of the account; the session that set it goes on.
    void aNewPasswordEndsEveryOtherSession_data()
    {
        QTest::addColumn<bool>("throughRecovery");
        QTest::newRow("changed while signed in") << false;
        QTest::newRow("changed through a recovery link") << true;
    }

    // Sets up two sessions, changes the password with one session and checks the others. Through a
    // recovery link the changing session is a third one, so both of the first two must end.
    void aNewPasswordEndsEveryOtherSession()
    {
        QFETCH(bool, throughRecovery);
        TestServer server;
        const QString email = QStringLiteral("lou@example.com");
        const QJsonObject own = server.signUp(email, QStringLiteral("old-pw"));
        const QJsonObject other = passwordSignIn(server, email, QStringLiteral("old-pw")).object();
        QVERIFY(!other.isEmpty());

        // By default the session from the sign-up makes the change and is expected to live on. The
        // recovery branch replaces both of its tokens.
        QString changer = own.value(QStringLiteral("access_token")).toString();
        QString changersRefresh = own.value(QStringLiteral("refresh_token")).toString();
        if (throughRecovery) {
            QJsonObject body = pkceBody(email, {});
            body.remove(QStringLiteral("password"));
            server.post(QStringLiteral("/auth/v1/recover"), body);
            const auto recovered =
                exchange(server,
                         codeOf(server.open(
                             server.lastMail(email).value(QStringLiteral("link")).toString())),
                         verifier);
            // From here the sign-up's session counts as one of the others, and the checks under
            // throughRecovery below expect it to be refused.
            changer = accessToken(recovered);
            changersRefresh = recovered.object().value(QStringLiteral("refresh_token")).toString();
        }
        QCOMPARE(
            server
                .send("PUT", QStringLiteral("/auth/v1/user"), "{\"password\":\"new-pw\"}", changer)
                .status,
            200);

        // Takes a QJsonValue, so it accepts a field straight from a session object as well as a
        // string.
        auto refresh = [&](const QJsonValue &token) {
            return server.post(QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                               QJsonObject{{QStringLiteral("refresh_token"), token}});
        };
        QCOMPARE(server
                     .get(QStringLiteral("/auth/v1/user"),
                          other.value(QStringLiteral("access_token")).toString())
                     .status,
                 403);
        QCOMPARE(refresh(other.value(QStringLiteral("refresh_token"))).status, 400);
        if (throughRecovery) {
            QCOMPARE(server
                         .get(QStringLiteral("/auth/v1/user"),
                              own.value(QStringLiteral("access_token")).toString())
                         .status,
                     403);
            QCOMPARE(refresh(own.value(QStringLiteral("refresh_token"))).status, 400);
        }
        QCOMPARE(server.get(QStringLiteral("/auth/v1/user"), changer).status, 200);
        // Comes after the check of the access token, because a refresh uses up the token it is
        // given. It shows that the surviving session can go on beyond the hour of its access
        // token.
        QCOMPARE(refresh(changersRefresh).status, 200);
        QCOMPARE(passwordSignIn(server, email, QStringLiteral("old-pw")).status, 400);
    }

    // The administrator's rights hang on the address, so auto-confirm must not hand that address
    // out unproven. The test tries the two ways to it, changing an existing account and signing
    // up, and uses the right to publish announcements as the measure.
    void adminAddressWaitsForItsMailedLinkEvenWithAutoConfirm()
    {
        TestServer server; // auto-confirm, administrator "admin@example.com"
        const QString admin = QStringLiteral("admin@example.com");
        // Returns only the status: 403 for an ordinary user and 201 for the administrator. Each
        // call uses another id, so the rows cannot collide.
        const auto announce = [&](const QString &token, const QString &id) {
            return server
                .post(QStringLiteral("/rest/v1/announcements"),
                      QJsonObject{{QStringLiteral("id"), id}}, token)
                .status;
        };

        // Another user changing their address to it only gets a link mailed to that address.
        const QString squatter = server.signUp(QStringLiteral("sam@example.com"))
                                     .value(QStringLiteral("access_token"))
                                     .toString();
        // Spaces and capitals are put in on purpose. The server has to bring the address into its
        // normal form before comparing it with the administrator's, or this spelling would be
        // confirmed at once.
        const auto changed = server.send("PUT", QStringLiteral("/auth/v1/user"),
                                         "{\"email\":\" Admin@Example.COM \"}", squatter);
        QCOMPARE(changed.status, 200);
        // The account keeps its old address, and the wanted one is only pending. That is why the
        // announcement below is still refused.
        QCOMPARE(changed.object().value(QStringLiteral("email")).toString(),
                 QStringLiteral("sam@example.com"));
        QCOMPARE(changed.object().value(QStringLiteral("new_email")).toString(), admin);
        QCOMPARE(server.lastMail(admin).value(QStringLiteral("kind")).toString(),
                 QStringLiteral("email_change"));
        QCOMPARE(announce(squatter, QStringLiteral("by-sam")), 403);

        // Signing up as it gives no session until the mailed link is opened.
        const auto signUp =
            server.post(QStringLiteral("/auth/v1/signup"),
                        QJsonObject{{QStringLiteral("email"), QStringLiteral("ADMIN@example.com")},
                                    {QStringLiteral("password"), QStringLiteral("secret-pw")}});
        // The pending change of the other account does not block this sign-up, and the capitals do
        // not get round the wait for the link.
        QCOMPARE(signUp.status, 200);
        QVERIFY(!signUp.object().contains(QStringLiteral("access_token")));
        QCOMPARE(errorCode(passwordSignIn(server, admin, QStringLiteral("secret-pw"))),
                 QStringLiteral("email_not_confirmed"));

        // The newest mail is now the one for the sign-up. Checking its kind makes sure that the
        // link opened next is not the earlier one for the change of address.
        const QJsonObject mail = server.lastMail(admin);
        QCOMPARE(mail.value(QStringLiteral("kind")).toString(), QStringLiteral("signup"));
        const QString location = server.open(mail.value(QStringLiteral("link")).toString());
        // This sign-up sent no challenge, so the link leads to tokens in the fragment and not to a
        // code.
        const QString token =
            QUrlQuery(QUrl(location).fragment()).queryItemValue(QStringLiteral("access_token"));
        QVERIFY2(!token.isEmpty(), qPrintable(location));
        QCOMPARE(announce(token, QStringLiteral("by-admin")), 201);
        // A link followed without the signer's verifier proves the address, not who chose the
        // password: the follower is asked for one.
        QCOMPARE(errorCode(passwordSignIn(server, admin, QStringLiteral("secret-pw"))),
                 QStringLiteral("invalid_credentials"));
        // Tells the program to ask for a password. It has to come from the server here, since the
        // sign-up sent no metadata.
        QCOMPARE(server.get(QStringLiteral("/auth/v1/user"), token)
                     .object()
                     .value(QStringLiteral("user_metadata"))
                     .toObject()
                     .value(QStringLiteral("needs_password")),
                 QJsonValue(true));
    }

    // The platform's administrative account creation answers its service key only, as the key
    // and as the bearer; what it makes can sign in at once.
    void adminCreatesAccountsWithTheServiceKeyOnly_data()
    {
        QTest::addColumn<QByteArray>("apiKey"); // empty: the anonymous key
        QTest::addColumn<QByteArray>("bearer"); // empty: the anonymous key
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        const QByteArray key = serviceKey;
        // Differs from the real key in its last character only, so a comparison that stopped early
        // or looked at the length alone would let it through.
        QByteArray forged = key;
        forged[forged.size() - 1] = 'X';
        // The rows show how the two headers are judged. A key the server does not know in apikey
        // gives 401, whatever the bearer is. With a known key there, the bearer decides: the
        // service key is let in and anything else gets 403.
        QTest::newRow("service key") << key << key << true << 200;
        // The caller is entitled, but an account that is not to be confirmed at once is refused
        // with 400 and is not created.
        QTest::newRow("service key unconfirmed") << key << key << false << 400;
        QTest::newRow("anonymous key") << QByteArray() << QByteArray() << true << 403;
        QTest::newRow("service key as bearer only") << QByteArray() << key << true << 200;
        QTest::newRow("service key as apikey only") << key << QByteArray() << true << 403;
        QTest::newRow("forged as bearer") << QByteArray() << forged << true << 403;
        QTest::newRow("forged as apikey") << forged << key << true << 401;
    }

    // Judges by the reply and also by a sign-in afterwards, so a refused request that created the
    // account all the same would be noticed.
    void adminCreatesAccountsWithTheServiceKeyOnly()
    {
        QFETCH(QByteArray, apiKey);
        QFETCH(QByteArray, bearer);
        QFETCH(bool, confirm);
        QFETCH(int, status);
        // Auto-confirm is off, so the account can sign in at once only because the request
        // confirmed it. The key reaches the server through the configure function, before the
        // server is built.
        TestServer server(false, 30, {}, {},
                          [](ServerOptions &options) { options.serviceKey = serviceKey; });
        QList<QPair<QByteArray, QByteArray>> headers;
        // For an empty value no header is added and send() keeps its default, the anonymous key.
        // Passing the empty value on could remove the header and test something else. An empty
        // bearer falls back to the anonymous key in send().
        if (!apiKey.isEmpty())
            headers.append({"apikey", apiKey});
        const auto created =
            server.post(QStringLiteral("/auth/v1/admin/users"),
                        QJsonObject{{QStringLiteral("email"), QStringLiteral("Made@Example.com")},
                                    {QStringLiteral("password"), QStringLiteral("made-by-service")},
                                    {QStringLiteral("email_confirm"), confirm}},
                        QString::fromLatin1(bearer), headers);
        QCOMPARE(created.status, status);
        // Uses the lower-case form of the address, so this also shows that accounts made this way
        // have their address normalised.
        const auto signIn = passwordSignIn(server, QStringLiteral("made@example.com"),
                                           QStringLiteral("made-by-service"));
        QCOMPARE(signIn.status, status == 200 ? 200 : 400);
        // The id in the answer must be that of the user who signs in, as the caller may store it.
        if (status == 200)
            QCOMPARE(created.object().value(QStringLiteral("id")).toString(),
                     claimsOf(accessToken(signIn)).value(QStringLiteral("sub")).toString());
    }

    // A server given no service key takes no key for one.
    void noServiceKeyNoAdministration()
    {
        TestServer server(false);
        const auto created =
            server.post(QStringLiteral("/auth/v1/admin/users"),
                        QJsonObject{{QStringLiteral("email"), QStringLiteral("made@example.com")},
                                    {QStringLiteral("password"), QStringLiteral("made-by-service")},
                                    {QStringLiteral("email_confirm"), true}},
                        {}, {{"apikey", QByteArray(serviceKey)}});
        // The key is unknown to this server, so the request fails at the apikey header with 401,
        // like the forged key above, and never reaches the question of rights.
        QCOMPARE(created.status, 401);
    }
};

WEXO_TEST_GUILESS_MAIN(TestServerAuth)
#include "tst_server_auth.moc"
