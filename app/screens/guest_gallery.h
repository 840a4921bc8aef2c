#pragma once

#include "screens/screen_entry.h"

namespace guest_gallery {

// The guest start (loading and failed), the account dialog's steps, the banner on the home page
// and the settings card, light and dark.
QList<ScreenEntry> pages();

} // namespace guest_gallery
