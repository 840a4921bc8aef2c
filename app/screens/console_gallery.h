#pragma once

#include "screens/screen_entry.h"

namespace console_gallery {

// The administrator's console on its overview with a hovered day, and the line anyone else
// sees, light and dark.
QList<ScreenEntry> pages();

} // namespace console_gallery
