#pragma once

class QWidget;

namespace theme_fader {

// Shows a picture of the window as it looks now on top of it and fades the picture out, so a
// new theme blends in instead of flashing. Does nothing for a hidden window, a zero duration or
// with the desktop's interface effects turned off.
void crossFade(QWidget *window, int durationMs = 200);

} // namespace theme_fader
