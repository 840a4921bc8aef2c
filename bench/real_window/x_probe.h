#pragma once

// What the real-window benchmark needs of the X server, kept apart from Qt (Xlib's macros clash
// with Qt's names): a program's window found by its process, the damage to it as it repaints, and
// keys and wheel steps sent as a user sends them.

#include <cstdint>
#include <memory>
#include <string>

namespace x_probe {

// Nanoseconds of the steady clock; the damage events are stamped with it as they are read.
std::int64_t nowNs();

class Screen
{
public:
    // The display's name as in DISPLAY (":16"); ok() is false when it cannot be opened or lacks
    // the DAMAGE or XTEST extension (why() says which).
    explicit Screen(const std::string &display);
    ~Screen();
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    bool ok() const;
    const std::string &why() const;

    // The largest viewable window whose _NET_WM_PID is the process, or 0.
    unsigned long windowOf(std::int64_t pid);
    // Watches the window's damage from now on (one window at a time); false when it is gone.
    bool watch(unsigned long window);
    void unwatch();

    // The stamp of the next damage to the watched window within the time, or -1.
    std::int64_t nextDamage(int timeoutMs);
    // Waits until the window has had no damage for quietMs (at most giveUpMs); the stamp of the
    // last damage seen, or -1 when there was none.
    std::int64_t untilQuiet(int quietMs, int giveUpMs);

    // A key with modifiers, as a user presses and lets go of it: names of X key symbols
    // ("z", "Tab", "space"); modifiers from "ctrl", "shift", "alt". The stamp when it was sent.
    std::int64_t key(const std::string &symbol, bool ctrl = false, bool shift = false);
    // One wheel notch over the window's centre: down (button 5) or up (button 4).
    std::int64_t wheel(bool down);
    // The pointer onto the point of the window (relative to its top left).
    void pointerTo(int x, int y);
    // A left click there.
    std::int64_t click(int x, int y);
    void focus();
    // The watched window's size.
    int width() const;
    int height() const;

private:
    struct State;
    std::unique_ptr<State> _s;
};

} // namespace x_probe
