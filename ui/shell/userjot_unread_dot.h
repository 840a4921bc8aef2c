#pragma once

#include <QColor>
#include <QWidget>

class UserjotUnread;

// The dot that flags unread news of the feedback service: a circle of the colour, size × size,
// while the flag is set; no size at all while it is not.
class UserjotUnreadDot : public QWidget
{
    Q_OBJECT

public:
    // Without a flag the backend's is used.
    UserjotUnreadDot(QColor color, int size = 8, UserjotUnread *flag = nullptr,
                     QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _follow(bool unread);

    QColor _color;
    int _size;
    bool _unread = false;
};
