#pragma once

#include "screens/screen_entry.h"

namespace console_dialogs_gallery {

// The console's announcements tab and its dialogs: one user's detail, the announcement editor,
// the bulk mail after a partial failure and the version dialog.
QList<ScreenEntry> pages();

} // namespace console_dialogs_gallery
