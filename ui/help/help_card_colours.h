#pragma once

#include <QColor>

class QLabel;
class QString;
class QWidget;

// The help window's own colours, handed to its cards.
struct HelpCardColours
{
    QColor surface;
    QColor border;
    QColor text;
    QColor muted;
};

namespace help_card_parts {

// A wrapping plain-text label of the cards, in one colour, size (logical pixels) and weight.
QLabel *helpCardLabel(const QString &text, const QColor &colour, int px, int weight,
                      QWidget *parent);

} // namespace help_card_parts
