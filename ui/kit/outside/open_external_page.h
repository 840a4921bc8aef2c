#pragma once

#include <QString>

#include <functional>

class UrlOpener;

// The one way a web page or mail link is opened outside the program: in the browser or the mail
// program. sameTab asks for the current window of a browser that has tabs; on the desktop every
// address opens as a new page anyway. False, with a debug line, when the address cannot be read
// or opened (no opener counts as failing to open); nothing is shown to the user.
bool openExternalPage(UrlOpener *opener, const QString &address, bool sameTab = true);

// The same, telling `opened` once it is known whether the page opened (the browser may be
// missing, or refuse to run), for a caller that says where the page went.
void openExternalPageThen(UrlOpener *opener, const QString &address,
                          std::function<void(bool opened)> opened);
