#include "mail/accounts/account_form_outcome.h"

#include "app_translations.h"
#include "calendar_mail/connection_test_result.h"

QString AccountFormOutcome::text(const Translator &texts) const
{
    if (!message)
        return {};
    const QString said = texts(*message, {{QStringLiteral("detail"), detail.value_or(QString())}});
    return success ? said
                   : connection_cause_text::withCause(said, cause.value_or(QString()), texts);
}

namespace connection_cause_text {

QString of(const QString &cause, const Translator &texts)
{
    if (cause.isEmpty())
        return {};
    const QString key = QStringLiteral("conn_cause_") + cause;
    return AppTranslations::contains(key) ? texts(key) : QString();
}

QString withCause(const QString &text, const QString &cause, const Translator &texts)
{
    const QString words = of(cause, texts);
    if (words.isEmpty())
        return text;
    return text.isEmpty() ? words : text + u' ' + words;
}

QString storedError(const QString &stored, const Translator &texts)
{
    const auto [message, cause] = connection_cause::split(stored);
    const QString said = AppTranslations::get(message, texts.languageCode());
    return withCause(said, cause, texts);
}

} // namespace connection_cause_text

namespace account_form_rules {

bool sameColour(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace account_form_rules
