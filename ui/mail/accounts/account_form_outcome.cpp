/*
 * Turns a form's result into one translated text and words the causes of failed connections by
 * handing them to connection_cause. Colour strings are compared here too, ignoring letter case.
 */
#include "mail/accounts/account_form_outcome.h"

#include "app_translations.h"
#include "calendar_mail/connection_test_result.h"

QString AccountFormOutcome::text(const Translator &texts) const
{
    if (!message)
        return {};
    const QString said = texts(*message, {{QStringLiteral("detail"), detail.value_or(QString())}});
    // Only a failure gets its cause appended; a success returns its text alone, even with a cause
    // set. A failure without a cause passes an empty one.
    return success ? said
                   : connection_cause_text::withCause(said, cause.value_or(QString()), texts);
}

namespace connection_cause_text {

QString of(const QString &cause, const Translator &texts)
{
    return connection_cause::causeWords(cause, texts);
}

QString withCause(const QString &text, const QString &cause, const Translator &texts)
{
    return connection_cause::withCause(text, cause, texts);
}

QString storedError(const QString &stored, const Translator &texts)
{
    return connection_cause::words(stored, texts);
}

} // namespace connection_cause_text

namespace account_form_rules {

bool sameColour(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace account_form_rules
