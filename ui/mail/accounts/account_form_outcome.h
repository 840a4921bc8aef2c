#pragma once

#include "translator.h"

#include <QString>

#include <optional>

// What the result line of an account form shows: a text-catalogue key (or a text a server sent),
// the value of its "{detail}" placeholder, whether it reports success, and the server's cause of
// a failure. No message: no line.
struct AccountFormOutcome
{
    std::optional<QString> message;
    std::optional<QString> detail;
    bool success = false;
    std::optional<QString> cause = std::nullopt;

    bool operator==(const AccountFormOutcome &) const = default;

    // The key's text with "{detail}" replaced (by "" without a detail), followed by the cause in
    // words when the catalogue has them; a text that is no key shows as it came.
    QString text(const Translator &texts) const;
};

namespace connection_cause_text {

// The cause in the user's language ("conn_cause_" and the cause); empty for a cause the
// catalogue does not word, such as "auth", whose message already says it.
QString of(const QString &cause, const Translator &texts);
// A message's text followed by its cause's words.
QString withCause(const QString &text, const QString &cause, const Translator &texts);
// An account's stored error ("conn_error|tls_untrusted", a key, or a text as stored) in words.
QString storedError(const QString &stored, const Translator &texts);

} // namespace connection_cause_text

namespace account_form_rules {

// Colours compared as the swatches compare them: without regard to letter case.
bool sameColour(const QString &a, const QString &b);

} // namespace account_form_rules
