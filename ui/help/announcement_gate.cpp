#include "help/announcement_gate.h"

#include "framing/kit_window_stack.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

AnnouncementGate::AnnouncementGate(QWidget *page, KitWindowStack &windows,
                                   std::function<void()> show)
    : QObject(page)
    , _page(page)
    , _windows(&windows)
    , _show(std::move(show))
{
    connect(&windows, &KitWindowStack::stackChanged, this, &AnnouncementGate::_check,
            Qt::QueuedConnection);
    // A dialog or window of its own gives the focus back to the main window when it closes.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &AnnouncementGate::_check,
            Qt::QueuedConnection);
    if (QWidget *window = page->window())
        window->installEventFilter(this);
    // Windows of their own do not always say when they close; a look now and then finds out.
    auto *poll = new QTimer(this);
    poll->setInterval(500);
    connect(poll, &QTimer::timeout, this, &AnnouncementGate::_check);
    poll->start();
    _check();
}

bool AnnouncementGate::windowOpen(const QWidget *page, const KitWindowStack &windows)
{
    if (windows.isOpen() || QApplication::activeModalWidget())
        return true;
    // Dialogs opened from elsewhere land on the stack of the page's window.
    if (const KitWindowStack *own = KitWindowStack::of(const_cast<QWidget *>(page));
        own && own->isOpen())
        return true;
    const QWidget *main = page->window();
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (const QWidget *window : topLevels) {
        if (window == main || !window->isVisible())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet)
            return true;
    }
    return false;
}

bool AnnouncementGate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &AnnouncementGate::_check);
    return QObject::eventFilter(watched, event);
}

void AnnouncementGate::_check()
{
    if (!_show)
        return;
    if (!_page || !_windows) {
        _show = {};
        deleteLater();
        return;
    }
    if (!_page->isVisible() || windowOpen(_page, *_windows))
        return;
    const std::function<void()> show = std::exchange(_show, {});
    deleteLater();
    show();
}
