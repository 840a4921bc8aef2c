/*
 * Unpacks an 8-bit ARGB colour into opacity, hue, saturation and lightness, and packs it again, so
 * that a caller can change one property and keep the rest. Between the two ends the channels are
 * fractions of 1, and rounding happens only in byte(). Hue is wrapped into 0 up to 360 where it is
 * computed and again where it is read, so a hue set by hand outside that range still packs
 * correctly.
 */
#include "appearance/hsl_color.h"

#include <algorithm>
#include <cmath>

namespace {

double channel(quint32 argb, int shift)
{
    return ((argb >> shift) & 0xFF) / 255.0;
}

quint32 byte(double value)
{
    // The clamp keeps a value outside 0..1 from spilling into the neighbouring channel once it is
    // shifted.
    return static_cast<quint32>(std::clamp(std::lround(value * 255.0), 0L, 255L));
}

} // namespace

HslColor HslColor::fromArgb(quint32 argb)
{
    const double red = channel(argb, 16);
    const double green = channel(argb, 8);
    const double blue = channel(argb, 0);
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;

    HslColor hsl;
    hsl.alpha = channel(argb, 24);
    hsl.lightness = (max + min) / 2.0;
    if (delta == 0.0)
        return hsl;
    // The divisor is the widest spread possible at this lightness, which keeps the result within
    // 0..1. It would be 0 for black or white, but those have already returned with delta 0.
    hsl.saturation = hsl.lightness > 0.5 ? delta / (2.0 - max - min) : delta / (max + min);
    double sector = 0.0;
    if (max == red)
        sector = std::fmod((green - blue) / delta, 6.0);
    else if (max == green)
        sector = (blue - red) / delta + 2.0;
    else
        sector = (red - green) / delta + 4.0;
    // A red maximum with more blue than green gives a negative sector: 0xFFFF0080 has about -0.5,
    // so -30 degrees, which becomes 330.
    hsl.hue = std::fmod(sector * 60.0 + 360.0, 360.0);
    return hsl;
}

quint32 HslColor::toArgb() const
{
    const double chroma = (1.0 - std::abs(2.0 * lightness - 1.0)) * saturation;
    const double sector = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const double second = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    const double match = lightness - chroma / 2.0;

    double red = 0.0, green = 0.0, blue = 0.0;
    if (sector < 1.0) {
        red = chroma;
        green = second;
    } else if (sector < 2.0) {
        red = second;
        green = chroma;
    } else if (sector < 3.0) {
        green = chroma;
        blue = second;
    } else if (sector < 4.0) {
        green = second;
        blue = chroma;
    } else if (sector < 5.0) {
        red = second;
        blue = chroma;
    } else {
        red = chroma;
        blue = second;
    }
    return byte(alpha) << 24 | byte(red + match) << 16 | byte(green + match) << 8 |
           byte(blue + match);
}

HslColor HslColor::turned(double degrees) const
{
    HslColor copy = *this;
    copy.hue = std::fmod(std::fmod(hue + degrees, 360.0) + 360.0, 360.0);
    return copy;
}
