/*
 * Reads a user leniently: a missing or mistyped field becomes an empty text, false or an empty
 * object.
 */
#include "sign_in/auth_user.h"

AuthUser AuthUser::fromJson(const QJsonObject &json)
{
    AuthUser user;
    user.id = json.value(u"id").toString();
    user.email = json.value(u"email").toString();
    user.isAnonymous = json.value(u"is_anonymous").toBool(false);
    user.userMetadata = json.value(u"user_metadata").toObject();
    user.json = json;
    return user;
}
