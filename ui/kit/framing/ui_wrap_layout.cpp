#include "framing/ui_wrap_layout.h"

#include <QWidget>

UiWrapLayout::UiWrapLayout(int spacing, int runSpacing, QWidget *parent)
    : QLayout(parent)
    , _spacing(spacing)
    , _runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

UiWrapLayout::~UiWrapLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void UiWrapLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
}

QLayoutItem *UiWrapLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

QSize UiWrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void UiWrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int UiWrapLayout::_arrange(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem *item : _items) {
        const QSize hint = item->sizeHint();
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
