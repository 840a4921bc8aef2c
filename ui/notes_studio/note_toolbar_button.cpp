/*
 * Sets up a toolbar button at scale 1 and resizes its icon, padding and corners together when the
 * scale changes.
 */
#include "notes_studio/note_toolbar_button.h"

#include <cmath>

namespace {

constexpr qreal kIconSize = 17;
constexpr int kButtonSpace = 7;
constexpr qreal kButtonRadius = 8;

} // namespace

NoteToolbarButton::NoteToolbarButton(Icon icon, const QString &tooltipKey, const QString &tooltip,
                                     const QColor &color, std::function<void()> onTap,
                                     QWidget *parent)
    : DescriptionFormatButton(icon, tooltip, color, std::move(onTap), parent)
{
    setObjectName(tooltipKey);
    setScale(1);
}

void NoteToolbarButton::setScale(qreal scale)
{
    // Margins are whole pixels: at 1.25 the space of 8.75 becomes 9, while the icon stays at
    // 21.25.
    const int space = int(std::lround(kButtonSpace * scale));
    setGeometryOf(kIconSize * scale, QMargins(space, space, space, space), kButtonRadius * scale);
}
