/*
 * Maps the failure reasons it knows to translation keys through a small table; a reason outside
 * the table, an empty one included, gets the general text, which takes the reason as a parameter.
 */
#include "calendars/google_connect_result.h"

#include "app_translations.h"

namespace google_connect_result {

QString googleConnectErrorMessage(const QString &reason, bool german)
{
    struct Known
    {
        const char *reason;
        const char *key;
    };
    static constexpr Known known[] = {
        {"access_denied", "google_connect_cancelled"},
        {"calendar_scope_missing", "google_connect_scope_missing"},
        {"admin_policy_enforced", "google_connect_admin_policy"},
        {"invalid_state", "google_connect_session_expired"},
    };
    // The match is exact and case-sensitive, so "Access_denied" would get the general text.
    for (const Known &k : known) {
        if (reason == QLatin1String(k.reason))
            return AppTranslations::t(QString::fromLatin1(k.key), german);
    }
    return AppTranslations::t(QStringLiteral("google_connect_failed"), german,
                              {{QStringLiteral("reason"), reason}});
}

} // namespace google_connect_result
