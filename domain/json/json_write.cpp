/*
 * Absent text becomes an explicit null; an empty text stays a text.
 */
#include "json/json_write.h"

namespace json_write {

QJsonValue textOrNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace json_write
