#include "look/kit_look.h"

#include "theme/font_manager.h"
#include "theme/themes.h"

#include <algorithm>
#include <cmath>

namespace kit_look {

namespace {

// The user's colour turned in hue and held to a band of saturation and lightness, as the
// appearance settings derive the accent and the kind colours from it.
QColor shifted(const QColor &primary, qreal hueShift, qreal satLow, qreal satHigh, qreal lightAdd,
               qreal lightLow, qreal lightHigh)
{
    float h = 0, s = 0, l = 0, a = 0;
    primary.toHsl().getHslF(&h, &s, &l, &a);
    qreal hue = h < 0 ? 0 : h * 360.0;
    hue = std::fmod(hue + hueShift, 360.0);
    const qreal sat = std::clamp<qreal>(s, satLow, satHigh);
    const qreal light = std::clamp<qreal>(l + lightAdd, lightLow, lightHigh);
    // Held in 8-bit channels, as colours are stored.
    return QColor::fromRgba(
        QColor::fromHslF(float(hue / 360.0), float(sat), float(light), 1.0f).rgba());
}

} // namespace

QColor withAlpha(const QColor &colour, qreal alpha)
{
    QColor c = colour;
    c.setAlphaF(float(std::clamp<qreal>(alpha, 0, 1)));
    return c;
}

QColor mix(const QColor &from, const QColor &to, qreal share)
{
    const auto lerp = [share](float a, float b) { return a + (b - a) * float(share); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

KitLook lookFor(const AppTheme &theme, quint32 primary, bool grayscale, bool german,
                double textScale, const QString &fontFamily)
{
    const bool dark = theme.dark;
    KitLook look;
    look.dark = dark;
    look.grayscale = grayscale;
    look.german = german;
    look.textScale = textScale;
    look.fontFamily = fontFamily;
    look.theme = theme;
    look.primary = argb(primary);
    if (grayscale) {
        look.accent = argb(dark ? 0xFFE2E8F0 : 0xFF1E293B);
        look.danger = argb(dark ? 0xFFE2E8F0 : 0xFF1E293B);
        look.success = argb(dark ? 0xFF94A3B8 : 0xFF64748B);
        look.warning = argb(dark ? 0xFF94A3B8 : 0xFF64748B);
        look.goal = argb(dark ? 0xFFA1A1AA : 0xFF52525B);
    } else {
        look.accent = dark ? shifted(look.primary, 0, 0.6, 0.95, 0.16, 0.55, 0.75) : look.primary;
        look.danger = argb(dark ? 0xFFF87171 : 0xFFDC2626);
        look.success = argb(dark ? 0xFF34D399 : 0xFF059669);
        look.warning = argb(dark ? 0xFFFBBF24 : 0xFFD97706);
        look.goal = dark ? shifted(look.primary, 12, 0.42, 0.72, 0.18, 0.58, 0.72)
                         : shifted(look.primary, 12, 0.42, 0.72, 0, 0.32, 0.46);
    }
    look.muted = argb(theme.bodySmall.color ? theme.bodySmall.color : theme.onSurface);
    look.onSurface = argb(theme.onSurface);
    look.card = argb(theme.cardColor);
    look.divider = argb(theme.dividerColor);
    look.scaffold = argb(theme.pageBackground);
    return look;
}

KitLook initialLook()
{
    return lookFor(themes::lightTheme(), themes::lightTheme().primary, false, true, 1.0,
                   FontManager::reportedFamily(QStringLiteral("Inter")));
}

} // namespace kit_look

QColor KitLook::secondaryText() const
{
    return kit_look::argb(dark ? 0xFF94A3B8 : 0xFF64748B);
}

QColor KitLook::track() const
{
    return kit_look::argb(dark ? 0xFF1E2234 : 0xFFE2E8F0);
}

QColor KitLook::border() const
{
    return kit_look::argb(dark ? 0xFF26293D : 0xFFE2E8F0);
}

QFont KitLook::font(qreal pixels, int weight) const
{
    QFont f(fontFamily);
    f.setPixelSize(std::max(1, int(std::lround(pixels * textScale))));
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    return f;
}
