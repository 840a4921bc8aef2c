#pragma once

#include <QColor>
#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

// What the design cards show, as pure functions of the stored appearance.
namespace settings_design_model {

struct FontOption
{
    QString id; // also the family's name
    const char *categoryKey;
    QString sample; // the same German phrase in both languages
};
QList<FontOption> fontOptions();

struct BackgroundOption
{
    QString id;
    const char *titleKey;
    const char *descKey;
};
QList<BackgroundOption> backgroundOptions();

struct ScaleChip
{
    double scale;
    const char *labelKey;
};
QList<ScaleChip> scaleChips();

// The accent of the settings cards: the primary colour, fixed greys in the monochrome preset.
QColor cardAccent(QRgb primary, bool grayscale, bool dark);
// The seed swatch shown selected: none in the monochrome preset.
int selectedSeed(QRgb primary, bool grayscale);
// "115%": the scale in per cent, rounded.
QString percentText(double scale);
// The chip within 0.04 of the scale, else -1.
int selectedScaleChip(double scale);

// The slider's stops: 0.8 to 1.35 in steps of 0.05.
inline constexpr double sliderMin = 0.8;
inline constexpr int sliderStops = 12;
// The nearest stop; a stored scale past the last stop shows at the end.
int sliderPosition(double scale);
double scaleAt(int position);

} // namespace settings_design_model
