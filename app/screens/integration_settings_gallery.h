#pragma once

#include "screens/screen_entry.h"

// The mail and calendar settings on a plain page: both sections with a source in error and one
// that needs reconnecting, a workspace's account panel opened, and the dialog after a workspace
// was made.
namespace integration_settings_gallery {

QList<ScreenEntry> pages();

} // namespace integration_settings_gallery
