#pragma once

#include <QBrush>
#include <QList>
#include <QRgb>

#include <array>
#include <optional>

// What the glow card shows, as pure functions of the stored glow and the edited tone.
namespace settings_glow_model {

struct CountOption
{
    int val;
    const char *labelKey;
};
QList<CountOption> countOptions();

struct Preset
{
    const char *nameKey;
    int count;
    QRgb c1;
    std::optional<QRgb> c2;
    std::optional<QRgb> c3;
};
QList<Preset> presets();

// The effective colours of tones 1 to 3 and the count.
struct Glow
{
    int count = 1;
    std::array<QRgb, 3> tones{};
};

// The tone being edited after the count changed: a count above 0 but below it takes its place.
int selectedStopFor(int selectedStop, int count);
// The label of tone 1..3 at the count.
const char *toneLabelKey(int tone, int count);
// The swatch of the edited tone's colour, else -1; none in the monochrome preset.
int selectedSwatch(const Glow &glow, int selectedStop, bool grayscale);
bool presetSelected(const Preset &preset, const Glow &glow);
// The preview's gradient, left to right: the shown tones, then the last at 15 % opacity.
QGradientStops previewStops(const Glow &glow);

} // namespace settings_glow_model
