#pragma once

#include "screens/screen_entry.h"

// The settings window over the board: at "general", at "features", and scrolled to the shortcut
// card while it records and refuses a key.
namespace settings_gallery {

QList<ScreenEntry> pages();

} // namespace settings_gallery
