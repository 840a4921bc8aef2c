// A data API query: the first line is the Range header, the second the Prefer header, every
// further line one "key=value" query item, read against a table with a column of each type.
// Paging that is read is never negative.
#include "api/api_error.h"
#include "fuzz_input.h"
#include "rest/rest_query.h"

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TableDef table = [] {
        TableDef t(QStringLiteral("things"));
        t.column(QStringLiteral("id"), ColumnType::Text)
            .column(QStringLiteral("count"), ColumnType::Integer)
            .column(QStringLiteral("ratio"), ColumnType::Real)
            .column(QStringLiteral("done"), ColumnType::Boolean)
            .column(QStringLiteral("extra"), ColumnType::Json)
            .column(QStringLiteral("created_at"), ColumnType::Timestamp)
            .column(QStringLiteral("day"), ColumnType::Date)
            .primaryKey({QStringLiteral("id")})
            .notNull({QStringLiteral("id")});
        return t;
    }();
    const QStringList lines = fuzz_input::textOf(data, size).split(u'\n');
    ApiRequest request;
    request.method = "GET";
    request.headers.insert("range", lines.value(0).toUtf8());
    request.headers.insert("prefer", lines.value(1).toUtf8());
    for (const QString &line : lines.mid(2, 200)) {
        const qsizetype equals = line.indexOf(u'=');
        request.query.append({line.left(equals), equals < 0 ? QString() : line.mid(equals + 1)});
    }
    try {
        const RestQuery query(request, table);
        fuzz_input::require(query.offset() >= 0, "offset not negative");
        fuzz_input::require(!query.limit() || *query.limit() >= 0, "limit not negative");
    } catch (const ApiError &) {
    }
    return 0;
}
