/*
 * Places items in rows that wrap at the width given, either at their own hinted sizes or in equal
 * columns. One routine serves measuring and placing: heightForWidth() runs it without applying,
 * setGeometry() with it, so the height promised matches the rows laid out. The layout owns its
 * items, and takeAt() passes that ownership to the caller.
 */
#include "framing/ui_wrap_layout.h"

#include <QWidget>

#include <algorithm>

UiWrapLayout::UiWrapLayout(int spacing, int runSpacing, QWidget *parent)
    : QLayout(parent)
    , _spacing(spacing)
    , _runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

UiWrapLayout::~UiWrapLayout()
{
    // Deletes the layout items; the widgets they hold belong to their parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void UiWrapLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
}

QLayoutItem *UiWrapLayout::takeAt(int index)
{
    // The null past the end is what stops loops such as the destructor's.
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

QSize UiWrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    // Room for the largest single item; the height of several rows comes from heightForWidth().
    return size;
}

void UiWrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int UiWrapLayout::_arrangeColumns(const QRect &rect, bool apply) const
{
    const int count = int(_items.size());
    if (count == 0)
        return 0;
    int widest = 0;
    int tallest = 0;
    for (const QLayoutItem *item : _items) {
        widest = std::max(widest, item->sizeHint().width());
        tallest = std::max(tallest, item->sizeHint().height());
    }
    // Four items 100 wide with spacing 10 in 330: three fit (320), so two rows are needed, and two
    // rows need only two columns, giving 2 + 2 instead of 3 + 1. Each cell is then (330 - 10) / 2
    // = 160 wide. At least one column is kept, however narrow the rectangle.
    int fit = 1;
    while (fit < count && (fit + 1) * widest + fit * _spacing <= rect.width())
        ++fit;
    const int rows = (count + fit - 1) / fit;
    const int columns = (count + rows - 1) / rows;
    const int cell = std::max(0, (rect.width() - (columns - 1) * _spacing) / columns);
    if (apply)
        for (int i = 0; i < count; ++i) {
            const int row = i / columns;
            const int column = i % columns;
            _items.at(i)->setGeometry(QRect(rect.x() + column * (cell + _spacing),
                                            rect.y() + row * (tallest + _runSpacing), cell,
                                            tallest));
        }
    return rows * tallest + (rows - 1) * _runSpacing;
}

int UiWrapLayout::_arrange(const QRect &rect, bool apply) const
{
    if (_equalColumns)
        return _arrangeColumns(rect, apply);
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem *item : _items) {
        const QSize hint = item->sizeHint();
        // The first item of a row stays even when it is too wide, or it would leave an empty row
        // behind.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + _runSpacing;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + _spacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y();
}
