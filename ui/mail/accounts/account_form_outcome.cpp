#include "mail/accounts/account_form_outcome.h"

#include "app_translations.h"
#include "calendar_mail/connection_test_result.h"

QString AccountFormOutcome::text(bool german) const
{
    if (!message)
        return {};
    const QString said = AppTranslations::t(
        *message, german, {{QStringLiteral("detail"), detail.value_or(QString())}});
    return success ? said
                   : connection_cause_text::withCause(said, cause.value_or(QString()), german);
}

namespace connection_cause_text {

QString of(const QString &cause, bool german)
{
    if (cause.isEmpty())
        return {};
    const QString key = QStringLiteral("conn_cause_") + cause;
    return AppTranslations::contains(key) ? AppTranslations::t(key, german) : QString();
}

QString withCause(const QString &text, const QString &cause, bool german)
{
    const QString words = of(cause, german);
    if (words.isEmpty())
        return text;
    return text.isEmpty() ? words : text + u' ' + words;
}

QString storedError(const QString &stored, bool german)
{
    const auto [message, cause] = connection_cause::split(stored);
    const QString said =
        AppTranslations::get(message, german ? QStringLiteral("de") : QStringLiteral("en"));
    return withCause(said, cause, german);
}

} // namespace connection_cause_text

namespace account_form_rules {

bool sameColour(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace account_form_rules
