// A node row as JSON; the payload of a node read from it, read and written again, is stable from
// the second round on. (The first may differ: a date-only field of a year before 1000 is written
// as the year's plain digits and an instant outside the years 1 to 9999 as "", both of which read
// as absent.)
#include "fuzz_input.h"
#include "records/node.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const ScopedClock clock(QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin), berlin);
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        const QJsonObject payload =
            Node::fromJson(Node::fromJson(document.object()).toJson()).toJson();
        fuzz_input::require(Node::fromJson(payload).toJson() == payload, "payload round trip");
    } catch (const JsonTypeError &) {
    }
    return 0;
}
