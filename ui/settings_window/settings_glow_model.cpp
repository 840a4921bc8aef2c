/*
 * Turns a stored glow into what the card shows: choices, labels, marks and preview stops. Nothing
 * here keeps state; results follow from the arguments alone. Tones are numbered from 1 but stored
 * from index 0.
 */
#include "settings_window/settings_glow_model.h"

#include "settings_window/settings_swatch_row_palettes.h"

#include <QColor>

#include <algorithm>

namespace settings_glow_model {

QList<CountOption> countOptions()
{
    return {{0, "settings_glow_count_off_flat"},
            {1, "settings_glow_count_1_color"},
            {2, "settings_glow_count_2_colors"},
            {3, "settings_glow_count_3_colors"}};
}

QList<Preset> presets()
{
    return {
        {"settings_glow_preset_mono_ocean", 1, 0xFF0284C7, {}, {}},
        {"settings_glow_preset_mono_amber", 1, 0xFFF59E0B, {}, {}},
        {"settings_glow_preset_mono_violet", 1, 0xFF8B5CF6, {}, {}},
        {"settings_glow_preset_ocean_cyan_2_tones", 2, 0xFF0284C7, 0xFF06B6D4, {}},
        {"settings_glow_preset_emerald_cyan_2_tones", 2, 0xFF10B981, 0xFF06B6D4, {}},
        {"settings_glow_preset_cyberpunk_violet_rose_2_tones", 2, 0xFF8B5CF6, 0xFFF43F5E, {}},
        {"settings_glow_preset_sunset_gradient_3_tones", 3, 0xFFF59E0B, 0xFFF97316, 0xFFEF4444},
        {"settings_glow_preset_aurora_trio_3_tones", 3, 0xFF0284C7, 0xFF10B981, 0xFF8B5CF6},
    };
}

int selectedStopFor(int selectedStop, int count)
{
    // With tone 3 edited, a count of 2 gives 2, while a count of 0 leaves 3, since 0 names no
    // tone.
    return count > 0 && count < selectedStop ? count : selectedStop;
}

const char *toneLabelKey(int tone, int count)
{
    if (tone == 1)
        return count == 1 ? "settings_glow_color" : "settings_glow_start";
    if (tone == 2)
        return count == 2 ? "settings_glow_end" : "settings_glow_middle";
    return "settings_glow_end";
}

int selectedSwatch(const Glow &glow, int selectedStop, bool grayscale)
{
    // The range check must come first, because at() throws outside the three stored tones.
    if (grayscale || selectedStop < 1 || selectedStop > 3)
        return -1;
    return settings_palettes::seedSwatchOf(glow.tones.at(size_t(selectedStop - 1)));
}

bool presetSelected(const Preset &preset, const Glow &glow)
{
    // Only the tones a preset sets are compared, so a one-tone preset matches whatever tones 2 and
    // 3 hold.
    return glow.count == preset.count && glow.tones[0] == preset.c1 &&
           (!preset.c2 || *preset.c2 == glow.tones[1]) &&
           (!preset.c3 || *preset.c3 == glow.tones[2]);
}

QGradientStops previewStops(const Glow &glow)
{
    // A count of 0 is drawn as 1, which also keeps the division below from a zero divisor. Two
    // tones A and B give A at 0, B at 0.5 and the faded B at 1.
    const int shown = std::clamp(glow.count, 1, 3);
    QGradientStops stops;
    for (int i = 0; i <= shown; ++i) {
        QColor colour = QColor::fromRgba(glow.tones.at(size_t(std::min(i, shown - 1))));
        if (i == shown)
            colour.setAlphaF(colour.alphaF() * 0.15);
        stops.append({qreal(i) / shown, colour});
    }
    return stops;
}

} // namespace settings_glow_model
