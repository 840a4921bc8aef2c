/*
 * Turns an optional number of days into a translated label, with texts of their own for none, 0, 1
 * and 7 and a counted text for other numbers.
 */
#include "time/reminder_utils.h"

#include "app_translations.h"

namespace reminder_utils {

QString reminderLabel(const std::optional<int> &reminderDays, bool isGerman)
{
    if (!reminderDays)
        return AppTranslations::t(QStringLiteral("detail_reminder_none"), isGerman);
    switch (*reminderDays) {
    case 0:
        return AppTranslations::t(QStringLiteral("detail_reminder_same_day"), isGerman);
    case 1:
        return AppTranslations::t(QStringLiteral("detail_reminder_one_day"), isGerman);
    case 7:
        return AppTranslations::t(QStringLiteral("detail_reminder_one_week"), isGerman);
    // Other whole weeks are counted in days too: 14 fills "count" with 14.
    default:
        return AppTranslations::t(QStringLiteral("detail_reminder_days"), isGerman,
                                  {{QStringLiteral("count"), *reminderDays}});
    }
}

} // namespace reminder_utils
