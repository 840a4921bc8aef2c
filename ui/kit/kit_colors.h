#pragma once

#include "theme/app_theme.h"

#include <QColor>
#include <QObject>

#include <functional>

class AppState;

// The colours the file views, the frame and the hint bubble paint with, taken from one theme.
struct KitColors
{
    bool dark = false;
    QColor accent;
    QColor danger;
    QColor card;
    QColor surface;
    QColor onSurface;
    QColor divider;
    QColor muted;    // secondary text of the shared controls
    QColor fileKind; // the colour of file nodes

    static KitColors of(const AppTheme &theme);
    // With the colour's opacity replaced.
    static QColor alpha(QColor color, qreal opacity);
};

namespace kit_colors {

// Calls apply now and after every change of the state or its theme, while context lives. Without
// a state the default light theme is used once, in German.
void follow(QObject *context, AppState *state,
            std::function<void(const KitColors &colors, bool german)> apply);

} // namespace kit_colors
