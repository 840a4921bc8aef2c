#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Writing optional fields into the JSON payloads of the domain records.
namespace json_write {

// The text, or JSON null when absent.
QJsonValue textOrNull(const std::optional<QString> &value);

} // namespace json_write
