#pragma once

#include "theme/app_theme.h"

#include <QString>

// The stock controls that screens still show (combo boxes and their lists, scroll bars,
// sliders, plain tooltips) in the kit's look: a style sheet made from the theme's tokens, in
// logical pixels times the user's text scale. The application adds it to its own sheet.
namespace kit_controls_sheet {

QString sheetFor(const AppTheme &theme, double uiScale);

// The slider's handle in pixels: the track's height, the handle's outer size (border included)
// and its border. The handle is a circle of the outer size centred on the track.
struct SliderHandle
{
    int track = 4;
    int outer = 18;
    int border = 2;
};
SliderHandle sliderHandle(double uiScale);

// A theme colour as a style sheet writes it (#AARRGGBB).
QString css(quint32 argb);
// Logical pixels times the text scale, at least one.
int px(int size, double uiScale);

} // namespace kit_controls_sheet
