/*
 * Talks to an X server through one Xlib connection to time how a window reacts to input. The usual
 * order is windowOf to find the window, watch to attach a damage object to it, then key, wheel or
 * click, whose stamp is compared with the one from nextDamage or untilQuiet. Both kinds of stamp
 * come from nowNs, so their difference is a duration. The connection, the watched window and its
 * damage object live in State, which the input and waiting calls share. The constructor records
 * failures as text instead of throwing, so ok() has to be checked before any other call.
 */
#include "x_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>

#include <chrono>
#include <functional>

namespace x_probe {

std::int64_t nowNs()
{
    // The steady clock does not jump when the system time is set, so differences between stamps
    // stay meaningful.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// A window may go between finding it and asking about it; that is no reason to stop.
int ignoreErrors(::Display *, XErrorEvent *)
{
    // Xlib ignores the value an error handler returns.
    return 0;
}

} // namespace

struct Screen::State
{
    ::Display *display = nullptr;
    std::string why;
    // The extension's first event number, assigned by the server; XDamageNotify is an offset from
    // it.
    int damageEvents = 0;
    Window window = 0;
    Damage damage = 0;
    // The size is taken when watch() runs; a later resize does not change it, and unwatch() leaves
    // it in place.
    int width = 0;
    int height = 0;
    Atom pidAtom = 0;
};

Screen::Screen(const std::string &display)
    : _s(std::make_unique<State>())
{
    _s->display = XOpenDisplay(display.c_str());
    if (!_s->display) {
        _s->why = "cannot open the display " + display;
        return;
    }
    // Xlib's default handler ends the process on a protocol error. The handler is set for the
    // whole process, not just this connection.
    XSetErrorHandler(ignoreErrors);
    int damageErrors = 0;
    int xtestEvents = 0, xtestErrors = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(_s->display, &_s->damageEvents, &damageErrors))
        _s->why = "the display has no DAMAGE extension";
    else if (!XTestQueryExtension(_s->display, &xtestEvents, &xtestErrors, &major, &minor))
        _s->why = "the display has no XTEST extension";
    _s->pidAtom = XInternAtom(_s->display, "_NET_WM_PID", False);
}

Screen::~Screen()
{
    // Without a connection there is nothing to release, and unwatch() would sync on a null
    // display. A display that only lacks an extension is open and still gets closed.
    if (!_s->display)
        return;
    unwatch();
    XCloseDisplay(_s->display);
}

bool Screen::ok() const
{
    // Both parts are needed: a missing extension sets why() although the display is open.
    return _s->display && _s->why.empty();
}

const std::string &Screen::why() const
{
    return _s->why;
}

