/*
 * Builds a KitLook from a theme, the appearance's colours, a language, a text scale and a font
 * family, and answers the sizes, fonts and further colours asked of it. The lookFor that takes a
 * primary colour derives a KitAppearance first and passes it to the other lookFor, which fills the
 * fields; initialLook takes the same path. The finished look is a plain value, and its methods
 * work from its own fields.
 */
#include "look/kit_look.h"

#include "appearance/appearance_colors.h"
#include "theme/font_manager.h"
#include "theme/themes.h"

#include <algorithm>
#include <cmath>

// The mode shapes the derived colours but is not kept in the result, so dark has to match the
// theme the result is later paired with.
KitAppearance KitAppearance::derived(quint32 primary, bool grayscale, bool dark)
{
    const AppearanceColors colours({.grayscale = grayscale, .dark = dark}, primary);
    return {.primary = primary,
            .accent = colours.primaryAccentColor(),
            .danger = colours.dangerColor(),
            .warning = colours.warningColor(),
            .success = colours.successColor(),
            .goal = colours.facetColor(QStringLiteral("goal")),
            .note = colours.facetColor(QStringLiteral("note")),
            .grayscale = grayscale};
}

namespace kit_look {

int scaled(qreal pixels, qreal textScale)
{
    // 13 pixels at scale 1.25 are 16.25 and give 16; 0.3 at scale 1 would round to 0 and gives 1,
    // so a thin line does not vanish.
    return std::max(1, int(std::lround(pixels * textScale)));
}

QColor withAlpha(const QColor &colour, qreal alpha)
{
    QColor c = colour;
    c.setAlphaF(float(std::clamp<qreal>(alpha, 0, 1)));
    return c;
}

QColor mix(const QColor &from, const QColor &to, qreal share)
{
    // The channels move independently: opaque black to opaque white at share 0.25 gives 0.25 in
    // red, green and blue, while alpha stays 1.
    const auto lerp = [share](float a, float b) { return a + (b - a) * float(share); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

KitLook lookFor(const AppTheme &theme, const KitAppearance &appearance, const Translator &texts,
                double textScale, const QString &fontFamily)
{
    KitLook look;
    look.dark = theme.dark;
    look.grayscale = appearance.grayscale;
    look.german = texts.isGerman();
    look.textScale = textScale;
    look.fontFamily = fontFamily;
    look.theme = theme;
    look.primary = argb(appearance.primary);
    look.accent = argb(appearance.accent);
    look.danger = argb(appearance.danger);
    look.success = argb(appearance.success);
    look.warning = argb(appearance.warning);
    look.goal = argb(appearance.goal);
    look.note = argb(appearance.note);
    // A colour of 0 counts as not set, and the theme's onSurface takes its place.
    look.muted = argb(theme.bodySmall.color ? theme.bodySmall.color : theme.onSurface);
    look.onSurface = argb(theme.onSurface);
    look.card = argb(theme.cardColor);
    look.divider = argb(theme.dividerColor);
    look.scaffold = argb(theme.pageBackground);
    return look;
}

KitLook lookFor(const AppTheme &theme, quint32 primary, bool grayscale, const Translator &texts,
                double textScale, const QString &fontFamily)
{
    return lookFor(theme, KitAppearance::derived(primary, grayscale, theme.dark), texts, textScale,
                   fontFamily);
}

KitLook initialLook()
{
    return lookFor(themes::lightTheme(), themes::lightTheme().primary, false, Translator::german(),
                   1.0, FontManager::reportedFamily(QStringLiteral("Inter")));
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

QColor KitLook::facetColor(const QString &kind) const
{
    // Starts from the chosen primary, not the accent, with the same inputs as
    // KitAppearance::derived, so "goal" gives the goal field's colour when the look's colours were
    // derived.
    return kit_look::argb(
        AppearanceColors({.grayscale = grayscale, .dark = dark}, primary.rgba()).facetColor(kind));
}

int KitLook::scaled(qreal pixels) const
{
    return kit_look::scaled(pixels, textScale);
}

QFont KitLook::font(qreal pixels, int weight) const
{
    QFont f(fontFamily);
    f.setPixelSize(scaled(pixels));
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    return f;
}
