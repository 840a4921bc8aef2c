#pragma once

#include "screens/screen_entry.h"

namespace settings_account_gallery {

// The account section with a picture and both messages, its deletion dialog after a failed
// deletion, and the export card while it runs and once it saved; light and dark.
QList<ScreenEntry> pages();

} // namespace settings_account_gallery
