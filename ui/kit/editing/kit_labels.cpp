/*
 * Builds labels whose text is shown literally, so a text such as "<b>x</b>" appears with its tags.
 */
#include "editing/kit_labels.h"

#include <QLabel>

namespace kit_labels {

QLabel *plain(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace kit_labels
