/*
 * Recognises a picture format by comparing the leading bytes with fixed signatures; no data can
 * match two of them, so the order of the tests does not matter.
 */
#include "rules/avatar_image.h"

namespace avatar_image {

std::optional<AvatarImageType> detectAvatarType(const QByteArray &head)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpeg("\xff\xd8\xff", 3);
    if (head.startsWith(png))
        return AvatarImageType{QStringLiteral("png"), QStringLiteral("image/png")};
    // Three bytes already settle a JPEG, while WebP further down needs all twelve.
    if (head.startsWith(jpeg))
        return AvatarImageType{QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return AvatarImageType{QStringLiteral("gif"), QStringLiteral("image/gif")};
    // A RIFF container whose form is WEBP; the four bytes between are its length.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return AvatarImageType{QStringLiteral("webp"), QStringLiteral("image/webp")};
    return std::nullopt;
}

} // namespace avatar_image
