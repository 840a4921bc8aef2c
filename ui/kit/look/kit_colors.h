#pragma once

#include "theme/app_theme.h"
#include "translator.h"

#include <QColor>
#include <QObject>

#include <functional>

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

// Calls apply now and after every change of the kit's look (KitLookProvider::current()), while
// context lives.
void follow(QObject *context,
            std::function<void(const KitColors &colors, const Translator &texts)> apply);

} // namespace kit_colors
