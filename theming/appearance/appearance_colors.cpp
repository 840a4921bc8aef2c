/*
 * Works out accent, status, glow and facet colours from an appearance mode and one primary ARGB
 * colour. In grayscale the getters answer from fixed tables and ignore the primary. Otherwise the
 * status colours are fixed for dark and light, while the accent, the facets and any glow left
 * unset follow the primary, with HslColor doing the turns and clamps. Nothing is cached, so the
 * getters can be called in any order.
 */
#include "appearance/appearance_colors.h"

#include "appearance/hsl_color.h"

#include <algorithm>

namespace {

// One colour for each of the four looks a getter has.
struct Shades
{
    // The tables below are filled by position, so reordering these fields would silently swap
    // their colours.
    quint32 monoDark;
    quint32 monoLight;
    quint32 dark;
    quint32 light;

    quint32 pick(AppearanceMode mode) const
    {
        if (mode.grayscale)
            return mode.dark ? monoDark : monoLight;
        return mode.dark ? dark : light;
    }
};

constexpr Shades danger{0xFFE2E8F0, 0xFF1E293B, 0xFFF87171, 0xFFDC2626};
constexpr Shades success{0xFF94A3B8, 0xFF64748B, 0xFF34D399, 0xFF059669};
constexpr Shades warning{0xFF94A3B8, 0xFF64748B, 0xFFFBBF24, 0xFFD97706};

constexpr quint32 monoAccentDark = 0xFFE2E8F0;
constexpr quint32 monoAccentLight = 0xFF1E293B;
constexpr quint32 monoGlowDark[3] = {0xFF3F3F46, 0xFF27272A, 0xFF18181B};
constexpr quint32 monoGlowLight[3] = {0xFFCBD5E1, 0xFFE4E4E7, 0xFFF4F4F5};

struct FacetLook
{
    const char *kind;
    double hueShift;
    quint32 monoDark;
    quint32 monoLight;
};

constexpr FacetLook facetLooks[] = {
    {"goal", 12, 0xFFA1A1AA, 0xFF52525B},
    {"note", 24, 0xFFCBD5E1, 0xFF475569},
    {"link", 36, 0xFF94A3B8, 0xFF64748B},
    {"file", 48, 0xFF8B8B93, 0xFF71717A},
};
constexpr FacetLook otherFacet{"", 0, 0xFFE2E8F0, 0xFF334155};

const FacetLook &facetLookOf(const QString &kind)
{
    // Trimmed and lowercased, " Goal " finds "goal"; an unlisted kind gets otherFacet, with no hue
    // shift.
    const QString key = kind.trimmed().toLower();
    for (const FacetLook &look : facetLooks) {
        if (key == QLatin1String(look.kind))
            return look;
    }
    return otherFacet;
}

} // namespace

AppearanceColors::AppearanceColors(AppearanceMode mode, quint32 primaryColor)
    : _mode(mode)
    , _primary(primaryColor)
{}

quint32 AppearanceColors::primaryAccentColor() const
{
    if (_mode.grayscale)
        return _mode.dark ? monoAccentDark : monoAccentLight;
    if (!_mode.dark)
        return _primary;
    HslColor hsl = HslColor::fromArgb(_primary);
    // Lifts the accent on dark: lightness 0.50 becomes 0.66, while 0.30 gives 0.46 and is raised
    // to 0.55.
    hsl.lightness = std::clamp(hsl.lightness + 0.16, 0.55, 0.75);
    hsl.saturation = std::clamp(hsl.saturation, 0.6, 0.95);
    return hsl.toArgb();
}

quint32 AppearanceColors::dangerColor() const
{
    return danger.pick(_mode);
}

quint32 AppearanceColors::successColor() const
{
    return success.pick(_mode);
}

quint32 AppearanceColors::warningColor() const
{
    return warning.pick(_mode);
}

quint32 AppearanceColors::effectiveGlowColor1(std::optional<quint32> glow1) const
{
    if (_mode.grayscale)
        return _mode.dark ? monoGlowDark[0] : monoGlowLight[0];
    return glow1.value_or(_primary);
}

quint32 AppearanceColors::effectiveGlowColor2(std::optional<quint32> glow1,
                                              std::optional<quint32> glow2) const
{
    if (_mode.grayscale)
        return _mode.dark ? monoGlowDark[1] : monoGlowLight[1];
    return glow2 ? *glow2 : _turnedGlow(glow1, 35);
}

quint32 AppearanceColors::effectiveGlowColor3(std::optional<quint32> glow1,
                                              std::optional<quint32> glow3) const
{
    if (_mode.grayscale)
        return _mode.dark ? monoGlowDark[2] : monoGlowLight[2];
    return glow3 ? *glow3 : _turnedGlow(glow1, 70);
}

// Both turns start from the first glow, so the third lies 70 degrees from it, not from the second.
quint32 AppearanceColors::_turnedGlow(std::optional<quint32> glow1, double degrees) const
{
    return HslColor::fromArgb(effectiveGlowColor1(glow1)).turned(degrees).toArgb();
}

quint32 AppearanceColors::facetColor(const QString &kind) const
{
    const FacetLook &look = facetLookOf(kind);
    if (_mode.grayscale)
        return _mode.dark ? look.monoDark : look.monoLight;
    HslColor hsl = HslColor::fromArgb(_primary).turned(look.hueShift);
    // Facets are opaque even when the primary carries transparency.
    hsl.alpha = 1.0;
    hsl.saturation = std::clamp(hsl.saturation, 0.42, 0.72);
    // A primary at lightness 0.50 gives 0.68 on dark and is capped at 0.46 on light.
    hsl.lightness = _mode.dark ? std::clamp(hsl.lightness + 0.18, 0.58, 0.72)
                               : std::clamp(hsl.lightness, 0.32, 0.46);
    return hsl.toArgb();
}
