#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QString>

class QPushButton;

// The stock buttons of the list and the completed panel, in the look's colours.
namespace list_buttons {

// A rounded button; a transparent fill with a border is the outlined kind.
QString style(const QColor &fill, const QColor &border, const QColor &text, int radius = 8,
              const QString &padding = QStringLiteral("7px 14px"));
void setIcon(QPushButton *button, Icon icon, const QColor &colour, int px);

} // namespace list_buttons
