#pragma once

#include "urls/url_opener.h"

// Hands allowed addresses to the desktop's default handler.
class DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};
