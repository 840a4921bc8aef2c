#pragma once

#include "framing/kit_window_stack.h"

// The home page's windows: the stack of the main window the page lies in, so quick capture, the
// date picker over it and the detail panel's dialogs share one stack. The page's keys stay
// silent while any of them is open.
class HomeModalStack : public KitWindowStack
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 220;

    explicit HomeModalStack(QWidget *page);
};
