#pragma once

#include "look/kit_look.h"

#include <QObject>

class QWidget;

#include <functional>

// The look the shared controls follow. The program installs one and keeps it in step with its
// appearance; a control connects to the provider current when it is made. Without an installed
// provider the controls see the initial look (light, German, scale 1).
class KitLookProvider : public QObject
{
    Q_OBJECT

public:
    explicit KitLookProvider(QObject *parent = nullptr);
    // An installed provider uninstalls itself.
    ~KitLookProvider() override;

    const KitLook &look() const { return _look; }
    // Emits lookChanged() only when the look differs from the one held.
    void setLook(const KitLook &look);

    // The installed provider, or the one holding the initial look.
    static KitLookProvider &current();
    // Makes `provider` (not owned; nullptr: none) the one controls made from now on follow and
    // answers the one installed before.
    static KitLookProvider *install(KitLookProvider *provider);

signals:
    void lookChanged();

private:
    KitLook _look;
};

namespace kit_look {

// The look controls and screens are made with: the current provider's.
inline const KitLook &current()
{
    return KitLookProvider::current().look();
}

// Calls apply now and after every change of the current provider's look (colours, dark mode,
// language, text scale), while context lives. The way a screen that is not a KitWidget repaints
// on a language or mode switch.
void follow(QObject *context, std::function<void(const KitLook &look)> apply);

// Calls apply once when the widget is first shown. Under the application's style sheet the
// first polish gives a child its parent's font, so fonts set while a screen is built are set
// again once it and its children are polished.
void againWhenShown(QWidget *widget, std::function<void()> apply);

} // namespace kit_look
