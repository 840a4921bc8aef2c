#include "records/account_json.h"

namespace account_json {

std::optional<QDateTime> instant(const QJsonObject &row, QLatin1String key)
{
    const std::optional<QString> text = json_read::text(row, key);
    return text ? instants::parse(*text) : std::nullopt;
}

void putInstant(QJsonObject &json, const QString &key, const std::optional<QDateTime> &instant)
{
    if (instant)
        json.insert(key, instants::toUtcIso(*instant));
}

} // namespace account_json
