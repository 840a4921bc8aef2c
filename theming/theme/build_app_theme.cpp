/*
 * Builds a complete AppTheme from the few choices the user has. The style, with dark or light,
 * first selects three surface colours, from one table for the monochrome preset and from another
 * for the rest; the remaining roles then follow from the dark and monochrome flags alone. Nothing
 * is kept between calls, so equal arguments give equal themes, which comparing two themes relies
 * on.
 */
#include "theme/build_app_theme.h"

#include "theme/color_utils.h"

namespace build_app_theme {

namespace {

// The three colours a style decides: page goes behind everything, surface fills cards, and border
// serves both outlines and dividers.
struct Surfaces
{
    quint32 page;
    quint32 surface;
    quint32 border;
};

constexpr quint32 white = 0xFFFFFFFF;
constexpr quint32 black = 0xFF000000;

// Only "tinted" uses the primary colour, mixed into fixed bases. In light mode with 0xFF0284C7 the
// page is 6 % of it over 0xFFF8FAFC: red 0.06 * 2 + 0.94 * 248 = 233, and in all 0xFFE9F3F9. An
// unknown style reaches the last return of its branch.
Surfaces colourSurfaces(const QString &style, bool dark, quint32 primary)
{
    using color_utils::over;
    if (dark) {
        if (style == QLatin1String("true_black"))
            return {black, 0xFF0E0F14, 0xFF20222D};
        if (style == QLatin1String("tinted"))
            return {over(primary, 0.12, 0xFF07080E), over(primary, 0.16, 0xFF111420),
                    over(primary, 0.25, 0xFF202436)};
        if (style == QLatin1String("slate"))
            return {0xFF0F172A, 0xFF1E293B, 0xFF334155};
        return {0xFF0A0C14, 0xFF131520, 0xFF242738};
    }
    if (style == QLatin1String("true_black"))
        return {white, white, 0xFFE2E8F0};
    if (style == QLatin1String("tinted"))
        return {over(primary, 0.06, 0xFFF8FAFC), white, over(primary, 0.14, 0xFFE2E8F0)};
    if (style == QLatin1String("slate"))
        return {0xFFF1F5F9, white, 0xFFCBD5E1};
    return {0xFFF6F6F2, white, 0xFFDFDFD8};
}

Surfaces monoSurfaces(const QString &style, bool dark)
{
    // Slate comes before the split into dark and light and has the same values as in
    // colourSurfaces(), so this style keeps its bluish surfaces even in the monochrome preset.
    // Light "tinted" has no case of its own here and ends at the default.
    if (style == QLatin1String("slate"))
        return dark ? Surfaces{0xFF0F172A, 0xFF1E293B, 0xFF334155}
                    : Surfaces{0xFFF1F5F9, white, 0xFFCBD5E1};
    if (dark) {
        if (style == QLatin1String("true_black"))
            return {black, 0xFF101012, 0xFF222226};
        if (style == QLatin1String("tinted"))
            return {0xFF090A0E, 0xFF14151B, 0xFF24252D};
        return {0xFF0E0E10, 0xFF18181B, 0xFF27272A};
    }
    if (style == QLatin1String("true_black"))
        return {white, white, 0xFFE4E4E7};
    return {0xFFF4F4F5, white, 0xFFE4E4E7};
}

} // namespace

AppTheme buildAppTheme(const QString &style, AppearanceMode mode, quint32 primary,
                       const QString &fontFamily)
{
    const bool dark = mode.dark;
    const bool isGrayscale = mode.grayscale;
    // The monochrome preset ignores the caller's primary colour altogether. Its replacement is
    // light on dark and dark on light, so it stands out from the page in both.
    const quint32 primaryRole = isGrayscale ? (dark ? 0xFFE2E8F0 : 0xFF1E293B) : primary;
    const Surfaces s =
        isGrayscale ? monoSurfaces(style, dark) : colourSurfaces(style, dark, primaryRole);

    AppTheme t;
    t.dark = dark;
    t.fontFamily = fontFamily;
    t.primary = primaryRole;
    // Only the dark monochrome primary is a light colour and needs dark text on it; every other
    // case gets white, whatever primary the user chose.
    t.onPrimary = dark && isGrayscale ? 0xFF0F172A : white;
    t.secondary = 0xFF03DAC6;
    t.onSecondary = black;
    t.error = dark ? 0xFFF87171 : 0xFFDC2626;
    t.onError = dark ? black : white;
    t.surface = s.surface;
    t.onSurface = dark ? 0xFFF8FAFC : 0xFF1E293B;
    t.outline = s.border;
    t.background = dark ? 0xFF121212 : white;
    t.onBackground = dark ? white : black;
    t.pageBackground = s.page;
    t.cardColor = s.surface;
    t.dividerColor = s.border;

    // Three strengths of text, each with a dark and a light variant. Sizes and weights below are
    // the same in both modes; only these colours differ. The faint one also reaches the stock
    // controls, since paletteFor() takes placeholder and disabled text from bodySmall.
    const quint32 main = dark ? 0xFFF8FAFC : 0xFF0F172A;
    const quint32 soft = dark ? 0xFFCBD5E1 : 0xFF334155;
    const quint32 faint = dark ? 0xFF94A3B8 : 0xFF64748B;
    t.displayLarge = {28, 600, main};
    t.displayMedium = {22, 600, main};
    t.displaySmall = {18, 600, main};
    t.headlineLarge = {22, 600, main};
    t.headlineMedium = {18, 600, main};
    t.headlineSmall = {15, 600, main};
    t.titleLarge = {18, 600, main};
    t.titleMedium = {15, 600, main};
    t.titleSmall = {13, 600, main};
    t.bodyLarge = {15, 400, main};
    t.bodyMedium = {13, 400, soft};
    t.bodySmall = {11, 400, faint};
    t.labelLarge = {13, 600, main};
    t.labelMedium = {12, 500, soft};
    t.labelSmall = {10, 500, faint};
    return t;
}

} // namespace build_app_theme
