// A node row as JSON, also taken apart into a NodeRow (texts as texts): both readings agree.
#include "fuzz_input.h"
#include "node_row_of.h"
#include "records/node.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const ScopedClock clock(QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin), berlin);
    // Bytes that are not a JSON object give an empty object, which still goes through both
    // readings. The raw data is not copied, so it must outlive the parse.
    const QJsonObject object =
        QJsonDocument::fromJson(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
            .object();
    const NodeRow row = nodeRowOf(object);
    // Stays empty when its reading throws. Two refusals therefore compare equal, while a refusal
    // on one side alone fails the check.
    std::optional<QJsonObject> fromJson;
    std::optional<QJsonObject> fromRow;
    try {
        fromJson = Node::fromJson(object).toJson();
    } catch (const JsonTypeError &) {
    }
    // A separate try, so this reading runs even after the first threw.
    try {
        fromRow = Node::fromRow(row).toJson();
    } catch (const JsonTypeError &) {
    }
    fuzz_input::require(fromJson == fromRow, "row and JSON readings agree");
    return 0;
}
