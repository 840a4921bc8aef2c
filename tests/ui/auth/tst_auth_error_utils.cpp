/*
 * Pins down which sentence a user reads for a sign-in error and when an error counts as an
 * unconfirmed address. Small helpers build the errors and look the expected texts up by key, so
 * rewording a translation does not break the rows. Each table row is checked twice, as the
 * exception and as the BackendFailure made from it, and both have to agree. Together the rows fix
 * the order of decision: a known code first, then the words of the message, and last a general
 * sentence that quotes the error.
 */
#include "app_translations.h"
#include "auth/auth_error_utils.h"
#include "sign_in/auth_error.h"
#include "test_registry.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Held by pointer to the base class, so the error keeps its real type on its way through the test
// table; a copy by value would be cut down to std::exception. An empty code means that the backend
// named none.
std::shared_ptr<std::exception> authError(const char *message, int status, const char *code)
{
    return std::make_shared<AuthError>(QString::fromUtf8(message), status, QString::fromUtf8(code));
}

// Carries text and nothing else, so neither a code nor a status can help to classify it.
std::shared_ptr<std::exception> plain(const char *text)
{
    return std::make_shared<std::runtime_error>(text);
}

QString errorEn(const char *key)
{
    return AppTranslations::t(QString::fromLatin1(key), false);
}

// The general sentence with the given text filled in, expected wherever neither code nor message
// is recognised.
QString detail(const QString &text, bool german = false)
{
    return AppTranslations::t(QStringLiteral("auth_error_generic_detail"), german,
                              {{QStringLiteral("detail"), text}});
}

} // namespace

using ErrorPtr = std::shared_ptr<std::exception>;
// Lets the shared pointer be stored in a table column. The alias gives the macro one simple name.
Q_DECLARE_METATYPE(ErrorPtr)

class TestAuthErrorUtils : public QObject
{
    Q_OBJECT

private slots:
    void authErrorMessage_data()
    {
        QTest::addColumn<ErrorPtr>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("otp_expired whatever the message")
            << authError("Invalid login credentials", 403, "otp_expired")
            << errorEn("auth_error_link_expired");
        // An unknown code does not end the search: the message is still examined, whatever its
        // case.
        QTest::newRow("unknown code, expired link in any case")
            << authError("Email LINK is invalid or has EXPIRED", 403, "flow_state_gone")
            << errorEn("auth_error_link_expired");
        // "Expired" alone is not enough for the text about links; this message does not mention
        // one.
        QTest::newRow("expired without link: the whole message")
            << authError("Your trial has expired", 403, "flow_state_gone")
            << detail(QStringLiteral("Your trial has expired"));
        // The code differs from the known one by its capitals alone and is not recognised. "Nope"
        // matches nothing either, so it is quoted.
        QTest::newRow("codes are case-sensitive")
            << authError("Nope", 400, "Invalid_Credentials") << detail(QStringLiteral("Nope"));
        QTest::newRow("the code wins over the message")
            << authError("Email not confirmed", 422, "weak_password")
            << errorEn("auth_error_weak_password");
        QTest::newRow("no code: the message, in any case")
            << authError("INVALID LOGIN CREDENTIALS", 400, "")
            << errorEn("auth_error_invalid_credentials");
        QTest::newRow("message table order")
            << authError("For security purposes, you can only request this after 40 seconds", 429,
                         "")
            << errorEn("auth_error_rate_limited");
        QTest::newRow("no answer at all")
            << authError("Host wexo.invalid not found", 0, "") << errorEn("auth_error_offline");
        // "Exception: boom" is quoted as "boom", so the user does not see the technical prefix.
        QTest::newRow("plain error: its text without the prefix")
            << plain("Exception: boom") << detail(QStringLiteral("boom"));
        QTest::newRow("plain error that looks offline")
            << plain("SocketException: Connection reset by peer") << errorEn("auth_error_offline");
        QTest::newRow("offline words in any case")
            << plain("clientEXCEPTION while sending") << errorEn("auth_error_offline");
    }

    void authErrorMessage()
    {
        QFETCH(ErrorPtr, error);
        QFETCH(QString, expected);
        // Passed by reference to the base class, so the function can still tell an AuthError from
        // a plain error.
        QCOMPARE(auth_error_utils::authErrorMessage(*error, Translator::english()), expected);
        // The same error as the service hands it on.
        QCOMPARE(
            auth_error_utils::authErrorMessage(BackendFailure::of(*error), Translator::english()),
            expected);
    }

    void germanTextsAndLocalFailures()
    {
        // The temporary pointer lives until the end of the full expression, so the reference taken
        // from it stays valid during the call.
        QCOMPARE(auth_error_utils::authErrorMessage(*authError("x", 400, "same_password"),
                                                    Translator::german()),
                 AppTranslations::t(QStringLiteral("auth_error_same_password"), true));
        const BackendFailure local = BackendFailure::local(QStringLiteral("User is not logged in"));
        QCOMPARE(auth_error_utils::authErrorMessage(local, Translator::german()),
                 detail(QStringLiteral("User is not logged in"), true));
    }

    void debugLineNamesCodeStatusAndMessageOnly()
    {
        // Has to be registered before the call. QTest fails the test if the line does not appear,
        // and the match is exact, so any further detail in the log line would break it.
        QTest::ignoreMessage(QtDebugMsg, "Auth error: Invalid login credentials (status 400, code "
                                         "invalid_credentials)");
        // The returned text is dropped, since the debug line is what counts here.
        auth_error_utils::authErrorMessage(
            *authError("Invalid login credentials", 400, "invalid_credentials"),
            Translator::english());
    }

    void isEmailNotConfirmed_data()
    {
        QTest::addColumn<ErrorPtr>("error");
        QTest::addColumn<bool>("expected");
        // Any one sign is enough: the code beside an unrelated message, the message in any case
        // without a code, or the code's name inside the text of a plain error.
        QTest::newRow("by code") << authError("Sign-in refused", 400, "email_not_confirmed")
                                 << true;
        QTest::newRow("by message") << authError("Email NOT confirmed", 400, "") << true;
        QTest::newRow("by text") << plain("Exception: email_not_confirmed") << true;
        QTest::newRow("other code")
            << authError("Wrong password", 400, "invalid_credentials") << false;
        QTest::newRow("other text") << plain("Exception: boom") << false;
    }

    void isEmailNotConfirmed()
    {
        QFETCH(ErrorPtr, error);
        QFETCH(bool, expected);
        QCOMPARE(auth_error_utils::isEmailNotConfirmed(*error), expected);
        QCOMPARE(auth_error_utils::isEmailNotConfirmed(BackendFailure::of(*error)), expected);
    }
};

WEXO_TEST_GUILESS_MAIN(TestAuthErrorUtils)
#include "tst_auth_error_utils.moc"
