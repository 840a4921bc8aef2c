#include "help/help_card_colours.h"

#include <QLabel>

namespace help_card_parts {

// A title in bold and a muted wrapping line, both plain text.
QLabel *helpCardLabel(const QString &text, const QColor &colour, int px, int weight,
                      QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace help_card_parts
