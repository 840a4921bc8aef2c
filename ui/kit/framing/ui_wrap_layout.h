#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in a row that wraps onto further rows when the width runs out.
class UiWrapLayout : public QLayout
{
public:
    UiWrapLayout(int spacing, int runSpacing, QWidget *parent = nullptr);
    ~UiWrapLayout() override;

    // Items of equal width that fill each row: all in one row while each gets its size hint's
    // width, else in as few balanced rows as that allows (four items: 4, then 2 + 2, then 1 each).
    void setEqualColumns(bool on) { _equalColumns = on; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return _arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    // The height the items take in the rectangle's width; places them when apply is set.
    int _arrange(const QRect &rect, bool apply) const;
    int _arrangeColumns(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _spacing;
    int _runSpacing;
    bool _equalColumns = false;
};
