#pragma once

#include <QUrl>

#include <functional>

// Opens outside addresses (authorisation pages, links in texts, stored files). Only http, https
// and mailto addresses are opened: a link taken from stored text must not start a local program
// or open a local file. A failure to open is ignored by every caller but the ones that must say
// where a page went (openExternalThen).
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // False when the address is refused or could not be handed on.
    virtual bool open(const QUrl &url) = 0;
    // Opens the address in the external application (the browser, the mail program) rather
    // than however the platform would; on the desktop both are the same handler.
    virtual bool openExternal(const QUrl &url) { return open(url); }
    // The same, telling `opened` once it is known whether the address opened: true, false, or
    // (a handler still busy after a while) true. Here at once, with what openExternal answers.
    virtual void openExternalThen(const QUrl &url, std::function<void(bool opened)> opened)
    {
        opened(openExternal(url));
    }

    static bool isAllowed(const QUrl &url);
};
