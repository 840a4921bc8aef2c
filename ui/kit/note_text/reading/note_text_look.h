#pragma once

#include "translator.h"

#include <QColor>
#include <QString>

struct KitLook;

// What the writing surfaces (the description field, the note editor) read from the kit's look,
// in one lookup: the theme's neutrals, the accent and the note kind's colour, the fonts, the text
// scale and the language. The muted colour is the kit's own, so both surfaces follow one token.
struct NoteTextLook
{
    QColor text;    // on-surface
    QColor muted;   // secondary text: hints, placeholders, the status line
    QColor outline; // borders and dividers
    QColor fill;    // the field's and the toolbar's fill: the surface, in dark mode at alpha 0.35
    QColor surface;
    QColor accent; // links, the focused border, the done button, the link dialog
    QColor note;   // list and quote markers, the checklist icon: the note kind's colour
    QString fontFamily;
    QString monospaceFamily;
    double textScale = 1.0;
    bool dark = false;
    Translator texts;

    bool operator==(const NoteTextLook &) const = default;

    // A logical pixel size with the text scale.
    qreal scaled(qreal pixels) const { return pixels * textScale; }
};

NoteTextLook noteTextLookOf(const KitLook &kit);
