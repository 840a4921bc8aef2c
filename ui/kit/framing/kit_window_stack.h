#pragma once

#include "framing/kit_window_layer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Opens windows inside a main window, as a stack: each new one lies over the open ones, 220 ms
// in, fading and growing from 0.92 to full size; closing runs the same way back. Escape and a
// click on the barrier close only the top window, and the focus returns to where it was before
// that window opened. One stack serves each main window; screens find it from any of their
// widgets, so a window opened from inside another lands on the same stack.
class KitWindowStack : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // The window fills the layer and paints its own barrier (and handles its own clicks).
        bool ownBarrier = false;
        // Runs when the window is closed, before its fade-out.
        std::function<void()> onClosed;
        // False: neither a click on the barrier nor Escape closes it; only the window itself.
        bool dismissible = true;
        // How it comes in and goes (the usual 220 ms unless given).
        KitWindowTransition transition = {};
        // Once in, a window that grows (a message appears) keeps its top edge instead of being
        // centred again, so what the user looks at does not jump.
        bool keepsTop = false;
    };

    // Serves the main window that the anchor lies in (looked up at each use).
    explicit KitWindowStack(QWidget *anchor);
    ~KitWindowStack() override;

    // The stack of the main window the widget lies in; made on first use when no screen set
    // one up. Null only without a widget.
    static KitWindowStack *of(QWidget *widget);
    // The same without making one: null while no window was ever opened there.
    static KitWindowStack *find(QWidget *widget);
    // Whether an open window lies over the widget: the top window neither is it nor holds it.
    bool covers(const QWidget *widget) const;

    // Shows the window over the open ones; the stack owns it from now on. False (and the window
    // is deleted) when the anchor lies in no window.
    bool open(QWidget *window, Options options);
    // Closes the top window.
    void close();
    // Closes that window and every window over it; nothing when it is not open.
    void close(QWidget *window);

    bool isOpen() const { return depth() > 0; }
    // Open windows, closing ones not counted.
    int depth() const;
    // The top window, or nullptr.
    QWidget *window() const;
    // The top window's layer, also while it fades out after closing.
    KitWindowLayer *layer() const;

signals:
    void stackChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<KitWindowLayer> layer;
        QPointer<QWidget> returnFocus;
        std::function<void()> onClosed;
    };

    void _closeTop();
    void _returnFocus(QWidget *before);
    void _watch(QWidget *top);

    QPointer<QWidget> _anchor;
    QList<Entry> _stack;
    QPointer<KitWindowLayer> _leaving;
    QPointer<QWidget> _watched;
};
