/*
 * Turns a form's result into its displayed text, empty without a message, and compares colour
 * strings so that "#FFAA00" equals "#ffaa00".
 */
#include "mail/account_form_outcome.h"

#include "app_translations.h"

QString AccountFormOutcome::text(bool german) const
{
    if (!message)
        return {};
    return AppTranslations::t(*message, german,
                              {{QStringLiteral("detail"), detail.value_or(QString())}});
}

namespace account_form_rules {

bool sameColour(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace account_form_rules
