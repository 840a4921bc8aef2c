/*
 * Builds one AdminUser from a JSON object, key by key through the admin_json helpers. The last
 * activity and the confirmation flag each draw on two keys; the other fields map one to one.
 */
#include "admin/admin_user.h"

#include "admin/admin_json.h"

AdminUser AdminUser::fromJson(const QJsonObject &map)
{
    using namespace admin_json;
    AdminUser user;
    user.id = text(map, QLatin1String("id"));
    user.email = text(map, QLatin1String("email"));
    user.name = trimmedText(map, QLatin1String("name"));
    user.createdAt = dateTime(map, QLatin1String("created_at"));
    user.lastSignInAt = dateTime(map, QLatin1String("last_sign_in_at"));
    user.lastActiveAt = dateTime(map, QLatin1String("last_active_at"));
    // Must run after both times are read. With neither key readable the field stays empty.
    if (!user.lastActiveAt)
        user.lastActiveAt = user.lastSignInAt;
    // Any confirmation time counts, whatever its form.
    const QJsonValue confirmedAt = map.value(QLatin1String("email_confirmed_at"));
    // Either sign is enough. A missing key reads as undefined and an explicit null as null, so
    // both have to be ruled out; even an empty text counts as confirmed.
    user.emailConfirmed = flag(map, QLatin1String("is_email_confirmed")) ||
                          !(confirmedAt.isUndefined() || confirmedAt.isNull());
    user.totalNodes = strictCount(map, QLatin1String("total_nodes"));
    user.nodesChanged24h = strictCount(map, QLatin1String("nodes_changed_24h"));
    user.lastNodeChange = dateTime(map, QLatin1String("last_node_change"));
    user.isGuest = flag(map, QLatin1String("is_guest"));
    user.deleteAt = dateTime(map, QLatin1String("delete_at"));
    return user;
}
