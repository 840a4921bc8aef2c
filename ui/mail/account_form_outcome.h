#pragma once

#include <QString>

#include <optional>

// What the result line of an account form shows: a text-catalogue key (or a text a server sent),
// the value of its "{detail}" placeholder, and whether it reports success. No message: no line.
struct AccountFormOutcome
{
    std::optional<QString> message;
    std::optional<QString> detail;
    bool success = false;

    bool operator==(const AccountFormOutcome &) const = default;

    // The key's text with "{detail}" replaced (by "" without a detail); a text that is no key
    // shows as it came.
    QString text(bool german) const;
};

namespace account_form_rules {

// Colours compared as the swatches compare them: without regard to letter case.
bool sameColour(const QString &a, const QString &b);

} // namespace account_form_rules
