#pragma once

#include "console/admin_console_dialogs.h"
#include "records/app_announcement.h"

class AdminConsoleCalls;
class QWidget;
class UrlOpener;

// The console's own dialogs, shown over the window its anchor lies in.
namespace admin_console_windows {

// Fills each empty entry with the console's dialog; given entries stay. The opener and calls
// must outlive the dialogs; the anchor may go first, and then nothing opens.
void fillDialogs(AdminConsoleDialogs &dialogs, QWidget *anchor, UrlOpener *opener,
                 AdminConsoleCalls &calls);

// The announcement as users see it, over the window of `from`; closing it answers false.
AdminDialogRun previewRun(QWidget *from, UrlOpener *opener, AppAnnouncement announcement);

} // namespace admin_console_windows
