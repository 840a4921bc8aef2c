#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class KitWindowStack;
class QWidget;

// Holds an announcement back while any window is open over the page (a dialog of its window
// stack, a modal dialog, another window of the program) and shows it once none is: it must not
// lie over what the user is doing, nor be left behind when that closes. Runs `show` at most once,
// and never after the page has gone or while it is hidden.
class AnnouncementGate : public QObject
{
    Q_OBJECT

public:
    AnnouncementGate(QWidget *page, KitWindowStack &windows, std::function<void()> show);

    // Whether a window lies open over the page.
    static bool windowOpen(const QWidget *page, const KitWindowStack &windows);

    bool waiting() const { return static_cast<bool>(_show); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _check();

    QPointer<QWidget> _page;
    QPointer<KitWindowStack> _windows;
    std::function<void()> _show;
};
