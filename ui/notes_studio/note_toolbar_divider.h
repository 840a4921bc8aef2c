#pragma once

#include <QColor>
#include <QWidget>

// The thin upright line between the toolbar's groups: 1 wide, 18 high, 6 of space on each side.
class NoteToolbarDivider : public QWidget
{
    Q_OBJECT

public:
    explicit NoteToolbarDivider(QWidget *parent = nullptr);

    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
};
