#pragma once

#include <QString>

class QFont;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The parts every searchable picker shares: its search field and the scrolling column of rows
// under it.
namespace ui_search_list {

// Names the field "search" and gives it the hint, a clear button and the font.
void setUpSearch(QLineEdit *search, const QString &hint, const QFont &font);

struct Rows
{
    QScrollArea *scroll = nullptr;
    QWidget *list = nullptr;
    QVBoxLayout *layout = nullptr;
};

// A frameless area that scrolls only up and down, over a list that paints no background and
// stacks its rows 4 px apart.
Rows makeRows();

} // namespace ui_search_list
