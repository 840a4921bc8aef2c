// A multistatus answer: never a crash, at most the allowed number of resources, only resources
// of a well-formed multistatus, and no resources at all alongside a failure.
#include "caldav/dav_multistatus.h"
#include "fuzz_input.h"

using namespace wexo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const QList<DavResource> resources = dav_multistatus::parse(xml, 8, &error);
    fuzz_input::require(resources.size() <= 8, "resources within the limit");
    fuzz_input::require(error.isEmpty() || resources.isEmpty(), "a failure keeps nothing");
    if (!resources.isEmpty())
        fuzz_input::require(xml.contains("multistatus"), "only a multistatus has resources");
    return 0;
}
