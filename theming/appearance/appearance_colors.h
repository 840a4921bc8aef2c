#pragma once

#include "appearance/appearance_mode.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The colours every view asks for, worked out from the look the user chose: the monochrome
// preset ("grayscale") or not, dark or light, and the primary colour. Colours are ARGB.
// A value: cheap to build on every call, nothing cached.
class AppearanceColors
{
public:
    static constexpr quint32 defaultPrimaryColor = 0xFF0284C7;
    static constexpr quint32 grayscalePrimaryColor = 0xFF71717A;

    AppearanceColors(AppearanceMode mode, quint32 primaryColor);

    // The primary colour itself in light mode; in dark mode brightened to a lightness of
    // 0.55..0.75 and a saturation of 0.6..0.95, hue kept. A fixed grey in the monochrome preset.
    quint32 primaryAccentColor() const;
    quint32 dangerColor() const;
    quint32 successColor() const;
    quint32 warningColor() const;

    // The background glow: the chosen colours, else the first (or the primary colour) with its
    // hue turned by 35 and 70 degrees; fixed greys in the monochrome preset.
    quint32 effectiveGlowColor1(std::optional<quint32> glow1) const;
    quint32 effectiveGlowColor2(std::optional<quint32> glow1, std::optional<quint32> glow2) const;
    quint32 effectiveGlowColor3(std::optional<quint32> glow1, std::optional<quint32> glow3) const;

    // One colour per node kind ("goal", "note", "link", "file"; any other like "task"), the
    // kind compared lower-cased and trimmed.
    quint32 facetColor(const QString &kind) const;

private:
    quint32 _turnedGlow(std::optional<quint32> glow1, double degrees) const;

    AppearanceMode _mode;
    quint32 _primary;
};
