// An upload's file name: the storage name is safe on its own, whatever the name holds.
#include "fuzz_input.h"
#include "rules/file_utils.h"

namespace {

// Accepts only non-empty runs of a-z and 0-9 joined by single inner hyphens: "a-b1" passes, while
// "-a", "a--b" and "A" do not.
bool isNamePart(const QString &part)
{
    if (part.isEmpty() || part.startsWith(u'-') || part.endsWith(u'-') || part.contains(u"--"))
        return false;
    for (const QChar c : part) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString stamp = QStringLiteral("lx2k9a");
    const QString name = file_utils::sanitizeStorageFileName(fuzz_input::textOf(data, size), stamp);
    // Splitting yields at least one part even for an empty name, so first() below is valid.
    const QStringList parts = name.split(u'.');
    fuzz_input::require(parts.size() <= 2, "at most one dot");
    fuzz_input::require(parts.first().endsWith(u'-' + stamp), "stamp after the stem");
    // The extra one is the joining hyphen: "photo-lx2k9a" loses seven characters and leaves
    // "photo".
    const QString stem = parts.first().chopped(stamp.size() + 1);
    fuzz_input::require(isNamePart(stem) && stem.size() <= 40, "stem");
    fuzz_input::require(parts.size() == 1 || isNamePart(parts.last()), "extension");
    return 0;
}
