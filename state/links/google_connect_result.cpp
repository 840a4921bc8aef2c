/*
 * Picks a translated message by comparing the backend's reason, exactly and case-sensitively, with
 * the few that have a text of their own.
 */
#include "links/google_connect_result.h"

#include "app_translations.h"

namespace google_connect_result {

QString googleConnectErrorMessage(const QString &reason, bool german)
{
    if (reason == QLatin1String("access_denied"))
        return AppTranslations::t(QStringLiteral("google_connect_cancelled"), german);
    if (reason == QLatin1String("calendar_scope_missing"))
        return AppTranslations::t(QStringLiteral("google_connect_scope_missing"), german);
    if (reason == QLatin1String("admin_policy_enforced"))
        return AppTranslations::t(QStringLiteral("google_connect_admin_policy"), german);
    if (reason == QLatin1String("invalid_state"))
        return AppTranslations::t(QStringLiteral("google_connect_session_expired"), german);
    // Any other reason, an empty one included, gets the general message with the reason filled in,
    // so an unknown failure can still be told apart.
    return AppTranslations::t(QStringLiteral("google_connect_failed"), german,
                              {{QStringLiteral("reason"), reason}});
}

} // namespace google_connect_result
