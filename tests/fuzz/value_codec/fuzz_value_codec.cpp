// A stored value from outside: the first byte picks the column type, the rest is read once as a
// query operand and once as JSON. An instant is stored in its one sortable UTC form, and what is
// stored does not depend on the server's own time zone.
#include "api/api_error.h"
#include "fuzz_input.h"
#include "sql/value_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <ctime>
#include <optional>

using namespace wexo::server;

namespace {

void checkStored(const ColumnDef &column, const QVariant &stored)
{
    if (column.type != ColumnType::Timestamp || stored.isNull())
        return;
    static const QRegularExpression sortable(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\+00:00$)"));
    fuzz_input::require(sortable.match(stored.toString()).hasMatch(), "sortable instant");
}

// The stored value of an operand read while the server's zone is `zone`; nullopt when refused.
std::optional<QVariant> storedIn(const char *zone, const ColumnDef &column, const QString &text)
{
    qputenv("TZ", zone);
    tzset();
    try {
        return value_codec::fromText(column, text);
    } catch (const ApiError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    ColumnDef column;
    column.name = QStringLiteral("value");
    column.type = ColumnType(data[0] % 7);
    const QString text = fuzz_input::textOf(data + 1, size - 1);
    if (column.type == ColumnType::Timestamp) {
        // Berlin skips an hour at night, São Paulo skipped midnight until 2019.
        const std::optional<QVariant> inUtc = storedIn("UTC", column, text);
        fuzz_input::require(inUtc == storedIn("Europe/Berlin", column, text) &&
                                inUtc == storedIn("America/Sao_Paulo", column, text),
                            "stored instant independent of the server's zone");
    }
    try {
        const QVariant stored = value_codec::fromText(column, text);
        checkStored(column, stored);
        value_codec::toJson(column.type, stored);
    } catch (const ApiError &) {
    }
    const QByteArray json =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QJsonArray wrapped = QJsonDocument::fromJson("[" + json + "]").array();
    try {
        const QVariant stored = value_codec::fromJson(column, wrapped.at(0));
        checkStored(column, stored);
        value_codec::toJson(column.type, stored);
    } catch (const ApiError &) {
    }
    return 0;
}
