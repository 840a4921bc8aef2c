/*
 * Reduces a failure to AuthErrorFacts with factsOf() and then picks one translated sentence for
 * it. The service's code is tried first, then phrases in its message, then a general sentence that
 * quotes the message. Errors without a usable code or message are judged by their text alone, as
 * offline or general. The overloads for BackendFailure and std::exception only convert and pass
 * on, so the rules sit in the AuthErrorFacts versions.
 */
#include "auth/auth_error_utils.h"

#include "app_translations.h"
#include "look/ui_log.h"

#include <QDebug>

#include <array>
#include <utility>

namespace auth_error_utils {

namespace {

using Pair = std::pair<const char *, const char *>;

// Codes of the sign-in service, compared exactly; the first match wins.
constexpr std::array codeKeys{
    Pair{"invalid_credentials", "auth_error_invalid_credentials"},
    Pair{"email_not_confirmed", "auth_error_email_not_confirmed"},
    Pair{"user_already_exists", "auth_error_email_taken"},
    Pair{"email_exists", "auth_error_email_taken"},
    Pair{"weak_password", "auth_error_weak_password"},
    Pair{"same_password", "auth_error_same_password"},
    Pair{"email_address_invalid", "auth_error_invalid_email"},
    Pair{"validation_failed", "auth_error_invalid_email"},
    Pair{"over_email_send_rate_limit", "auth_error_rate_limited"},
    Pair{"over_request_rate_limit", "auth_error_rate_limited"},
    Pair{"signup_disabled", "auth_error_signup_disabled"},
    Pair{"email_provider_disabled", "auth_error_signup_disabled"},
    Pair{"user_not_found", "auth_error_user_not_found"},
    Pair{"otp_expired", "auth_error_link_expired"},
    Pair{"session_expired", "auth_error_session_expired"},
    Pair{"refresh_token_not_found", "auth_error_session_expired"},
};

// Older services name no code; their messages are searched in lower case, in this order.
constexpr std::array messageKeys{
    Pair{"invalid login credentials", "auth_error_invalid_credentials"},
    Pair{"email not confirmed", "auth_error_email_not_confirmed"},
    Pair{"already registered", "auth_error_email_taken"},
    Pair{"already been registered", "auth_error_email_taken"},
    Pair{"password should be", "auth_error_weak_password"},
    Pair{"weak password", "auth_error_weak_password"},
    Pair{"unable to validate email", "auth_error_invalid_email"},
    Pair{"invalid email", "auth_error_invalid_email"},
    Pair{"rate limit", "auth_error_rate_limited"},
    Pair{"for security purposes", "auth_error_rate_limited"},
    Pair{"signups not allowed", "auth_error_signup_disabled"},
    Pair{"signup is disabled", "auth_error_signup_disabled"},
};

// Compared with lower-cased text, so a new entry must be in lower case or it can never match.
constexpr std::array offlineWords{"failed host lookup", "socketexception",        "clientexception",
                                  "connection refused", "network is unreachable", "xmlhttprequest"};

// Exact and case-sensitive; a code outside the table gives none, which lets authErrorMessage() go
// on to the message.
std::optional<QString> _keyForAuthCode(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    for (const auto &[known, key] : codeKeys) {
        if (code == QLatin1String(known))
            return QString::fromLatin1(key);
    }
    return std::nullopt;
}

// Searches for phrases anywhere in the message. For example "Password should be at least 6
// characters" is lower-cased, contains "password should be" and gives auth_error_weak_password.
std::optional<QString> _keyForAuthMessage(const QString &message)
{
    const QString lower = message.toLower();
    for (const auto &[words, key] : messageKeys) {
        if (lower.contains(QLatin1String(words)))
            return QString::fromLatin1(key);
    }
    // The two words may stand apart and in either order: "Email link is invalid or has expired"
    // matches no phrase above but is caught here.
    if (lower.contains(u"expired") && lower.contains(u"link"))
        return QStringLiteral("auth_error_link_expired");
    return std::nullopt;
}

bool _looksOffline(const QString &text)
{
    const QString lower = text.toLower();
    for (const char *words : offlineWords) {
        if (lower.contains(QLatin1String(words)))
            return true;
    }
    return false;
}

QString generic(const QString &detail, const Translator &texts)
{
    return texts(QStringLiteral("auth_error_generic_detail"), {{QStringLiteral("detail"), detail}});
}

} // namespace

// Sorts a failure into one of three shapes: no answer, plain text, or a service error with
// members. The order matters, because a missing answer must be recognised before its text is
// compared with the message.
AuthErrorFacts factsOf(const BackendFailure &failure)
{
    AuthErrorFacts facts;
    // With an empty text the message stands in for it, so a failure with neither code nor text
    // always counts as plain below.
    facts.text = failure.text.isEmpty() ? failure.message : failure.text;
    facts.status = failure.status;
    // A request that got no answer is a transport error: its words are the network's, not the
    // service's.
    if (failure.noResponse && failure.code.isEmpty()) {
        // hasMembers stays false, so authErrorMessage() skips the code and phrase tables and
        // reports offline whatever the words are. A failure that has a code does not take this
        // branch.
        facts.noAnswer = true;
        return facts;
    }
    // A plain error carries its text as its message; it has no members to read.
    if (failure.code.isEmpty() && failure.message == facts.text)
        return facts;
    // Reached with a code, or with a message that differs from the text. The code may therefore
    // still be empty here.
    facts.hasMembers = true;
    facts.code = failure.code;
    facts.message = failure.message;
    return facts;
}

AuthErrorFacts factsOf(const std::exception &error)
{
    return factsOf(BackendFailure::of(error));
}

QString authErrorMessage(const AuthErrorFacts &error, const Translator &texts)
{
    // Code, status and message only: the request (and any password in it) never reaches a log.
    qCDebug(lcUi).noquote() << QStringLiteral("Auth error: %1 (status %2, code %3)")
                                   .arg(error.hasMembers ? error.message : error.text)
                                   .arg(error.status)
                                   .arg(error.code.isEmpty() ? QStringLiteral("none") : error.code);
    if (error.hasMembers) {
        std::optional<QString> key = _keyForAuthCode(error.code);
        // The phrases are only a fallback; a known code decides even if the message would suggest
        // another key.
        if (!key && !error.message.isEmpty())
            key = _keyForAuthMessage(error.message);
        if (key)
            return texts(*key);
        // An unknown service message is quoted to the user and never tested for offline words.
        // Only an empty message falls through to the text.
        if (!error.message.isEmpty())
            return generic(error.message, texts);
    }
    if (error.noAnswer || _looksOffline(error.text))
        return texts(QStringLiteral("auth_error_offline"));
    QString detail = error.text;
    // Drops the type prefix from the quoted detail: "Exception: Timeout" is shown as "Timeout".
    detail.remove(QStringLiteral("Exception: "));
    return generic(detail, texts);
}

QString authErrorMessage(const BackendFailure &failure, const Translator &texts)
{
    return authErrorMessage(factsOf(failure), texts);
}

QString authErrorMessage(const std::exception &error, const Translator &texts)
{
    return authErrorMessage(factsOf(error), texts);
}

QString signInLinkMessage(const std::exception &error, const Translator &texts)
{
    const AuthErrorFacts facts = factsOf(error);
    // This code is not in codeKeys, so without this check the general lookup would go by the
    // message instead.
    if (facts.hasMembers && facts.code == QLatin1String("pkce_verifier_not_found"))
        return texts(QStringLiteral("auth_error_link_not_requested_here"));
    return authErrorMessage(facts, texts);
}

bool isEmailNotConfirmed(const AuthErrorFacts &error)
{
    if (error.hasMembers && (error.code == QLatin1String("email_not_confirmed") ||
                             error.message.toLower().contains(u"email not confirmed")))
        return true;
    // Covers errors without members, where the code or the phrase can only appear inside the text.
    const QString lower = error.text.toLower();
    return lower.contains(u"email_not_confirmed") || lower.contains(u"email not confirmed");
}

bool isEmailNotConfirmed(const BackendFailure &failure)
{
    return isEmailNotConfirmed(factsOf(failure));
}

bool isEmailNotConfirmed(const std::exception &error)
{
    return isEmailNotConfirmed(factsOf(error));
}

} // namespace auth_error_utils
