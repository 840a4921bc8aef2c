/*
 * Supplies the option lists of the design cards and translates stored values into what is selected
 * or shown. Nothing is kept between calls: lists are built anew, and their order is the order of
 * the tiles. sliderPosition() and scaleAt() undo each other on the slider's stops, while other
 * scales are rounded to the nearest stop.
 */
#include "settings_window/settings_design_model.h"

#include "settings_window/settings_swatch_row_palettes.h"

#include <algorithm>
#include <cmath>

namespace settings_design_model {

// The category keys point to string literals, so they stay valid after the returned list is gone.
QList<FontOption> fontOptions()
{
    return {
        {QStringLiteral("Inter"), "settings_font_default_sans",
         QStringLiteral("Klar, präzise & neutral")},
        {QStringLiteral("Plus Jakarta Sans"), "settings_font_geometric",
         QStringLiteral("Modern & elegant")},
        {QStringLiteral("Poppins"), "settings_font_friendly", QStringLiteral("Offen & zeitgemäß")},
        {QStringLiteral("Outfit"), "settings_font_tech_minimal",
         QStringLiteral("Futuristisch & clean")},
        {QStringLiteral("Roboto"), "settings_font_classic", QStringLiteral("Ausgewogen & lesbar")},
        {QStringLiteral("Lora"), "settings_font_serif_editorial",
         QStringLiteral("Literarisch & stilvoll")},
        {QStringLiteral("JetBrains Mono"), "settings_font_monospace_code",
         QStringLiteral("Fokus & Entwickler-Look")},
    };
}

// The ids are compared with the stored style; renaming one would leave an already stored choice
// without a selected tile.
QList<BackgroundOption> backgroundOptions()
{
    return {
        {QStringLiteral("default"), "settings_background_style_default",
         "settings_background_style_balanced_dark_light"},
        {QStringLiteral("true_black"), "settings_background_style_oled_black",
         "settings_background_style_pure_pitch_black"},
        {QStringLiteral("tinted"), "settings_background_style_tinted_harmony",
         "settings_background_style_subtle_seed_tint"},
        {QStringLiteral("slate"), "settings_background_style_slate_grey",
         "settings_background_style_cool_slate_tone"},
    };
}

QList<ScaleChip> scaleChips()
{
    return {{0.85, "settings_scale_compact"},
            {1.0, "settings_scale_default"},
            {1.15, "settings_scale_large"},
            {1.3, "settings_scale_max"}};
}

QColor cardAccent(QRgb primary, bool grayscale, bool dark)
{
    // fromRgba() reads the alpha from the leading byte, so the FF keeps these greys opaque. The
    // light grey goes with the dark mode, the dark one with the light mode.
    if (grayscale)
        return QColor::fromRgba(dark ? 0xFFE2E8F0 : 0xFF1E293B);
    return QColor::fromRgba(primary);
}

int selectedSeed(QRgb primary, bool grayscale)
{
    return grayscale ? -1 : settings_palettes::seedSwatchOf(primary);
}

QString percentText(double scale)
{
    // Rounding matters: 1.15 * 100 comes out just below 115 in floating point, and cutting it off
    // would show 114%.
    return QString::number(std::lround(scale * 100)) + QLatin1Char('%');
}

int selectedScaleChip(double scale)
{
    const QList<ScaleChip> chips = scaleChips();
    for (int i = 0; i < chips.size(); ++i) {
        // The chips lie 0.15 apart, so at most one can match. 1.12 selects the 1.15 chip, but 1.1,
        // the neighbouring slider stop, is 0.05 away and selects none.
        if (std::abs(scale - chips.at(i).scale) < 0.04)
            return i;
    }
    return -1;
}

int sliderPosition(double scale)
{
    // For 1.15 the quotient is just below 7, which rounding turns into stop 7 where a plain cast
    // would give 6. Scales outside the range are clamped: 1.5 gives 14 and ends at 11, 0.7 gives
    // -2 and ends at 0.
    return std::clamp(int(std::lround((scale - sliderMin) / 0.05)), 0, sliderStops - 1);
}

// Positions outside the stops are clamped too: below 0 gives 0.8 and above 11 gives 1.35.
double scaleAt(int position)
{
    // Whole hundredths, so a stop reads back as the chip value it matches.
    return std::round((sliderMin + 0.05 * std::clamp(position, 0, sliderStops - 1)) * 100) / 100;
}

} // namespace settings_design_model
