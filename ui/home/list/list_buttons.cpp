/*
 * Builds the style sheet and the icon for the push buttons of the list, with all colours passed in
 * by the caller.
 */
#include "home/list/list_buttons.h"

#include "icons/icon_cache.h"

#include <QIcon>
#include <QPushButton>

namespace list_buttons {

QString style(const QColor &fill, const QColor &border, const QColor &text, int radius,
              const QString &padding)
{
    // Colours are written with their alpha, so transparent fills survive. A fully transparent fill
    // has nothing to darken, so its hover colour is the text colour at alpha 20 of 255; other
    // fills get darker(108), which takes a brightness of 216 to 200.
    return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3;"
                          " border-radius: %4px; padding: %5; font-weight: 600; }"
                          "QPushButton:hover { background: %6; }"
                          "QPushButton:focus { border-width: 2px; }")
        .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb), text.name(QColor::HexArgb))
        .arg(radius)
        .arg(padding, (fill.alpha() == 0 ? QColor(text.red(), text.green(), text.blue(), 20)
                                         : fill.darker(108))
                          .name(QColor::HexArgb));
}

void setIcon(QPushButton *button, Icon icon, const QColor &colour, int px)
{
    button->setIcon(icon_cache::icon(icon, px, colour));
    button->setIconSize(QSize(px, px));
}

} // namespace list_buttons
