#pragma once

#include "icons/icon_painter.h"

#include <QString>

class QColor;
struct KitLook;

class QFont;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The parts every searchable picker shares: its search field and the scrolling column of rows
// under it.
namespace ui_search_list {

// Names the field "search" and gives it the hint, a clear button, the font and the kit's look.
void setUpSearch(QLineEdit *search, const QString &hint, const QFont &font);

// A text field of the pickers in the kit's look, following it: a rounded field in the card
// colour with the border colour, the accent while focused, the hint muted.
void styleField(QLineEdit *field);
QString fieldSheet(const KitLook &look);

struct Rows
{
    QScrollArea *scroll = nullptr;
    QWidget *list = nullptr;
    QVBoxLayout *layout = nullptr;
};

// A frameless area that scrolls only up and down, over a list that paints no background and
// stacks its rows 4 px apart.
Rows makeRows();

// The icon in a square of its own colour, faint (`alpha`), with rounded corners: a picker's title
// and each of its rows lead with one.
QWidget *tintedIcon(Icon icon, const QColor &colour, int iconPx, int side, qreal alpha = 0.12);

} // namespace ui_search_list
