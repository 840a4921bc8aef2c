#pragma once

#include "screens/screen_entry.h"

namespace console_accounts_gallery {

// The console's revenue tab (real payments, derived, not set up), the users tab with a
// selection, the guests with an urgent row, and the account dialogs with an error, light and
// dark.
QList<ScreenEntry> pages();

} // namespace console_accounts_gallery
