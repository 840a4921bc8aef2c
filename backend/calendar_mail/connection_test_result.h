#pragma once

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

// A failed sync keeps one text on the account: the message, and after a "|" the cause when the
// server named one ("conn_error|tls_untrusted"). A text without a cause after the mark is a
// message alone, so every text stored before stays what it was.
namespace connection_cause {

QString join(const QString &message, const std::optional<QString> &cause);
// The message and the cause (empty when there is none).
std::pair<QString, QString> split(const QString &stored);
// A cause as servers send it: a short lower-case word with underscores.
bool isCause(const QString &text);

} // namespace connection_cause
