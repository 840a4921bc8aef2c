// A file offered as a profile picture: its first bytes name one of the four types or none, and
// a named type always has the signature it stands for.
#include "fuzz_input.h"
#include "rules/avatar_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<avatar_image::AvatarImageType> type = avatar_image::detectAvatarType(bytes);
    if (!type)
        return 0;
    const QString &ext = type->extension;
    fuzz_input::require(ext == u"png" || ext == u"jpg" || ext == u"gif" || ext == u"webp",
                        "one of the four");
    fuzz_input::require(type->contentType.startsWith(u"image/"), "an image type");
    const bool signed_ = (ext == u"png" && bytes.startsWith("\x89PNG")) ||
                         (ext == u"jpg" && bytes.startsWith("\xff\xd8\xff")) ||
                         (ext == u"gif" && bytes.startsWith("GIF8")) ||
                         (ext == u"webp" && bytes.size() >= 12 && bytes.startsWith("RIFF"));
    fuzz_input::require(signed_, "signature present");
    // More bytes after the signature never change the answer.
    fuzz_input::require(avatar_image::detectAvatarType(bytes + QByteArray(7, 'x')) == type,
                        "stable under appended bytes");
    return 0;
}
