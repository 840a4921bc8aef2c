#pragma once

#include "urls/url_opener.h"

#include <QString>

// Hands allowed addresses to the desktop's default handler.
class DesktopUrlOpener : public UrlOpener
{
public:
    // How long a handler may run before it counts as having opened the address: a browser it
    // starts may stay in its foreground until it is closed.
    static constexpr int handlerWaitMs = 4000;

    // `handler`: the program that opens an address (its first argument) and ends with 0 once it
    // did; empty: xdg-open found on the path.
    explicit DesktopUrlOpener(QString handler = {}, int waitMs = handlerWaitMs);

    bool open(const QUrl &url) override;
    // The desktop's own opener only says whether it started its handler, not whether that found
    // a browser (xdg-open without one, or as root, where browsers refuse to run): this runs the
    // handler itself and reads how it ended. Without a handler the desktop's opener answers.
    void openExternalThen(const QUrl &url, std::function<void(bool opened)> opened) override;

private:
    QString _handler;
    int _waitMs;
};
