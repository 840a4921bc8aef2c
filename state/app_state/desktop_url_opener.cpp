#include "app_state/desktop_url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::open(const QUrl &url)
{
    return isAllowed(url) && QDesktopServices::openUrl(url);
}
