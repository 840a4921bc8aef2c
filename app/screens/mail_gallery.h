#pragma once

#include "screens/screen_entry.h"

namespace mail_gallery {

// The inbox over the board (a mail selected, and the same inbox with the selected mail already
// on the board), the empty inbox, and the two meeting windows, light and dark.
QList<ScreenEntry> pages();

} // namespace mail_gallery
