#pragma once

#include <QtGlobal>

// A colour as hue (degrees, 0 up to 360), saturation and lightness (0..1) and opacity (0..1),
// held in double precision, so that a colour derived from another is rounded only once, when it
// becomes 8-bit ARGB again.
struct HslColor
{
    double alpha = 1.0;
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;

    // The standard conversion; a grey has hue and saturation 0.
    static HslColor fromArgb(quint32 argb);
    // Each channel rounded to the nearest of 0..255.
    quint32 toArgb() const;

    // The hue turned by the degrees given, modulo 360.
    HslColor turned(double degrees) const;
};
