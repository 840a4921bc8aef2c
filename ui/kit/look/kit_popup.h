#pragma once

#include <QtGlobal>

#include <optional>

class QWidget;

// Rounded pop-ups (menus, tooltips, small floating windows) are drawn translucent with soft
// corners where the window system composes translucent windows. Where it cannot (an X server
// without a compositing manager), a translucent window's clear corners show black: such pop-ups
// are opaque and cut to their rounded shape with a window mask instead.
namespace kit_popup {

// Whether top-level windows can be translucent now: always on the offscreen, Wayland, Windows
// and macOS platforms; on X11 only while a compositing manager owns the screen's
// _NET_WM_CM_S<n> selection.
bool translucencyAvailable();
// Pins the answer (tests); none: ask the window system again.
void setTranslucencyOverride(std::optional<bool> available);

// Readies a rounded pop-up before it is first shown (the choice is made when its window is
// created): translucent where that works, else opaque and masked to a rounded rectangle of the
// radius (logical pixels), kept in step with its size.
void prepare(QWidget *popup, qreal radius);

// Makes every plain tooltip of the application follow prepare() with the radius.
void roundTooltips(qreal radius);

} // namespace kit_popup
