/*
 * Draws a fixed-size vertical line in a colour that can be changed later.
 */
#include "notes_studio/note_toolbar_divider.h"

#include <QPainter>

namespace {

constexpr int kDividerSpace = 6;
constexpr int kHeight = 18;

} // namespace

NoteToolbarDivider::NoteToolbarDivider(QWidget *parent)
    : QWidget(parent)
{
    // Space on both sides plus the line itself: 2 * 6 + 1 = 13 wide.
    setFixedSize(2 * kDividerSpace + 1, kHeight);
}

void NoteToolbarDivider::setColor(const QColor &color)
{
    _color = color;
    update();
}

void NoteToolbarDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(kDividerSpace, 0, 1, height()), _color);
}
