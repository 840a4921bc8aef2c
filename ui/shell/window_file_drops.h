#pragma once

#include <QObject>

class QWidget;

// Feeds the file drags of one window to FileDropSource: enter and move as hover, leave, and
// drops of local files and folders with their paths, in the window's coordinates. Drags that
// carry no local file are left to the window's children.
class WindowFileDrops : public QObject
{
    Q_OBJECT

public:
    // Makes the window accept drops; the filter lives as long as the window.
    static WindowFileDrops *install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowFileDrops(QWidget *window);

    // True while a drag of local files that this window took is over it.
    bool _dragging = false;
};
