// A node row as JSON; a node read from it writes a payload that reads back to the same payload.
#include "fuzz_input.h"
#include "records/json_type_error.h"
#include "records/node.h"
#include "time/scoped_clock.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const ScopedClock clock(QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin), berlin);
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        const QJsonObject payload = Node::fromJson(document.object()).toJson();
        fuzz_input::require(Node::fromJson(payload).toJson() == payload, "payload round trip");
    } catch (const JsonTypeError &) {
    }
    return 0;
}
