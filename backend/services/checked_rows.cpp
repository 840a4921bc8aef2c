/*
 * Runs a record's reader over the rows of an answer purely as a test and keeps the raw JSON of
 * those that pass, in the answer's order.
 */
#include "services/checked_rows.h"

#include "client/backend_error.h"
#include "records/json_type_error.h"
#include "services/supabase_service.h"

#include <QJsonArray>

namespace checked_rows {

QList<QJsonObject> readable(const QJsonValue &answer, const QString &table, const Reader &reader)
{
    if (!answer.isArray())
        throw BackendError(QStringLiteral("The backend answered no list of rows for ") + table);
    const QString prefix = QStringLiteral("Skipping a malformed row of %1: ").arg(table);
    const QJsonArray array = answer.toArray();
    QList<QJsonObject> rows;
    rows.reserve(array.size());
    for (const QJsonValue &value : array) {
        if (!value.isObject()) {
            SupabaseService::debugLine(prefix, BackendError(QStringLiteral("not an object")));
            continue;
        }
        const QJsonObject row = value.toObject();
        try {
            // Whatever the reader builds is lost here; only its throwing counts. An exception
            // other than JsonTypeError leaves the loop and costs the whole list.
            reader(row);
        } catch (const JsonTypeError &error) {
            SupabaseService::debugLine(prefix, error);
            continue;
        }
        rows.append(row);
    }
    return rows;
}

} // namespace checked_rows
