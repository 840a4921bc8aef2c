#pragma once

#include <QColor>
#include <QString>

struct KitLook;

// What the description field and its live styling read from the application: colours, the text
// scale and the language. One lookup, so that the colours can follow the kit look's own words
// (accent, muted text, the note kind's colour) once they agree; until then they come from the
// theme the look was built from.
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
    bool german = true;

    bool operator==(const DescriptionLook &) const = default;
};

DescriptionLook descriptionLookOf(const KitLook &look);
