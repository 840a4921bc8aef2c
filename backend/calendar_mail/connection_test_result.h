#pragma once

#include "translator.h"

#include <QString>

#include <optional>
#include <utility>

// What a connection test of an account form shows: whether it works, a text-catalogue key (or a
// text the server function sent), the value for its "{detail}" placeholder, and the server's
// one-word cause of a failure ("tls_untrusted", "refused" …), none when it named none.
struct ConnectionTestResult
{
    bool success = false;
    QString message;
    std::optional<QString> detail;
    std::optional<QString> cause = std::nullopt;
};

using CaldavConnectionTestResult = ConnectionTestResult;
using EmailConnectionTestResult = ConnectionTestResult;

// A failed sync keeps one text on the account: the message, its detail in brackets when it has
// one (the value of its "{detail}", "conn_http_status(503)"), and after a "|" the cause when the
// server named one ("conn_error|tls_untrusted"). A text without a cause after the mark, or with no
// key before the brackets, is a message alone, so every text stored before stays what it was.
namespace connection_cause {

struct Stored
{
    QString message;
    QString detail;
    QString cause;
};

QString join(const QString &message, const std::optional<QString> &cause);
QString join(const QString &message, const std::optional<QString> &detail,
             const std::optional<QString> &cause);
Stored read(const QString &stored);
// A cause as servers send it: a short lower-case word with underscores.
bool isCause(const QString &text);

// The cause in the user's language ("conn_cause_" and the cause); empty for a cause the
// catalogue does not word, such as "auth", whose message already says it.
QString causeWords(const QString &cause, const Translator &texts);
// A message's text followed by its cause's words.
QString withCause(const QString &text, const QString &cause, const Translator &texts);
// A stored error in words: the key's text with its detail filled in ("" without one, so no
// placeholder shows), or a text that is no key as stored; then the cause's words.
QString words(const QString &stored, const Translator &texts);

} // namespace connection_cause