unsigned long Screen::windowOf(std::int64_t pid)
{
    Window best = 0;
    long bestArea = 0;
    // Walks the window tree depth first from the root, because window managers may put a program's
    // window inside a frame of their own. Children are visited whether or not their parent
    // matched.
    const std::function<void(Window)> visit = [&](Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(_s->display, window, _s->pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data) {
            // Xlib hands out format 32 items as C longs, which take 8 bytes on 64-bit Linux, hence
            // the cast to unsigned long and not to a 32-bit type.
            const bool his = format == 32 && items == 1 &&
                             std::int64_t(*reinterpret_cast<unsigned long *>(data)) == pid;
            XFree(data);
            XWindowAttributes attributes;
            // The comparison is strict, so the first of several equally large windows wins. The
            // product is taken in long so that it is not computed in int.
            if (his && XGetWindowAttributes(_s->display, window, &attributes) &&
                attributes.map_state == IsViewable &&
                long(attributes.width) * attributes.height > bestArea) {
                best = window;
                bestArea = long(attributes.width) * attributes.height;
            }
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // The query fails when the window has gone in the meantime; its branch is skipped and the
        // search goes on.
        if (!XQueryTree(_s->display, window, &root, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i)
            visit(children[i]);
        if (children)
            XFree(children);
    };
    visit(DefaultRootWindow(_s->display));
    return best;
}

bool Screen::watch(unsigned long window)
{
    // Comes before the query, so after a false return no window is watched.
    unwatch();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(_s->display, window, &attributes))
        return false;
    _s->window = window;
    _s->width = attributes.width;
    _s->height = attributes.height;
    // One event each time the damage turns from empty to not; emptied again as it is read.
    _s->damage = XDamageCreate(_s->display, window, XDamageReportNonEmpty);
    // The round trip makes sure the server has handled the request before input is sent whose
    // damage is to be measured.
    XSync(_s->display, False);
    return true;
}

void Screen::unwatch()
{
    if (_s->damage)
        XDamageDestroy(_s->display, _s->damage);
    _s->damage = 0;
    _s->window = 0;
    XSync(_s->display, False);
}

std::int64_t Screen::nextDamage(int timeoutMs)
{
    const std::int64_t until = nowNs() + std::int64_t(timeoutMs) * 1'000'000;
    for (;;) {
        // Events that Xlib has already read into its queue no longer make the socket readable, so
        // the queue is drained before poll(). Other event types are dropped.
        while (XPending(_s->display)) {
            XEvent event;
            XNextEvent(_s->display, &event);
            if (event.type == _s->damageEvents + XDamageNotify) {
                // Stamped before the damage is emptied, so that the cost of those requests is not
                // measured.
                const std::int64_t stamp = nowNs();
                // Without emptying the damage it would stay non-empty and the server would report
                // no further change. The flush sends the request now, as the caller may not touch
                // the connection for a while.
                XDamageSubtract(_s->display, _s->damage, None, None);
                XFlush(_s->display);
                return stamp;
            }
        }
        const std::int64_t left = until - nowNs();
        if (left <= 0)
            return -1;
        pollfd fd{ConnectionNumber(_s->display), POLLIN, 0};
        // Rounded up: with 400,000 ns left the wait is 1 ms, where plain division would give 0 and
        // spin.
        poll(&fd, 1, int(left / 1'000'000) + 1);
    }
}

std::int64_t Screen::untilQuiet(int quietMs, int giveUpMs)
{
    const std::int64_t giveUp = nowNs() + std::int64_t(giveUpMs) * 1'000'000;
    std::int64_t last = -1;
    while (nowNs() < giveUp) {
        // Each damage starts a new quiet period. With quietMs 200 and damage at 50 and 120 ms, the
        // wait ends at about 320 ms and the stamp of 120 ms is returned.
        const std::int64_t stamp = nextDamage(quietMs);
        if (stamp < 0)
            return last;
        last = stamp;
    }
    return last;
}

std::int64_t Screen::key(const std::string &symbol, bool ctrl, bool shift)
{
    ::Display *d = _s->display;
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(symbol.c_str()));
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L);
    if (ctrl)
        XTestFakeKeyEvent(d, control, True, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
    // The modifiers are down at the server before the stamp is taken, so their round trip does not
    // count towards the measured time.
    XSync(d, False);
    const std::int64_t stamp = nowNs();
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    // The press is sent off at once instead of waiting in the buffer for the release. The
    // modifiers are let go last, so that they cover the whole key stroke.
    XFlush(d);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
    if (ctrl)
        XTestFakeKeyEvent(d, control, False, CurrentTime);
    XFlush(d);
    return stamp;
}

std::int64_t Screen::wheel(bool down)
{
    const std::int64_t stamp = nowNs();
    // X has no wheel events in its core protocol; a notch is a press and release of button 4 or 5,
    // delivered at the pointer's current position.
    XTestFakeButtonEvent(_s->display, down ? 5 : 4, True, CurrentTime);
    XTestFakeButtonEvent(_s->display, down ? 5 : 4, False, CurrentTime);
    XFlush(_s->display);
    return stamp;
}

void Screen::pointerTo(int x, int y)
{
    Window child = 0;
    int rootX = 0, rootY = 0;
    // XTEST motion takes root window coordinates, so the point is translated from the watched
    // window; watch() must have succeeded before.
    XTranslateCoordinates(_s->display, _s->window, DefaultRootWindow(_s->display), x, y, &rootX,
                          &rootY, &child);
    XTestFakeMotionEvent(_s->display, -1, rootX, rootY, CurrentTime);
    // The pointer has arrived when this returns, so click() can take its stamp afterwards without
    // counting the move.
    XSync(_s->display, False);
}

std::int64_t Screen::click(int x, int y)
{
    pointerTo(x, y);
    const std::int64_t stamp = nowNs();
    XTestFakeButtonEvent(_s->display, 1, True, CurrentTime);
    XTestFakeButtonEvent(_s->display, 1, False, CurrentTime);
    XFlush(_s->display);
    return stamp;
}

void Screen::focus()
{
    XRaiseWindow(_s->display, _s->window);
    XSetInputFocus(_s->display, _s->window, RevertToParent, CurrentTime);
    XSync(_s->display, False);
}

int Screen::width() const
{
    return _s->width;
}

int Screen::height() const
{
    return _s->height;
}

} // namespace x_probe
