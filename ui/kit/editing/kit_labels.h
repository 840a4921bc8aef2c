#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace kit_labels {

// A label in the font and colour (its palette's window text). Always plain text: the texts
// these show come from users and outside, never markup.
QLabel *plain(const QString &text, const QFont &font, const QColor &colour,
              QWidget *parent = nullptr);

} // namespace kit_labels
