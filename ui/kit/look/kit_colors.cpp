/*
 * Turns an application theme into the small colour set that views paint with, and keeps those
 * views up to date. The follow function reads the provider's look, builds the colours with
 * KitColors::of and hands them over together with the texts, at once and again on each
 * lookChanged. Only the file kind's colour is computed; the others are read from the theme or, for
 * muted, picked by mode.
 */
#include "look/kit_colors.h"

#include "look/kit_look_provider.h"

#include <algorithm>
#include <cmath>

namespace {

// The file kind's colour: the primary colour's hue turned by 48°, saturation and lightness kept
// in the range that reads on both backgrounds.
QColor fileKindColor(QColor primary, bool dark)
{
    const QColor hsl = primary.toHsl();
    // A grey has no hue and reports -1, which max turns into 0, so it ends at 48°. The fmod wraps
    // the turn: 330° + 48° = 378° becomes 18°.
    const qreal hue = std::fmod(std::max<qreal>(hsl.hslHueF(), 0) * 360 + 48, 360) / 360;
    const qreal saturation = std::clamp<qreal>(hsl.hslSaturationF(), 0.42, 0.72);
    const qreal lightness = dark ? std::clamp<qreal>(hsl.lightnessF() + 0.18, 0.58, 0.72)
                                 : std::clamp<qreal>(hsl.lightnessF(), 0.32, 0.46);
    return QColor::fromHslF(float(hue), float(saturation), float(lightness)).toRgb();
}

} // namespace

KitColors KitColors::of(const AppTheme &theme)
{
    KitColors colors;
    colors.dark = theme.dark;
    colors.accent = QColor::fromRgba(theme.primary);
    colors.danger = QColor::fromRgba(theme.error);
    colors.card = QColor::fromRgba(theme.cardColor);
    colors.surface = QColor::fromRgba(theme.surface);
    colors.onSurface = QColor::fromRgba(theme.onSurface);
    colors.divider = QColor::fromRgba(theme.dividerColor);
    colors.muted = QColor::fromRgba(theme.dark ? 0xFF94A3B8 : 0xFF64748B);
    colors.fileKind = fileKindColor(colors.accent, theme.dark);
    return colors;
}

QColor KitColors::alpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

namespace kit_colors {

void follow(QObject *context,
            std::function<void(const KitColors &colors, const Translator &texts)> apply)
{
    // The provider current at this moment is the one followed: installing another later does not
    // redirect this context.
    const KitLookProvider &provider = KitLookProvider::current();
    const auto update = [&provider, apply = std::move(apply)] {
        apply(KitColors::of(provider.look().theme), provider.look().translator());
    };
    update();
    QObject::connect(&provider, &KitLookProvider::lookChanged, context, update);
}

} // namespace kit_colors
