#pragma once

#include "framing/kit_window_host.h"

// The home page's windows: the host of the main window the page lies in, so quick capture, the
// date picker over it and the detail panel's dialogs share one stack. The page's keys stay
// silent while any of them is open.
class HomeModalHost : public KitWindowHost
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 220;

    explicit HomeModalHost(QWidget *page);
};
