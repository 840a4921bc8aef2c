/*
 * Turns stored colour texts into ARGB values and mixes a colour into an opaque base. Parsing
 * reports no error: whatever can't be read becomes the fallback the caller passed.
 */
#include "theme/color_utils.h"

#include <cmath>

namespace color_utils {

quint32 hexToColor(const std::optional<QString> &text, quint32 fallback)
{
    if (!text || text->isEmpty())
        return fallback;
    QString digits = *text;
    digits.remove(QLatin1Char('#'));
    digits.prepend(QLatin1String("FF"));
    bool ok = false;
    // toULongLong refuses signs, blanks and anything beyond 64 bits, all of which fall back.
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return fallback;
    const qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok)
        return fallback;
    // The mask drops the "FF" put in front when the text brought its own alpha: "#0284C7" reads as
    // FF0284C7 and stays whole, while "#800284C7" reads as FF800284C7 and leaves 800284C7.
    return static_cast<quint32>(value & 0xFFFFFFFFull);
}

quint32 hexToAccentColor(const std::optional<QString> &text)
{
    return hexToColor(text, defaultAccentColor);
}

quint32 over(quint32 color, double opacity, quint32 base)
{
    const auto channel = [&](int shift) {
        const double top = (color >> shift) & 0xFF;
        const double bottom = (base >> shift) & 0xFF;
        return static_cast<quint32>(std::lround(opacity * top + (1.0 - opacity) * bottom)) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

} // namespace color_utils
