#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// Which files may become a profile picture: PNG, JPEG, WebP or GIF as their first bytes tell
// (never by the name), at most 5 MiB.
namespace avatar_image {

inline constexpr qint64 maxBytes = 5 * 1024 * 1024;
// How many leading bytes decide the type.
inline constexpr qsizetype headBytes = 12;

struct AvatarImageType
{
    QString extension; // "png", "jpg", "webp" or "gif"
    QString contentType;

    bool operator==(const AvatarImageType &) const = default;
};

// The type the leading bytes announce; none for anything else (also for fewer bytes than the
// signature needs).
std::optional<AvatarImageType> detectAvatarType(const QByteArray &head);

// True when a file of this many bytes may be a profile picture.
inline bool fitsAvatarLimit(qint64 bytes)
{
    return bytes >= 0 && bytes <= maxBytes;
}

} // namespace avatar_image
