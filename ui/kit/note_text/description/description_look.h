#pragma once

#include "translator.h"

#include <QColor>
#include <QString>

struct KitLook;

// What the description field and its live styling read from the application: colours, the text
// scale and the language, in one lookup. The accent and the markers follow the user's appearance
// (the primary accent, the note kind's colour); the neutrals come from the theme.
struct DescriptionLook
{
    QColor text;   // on-surface
    QColor muted;  // secondary text
    QColor border; // outline
    QColor fill;   // the field's fill: the surface, in dark mode at alpha 0.35
    QColor surface;
    QColor accent; // links, the focused border, the done button
    QColor marker; // list and quote markers: the note kind's colour
    QString monospaceFamily;
    double textScale = 1.0;
    Translator texts;

    bool operator==(const DescriptionLook &) const = default;
};

DescriptionLook descriptionLookOf(const KitLook &look);
