/*
 * Holds the current look and tells followers when it changes. Followers attach to whichever
 * provider current() answers at that time, so a provider has to be installed before the controls
 * meant to follow it are made. Installing one emits nothing and leaves existing connections where
 * they are.
 */
#include "look/kit_look_provider.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace {

KitLookProvider *installed = nullptr;

} // namespace

KitLookProvider::KitLookProvider(QObject *parent)
    : QObject(parent)
    , _look(kit_look::initialLook())
{}

KitLookProvider::~KitLookProvider()
{
    // Another provider may have been installed since; that one must stay in place.
    if (installed == this)
        installed = nullptr;
}

void KitLookProvider::setLook(const KitLook &look)
{
    if (look == _look)
        return;
    // Stored before the signal, because followers read look() while handling it.
    _look = look;
    emit lookChanged();
}

KitLookProvider &KitLookProvider::current()
{
    if (installed)
        return *installed;
    // Made on first use, once the application (and its fonts) exist.
    static KitLookProvider initial;
    return initial;
}

KitLookProvider *KitLookProvider::install(KitLookProvider *provider)
{
    return std::exchange(installed, provider);
}

namespace {

class FirstShow : public QObject
{
public:
    FirstShow(QWidget *widget, std::function<void()> apply)
        : QObject(widget)
        , _apply(std::move(apply))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            // Removed before the call, so a further show caused by apply cannot run it again.
            watched->removeEventFilter(this);
            _apply();
            // Deletion waits for the event loop, since this object's own eventFilter is still
            // running.
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> _apply;
};

} // namespace

namespace kit_look {

void againWhenShown(QWidget *widget, std::function<void()> apply)
{
    // The widget owns the filter as its child, so it goes with a widget that is never shown.
    new FirstShow(widget, std::move(apply));
}

void follow(QObject *context, std::function<void(const KitLook &look)> apply)
{
    const KitLookProvider &provider = KitLookProvider::current();
    const auto update = [&provider, apply = std::move(apply)] { apply(provider.look()); };
    update();
    QObject::connect(&provider, &KitLookProvider::lookChanged, context, update);
}

} // namespace kit_look
