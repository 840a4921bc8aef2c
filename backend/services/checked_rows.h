#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

// The rows of a read answer that their record's reader accepts. A row the reader refuses
// (JsonTypeError) or an element that is no object is left out with one debug line naming the
// table, so that one damaged row does not cost the whole load.
namespace checked_rows {

using Reader = std::function<void(const QJsonObject &row)>;

// Throws BackendError when the answer is not a list of rows at all.
QList<QJsonObject> readable(const QJsonValue &answer, const QString &table, const Reader &reader);

} // namespace checked_rows
