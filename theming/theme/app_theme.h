#pragma once

#include <QString>
#include <QtGlobal>

// One text role: size in logical pixels before the user's text scale, weight 100..900, ARGB.
struct TextRole
{
    int size = 13;
    int weight = 400;
    quint32 color = 0xFF000000;

    bool operator==(const TextRole &) const = default;
};

// The look of the whole program as one value: colour roles, text roles and the surfaces the
// screens read back. Colours are ARGB. Changing the look means building a new value.
struct AppTheme
{
    bool dark = false;
    QString fontFamily;

    // Colour roles.
    quint32 primary = 0;
    quint32 onPrimary = 0;
    quint32 secondary = 0;
    quint32 onSecondary = 0;
    quint32 error = 0;
    quint32 onError = 0;
    quint32 surface = 0;
    quint32 onSurface = 0;
    quint32 outline = 0;
    quint32 background = 0;
    quint32 onBackground = 0;

    // Page (and canvas), card and divider colours.
    quint32 pageBackground = 0;
    quint32 cardColor = 0;
    quint32 dividerColor = 0;

    // Cards: no elevation, no margin, a 1-pixel border in dividerColor.
    int cardRadius = 12;
    int cardBorderWidth = 1;
    int dividerThickness = 1;

    TextRole displayLarge, displayMedium, displaySmall;
    TextRole headlineLarge, headlineMedium, headlineSmall;
    TextRole titleLarge, titleMedium, titleSmall;
    TextRole bodyLarge, bodyMedium, bodySmall;
    TextRole labelLarge, labelMedium, labelSmall;

    bool operator==(const AppTheme &) const = default;
};
