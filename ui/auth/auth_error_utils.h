#pragma once

#include "client/backend_failure.h"
#include "translator.h"

#include <QString>

#include <exception>
#include <optional>

// The one translation of a failed sign-in or account call into a sentence for the user, and
// whether a failure means that the e-mail address is not confirmed yet. Pure apart from one
// debug line; nothing is thrown.
namespace auth_error_utils {

// What an error tells about itself. An error of the sign-in service (or the data API) has a
// code and a message; any other error has only its text form. A failure that got no answer at
// all is the offline case.
struct AuthErrorFacts
{
    bool hasMembers = false;
    QString code; // empty: none
    QString message;
    QString text;
    int status = 0;
    bool noAnswer = false;
};

AuthErrorFacts factsOf(const BackendFailure &failure);
AuthErrorFacts factsOf(const std::exception &error);

// The message in the translator's language.
QString authErrorMessage(const AuthErrorFacts &error, const Translator &texts);
QString authErrorMessage(const BackendFailure &failure, const Translator &texts);
QString authErrorMessage(const std::exception &error, const Translator &texts);

// The message for a sign-in link that failed. A link asked for elsewhere (another device, a
// cleared profile) cannot sign in here, though it may have confirmed the address already.
QString signInLinkMessage(const std::exception &error, const Translator &texts);

bool isEmailNotConfirmed(const AuthErrorFacts &error);
bool isEmailNotConfirmed(const BackendFailure &failure);
bool isEmailNotConfirmed(const std::exception &error);

} // namespace auth_error_utils
