// A page of node rows read by the streaming reader: never a crash, and on a page that the JSON
// document also reads whole, the same nodes as Node::fromJson row by row.
#include "fuzz_input.h"
#include "records/node.h"
#include "records/node_rows.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("wexo.*=false"));
        return true;
    }();
    Q_UNUSED(quiet);
    static const QTimeZone berlin("Europe/Berlin");
    const ScopedClock clock(QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin), berlin);
    const QByteArray text =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const NodeRowsRead read = node_rows::readNodeRows(text);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (!read.error.isEmpty() || error.error != QJsonParseError::NoError || !doc.isArray())
        return 0;
    QList<QJsonObject> expected;
    for (const QJsonValue &row : doc.array()) {
        if (!row.isObject())
            continue;
        try {
            expected.append(Node::fromJson(row.toObject()).toJson());
        } catch (const JsonTypeError &) {
        }
    }
    fuzz_input::require(expected.size() == read.nodes.size(), "as many nodes as row by row");
    for (qsizetype i = 0; i < expected.size(); ++i)
        fuzz_input::require(read.nodes.at(i).toJson() == expected.at(i),
                            "the streamed node equals the one read row by row");
    return 0;
}
