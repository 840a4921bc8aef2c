#include "framing/kit_window_stack.h"

#include "framing/kit_window_layer.h"
#include "look/kit_motion.h"

#include <QApplication>
#include <QEvent>

namespace {

QList<QPointer<KitWindowStack>> &stacks()
{
    static QList<QPointer<KitWindowStack>> all;
    return all;
}

} // namespace

KitWindowStack::KitWindowStack(QWidget *anchor)
    : QObject(anchor)
    , _anchor(anchor)
{
    stacks().append(this);
}

KitWindowStack::~KitWindowStack()
{
    stacks().removeIf(
        [this](const QPointer<KitWindowStack> &stack) { return !stack || stack == this; });
    // The layers live in the main window, which may outlast the anchor.
    for (const Entry &entry : std::as_const(_stack))
        delete entry.layer.data();
    delete _leaving.data();
}

KitWindowStack *KitWindowStack::find(QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *top = widget->window();
    KitWindowStack *fallback = nullptr;
    for (const QPointer<KitWindowStack> &stack : std::as_const(stacks())) {
        if (!stack || !stack->_anchor || stack->_anchor->window() != top)
            continue;
        // A screen's own stack wins over the one made for the bare window.
        if (stack->_anchor != top)
            return stack;
        fallback = stack;
    }
    return fallback;
}

KitWindowStack *KitWindowStack::of(QWidget *widget)
{
    if (!widget)
        return nullptr;
    KitWindowStack *found = find(widget);
    return found ? found : new KitWindowStack(widget->window());
}

bool KitWindowStack::covers(const QWidget *widget) const
{
    const QWidget *top = window();
    return top && widget && top != widget && !top->isAncestorOf(widget);
}

bool KitWindowStack::open(QWidget *window, Options options)
{
    if (!_anchor) {
        window->deleteLater();
        return false;
    }
    QWidget *top = _anchor->window();
    _watch(top);
    Entry entry;
    entry.returnFocus = QApplication::focusWidget();
    entry.onClosed = std::move(options.onClosed);
    auto *layer = new KitWindowLayer(window, options.ownBarrier, top, options.transition);
    entry.layer = layer;
    layer->keepsTop = options.keepsTop;
    if (options.dismissible)
        layer->onDismiss = [this, layer] {
            if (!_stack.isEmpty() && _stack.last().layer == layer)
                _closeTop();
        };
    layer->setGeometry(top->rect());
    _stack.append(std::move(entry));
    layer->show();
    layer->raise();
    // The window's chosen field, else the window itself: keys must not stay with the page.
    if (QWidget *chosen = window->focusWidget())
        chosen->setFocus(Qt::OtherFocusReason);
    else
        window->setFocus(Qt::OtherFocusReason);
    emit stackChanged();
    if (!kit_motion::enabled()) {
        layer->setProgress(1);
        return true;
    }
    layer->setAnimating(true);
    const QPointer<KitWindowLayer> shown(layer);
    layer->animateTo(1, [shown] {
        if (shown)
            shown->setAnimating(false);
    });
    return true;
}

void KitWindowStack::close()
{
    if (!_stack.isEmpty())
        _closeTop();
}

void KitWindowStack::close(QWidget *window)
{
    for (qsizetype i = _stack.size() - 1; i >= 0; --i) {
        if (_stack.at(i).layer && _stack.at(i).layer->content() == window) {
            while (_stack.size() > i)
                _closeTop();
            return;
        }
    }
}

int KitWindowStack::depth() const
{
    return int(_stack.size());
}

QWidget *KitWindowStack::window() const
{
    return _stack.isEmpty() || !_stack.last().layer ? nullptr : _stack.last().layer->content();
}

KitWindowLayer *KitWindowStack::layer() const
{
    if (!_stack.isEmpty())
        return _stack.last().layer;
    return _leaving;
}

void KitWindowStack::_closeTop()
{
    const Entry entry = _stack.takeLast();
    KitWindowLayer *layer = entry.layer;
    if (_leaving && _leaving != layer)
        delete _leaving.data();
    _leaving = layer;
    if (layer) {
        // Clicks and keys go back to the window below at once; the layer only fades.
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        layer->onDismiss = {};
        if (QWidget *content = layer->content())
            content->clearFocus();
    }
    _returnFocus(entry.returnFocus);
    emit stackChanged();
    if (entry.onClosed)
        entry.onClosed();
    if (!layer)
        return;
    if (!kit_motion::enabled()) {
        layer->hide();
        layer->deleteLater();
        return;
    }
    layer->setAnimating(true);
    const QPointer<KitWindowLayer> leaving(layer);
    layer->animateTo(0, [leaving] {
        if (leaving)
            leaving->deleteLater();
    });
}

void KitWindowStack::_returnFocus(QWidget *before)
{
    // The window below gets the keys back, or Escape reaches nothing until a click. Where the
    // focus was when the closed window opened is the first choice, if that widget can still
    // take it and lies in the window now on top (the note window saved, and the panel it was
    // opened from was built anew meanwhile).
    QWidget *below =
        !_stack.isEmpty() && _stack.last().layer ? _stack.last().layer->content() : nullptr;
    const auto takes = [](QWidget *widget) {
        return widget && widget->isVisible() && widget->isEnabled();
    };
    QWidget *target = nullptr;
    if (takes(before) && (!below || below == before || below->isAncestorOf(before)))
        target = before;
    else if (takes(below))
        target = below;
    else if (takes(_anchor))
        target = _anchor;
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void KitWindowStack::_watch(QWidget *top)
{
    if (_watched == top)
        return;
    if (_watched)
        _watched->removeEventFilter(this);
    _watched = top;
    top->installEventFilter(this);
}

bool KitWindowStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _watched && event->type() == QEvent::Resize) {
        for (const Entry &entry : std::as_const(_stack))
            if (entry.layer)
                entry.layer->setGeometry(_watched->rect());
        if (_leaving)
            _leaving->setGeometry(_watched->rect());
    }
    return false;
}
