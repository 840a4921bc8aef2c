#pragma once

#include "theme/app_theme.h"
#include "translator.h"

#include <QColor>
#include <QFont>
#include <QString>

// Everything the shared controls take from the application's appearance, as one value: the
// colour words of the controls (accent, muted, warning, ...), dark mode, the monochrome preset,
// the language and the text scale. Built in one place (lookFor) and handed out by the
// KitLookProvider, so that the controls never reach into the state themselves.
struct KitLook
{
    bool dark = false;
    bool grayscale = false;
    bool german = true;
    double textScale = 1.0;
    QString fontFamily;

    QColor primary; // the user's chosen colour itself
    QColor accent;  // the primary accent (lightened in dark mode)
    QColor muted;   // small body text
    QColor warning;
    QColor success;
    QColor danger;
    QColor goal; // the colour of the "goal" kind
    QColor note; // the colour of the "note" kind
    QColor onSurface;
    QColor card;
    QColor divider;
    QColor scaffold; // the page background

    // The theme the look was built from: the kit's older looks (descriptions, file views) still
    // read its roles directly.
    AppTheme theme;

    bool operator==(const KitLook &) const = default;

    // The shared neutrals of the controls, light / dark.
    QColor secondaryText() const;
    QColor track() const;
    QColor border() const;
    // The colour of a node kind ("goal", "note", "link", "file"; any other like "task"), from the
    // primary colour, the monochrome preset and the mode.
    QColor facetColor(const QString &kind) const;

    // The texts of the look's language, and one of them looked up.
    Translator translator() const { return Translator(german); }
    QString text(const QString &key, const AppTranslations::Args &args = {}) const
    {
        return translator()(key, args);
    }

    // A logical pixel size at the text scale: rounded, at least 1.
    int scaled(qreal pixels) const;
    // The same as the number before a style sheet's "px".
    QString scaledPx(qreal pixels) const { return QString::number(scaled(pixels)); }
    // A font of the given logical pixel size (before the text scale) and weight 100..900.
    QFont font(qreal pixels, int weight) const;
};

// The colours the user's appearance gives (ARGB), as the application state answers them.
struct KitAppearance
{
    quint32 primary = 0; // the user's chosen colour
    quint32 accent = 0;
    quint32 danger = 0;
    quint32 warning = 0;
    quint32 success = 0;
    quint32 goal = 0;
    quint32 note = 0;
    bool grayscale = false;

    // What the appearance settings derive from a colour, the monochrome preset and the mode.
    static KitAppearance derived(quint32 primary, bool grayscale, bool dark);
};

namespace kit_look {

// The colour with its opacity replaced by alpha (0..1).
QColor withAlpha(const QColor &colour, qreal alpha);
// The colour `share` of the way from one to the other (0..1), alpha included.
QColor mix(const QColor &from, const QColor &to, qreal share);
inline QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}
// A logical pixel size at a text scale, for views that keep the scale without the look: rounded,
// at least 1.
int scaled(qreal pixels, qreal textScale);

// The look for a theme and the appearance's colours, in the given language.
KitLook lookFor(const AppTheme &theme, const KitAppearance &appearance, const Translator &texts,
                double textScale, const QString &fontFamily);
// The same with the colours derived from a primary colour and the monochrome preset.
KitLook lookFor(const AppTheme &theme, quint32 primary, bool grayscale, const Translator &texts,
                double textScale, const QString &fontFamily);

// The look before the program says otherwise: the initial light theme in German at scale 1.
KitLook initialLook();

} // namespace kit_look
