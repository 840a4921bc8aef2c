// An event as Google Calendar or Graph sends it: never a crash, and a row only with an id and
// readable times.
#include "connections/calendar_rows.h"
#include "fuzz_input.h"

#include <QJsonDocument>

using namespace wexo::server;

namespace {

void check(const std::optional<EventRow> &row)
{
    if (!row)
        return;
    fuzz_input::require(!row->id.isEmpty(), "every row has an id");
    fuzz_input::require(row->startsAt.isValid() && row->endsAt.isValid(), "readable times");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonObject item =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))
            .object();
    const QTimeZone zone("Europe/Berlin");
    check(calendar_rows::fromGoogle(item, QStringLiteral("conn"), QStringLiteral("primary"), zone));
    check(calendar_rows::fromGraph(item, QStringLiteral("conn"), zone));
    return 0;
}
