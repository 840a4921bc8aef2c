#pragma once

#include "translator.h"

#include <QColor>
#include <QString>

struct KitLook;

// What the note editor reads from the kit's look, in one lookup: colours of the theme in force,
// the accent and the note kind's colour, the text scale and the language.
struct NoteEditorLook
{
    QColor text;    // on-surface
    QColor muted;   // placeholder, status line
    QColor outline; // the toolbar's border and dividers
    QColor fill;    // the toolbar's and the writing box's fill
    QColor surface;
    QColor accent; // links, the link dialog
    QColor note;   // quote bar, checklist icon
    QString fontFamily;
    QString monospaceFamily;
    double textScale = 1.0;
    bool dark = false;
    Translator texts;

    bool operator==(const NoteEditorLook &) const = default;

    // A logical pixel size with the text scale.
    qreal scaled(qreal pixels) const { return pixels * textScale; }
};

NoteEditorLook noteEditorLookOf(const KitLook &kit);
