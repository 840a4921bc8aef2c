#pragma once

#include "screens/screen_catalogue.h"

// A screen drawn alike in the light and the dark look; its build is told which.
struct ScreenPicture
{
    QString name;
    QString location;
    std::function<QWidget *(AppState &, AppRouter &, bool dark)> build;
    QSize size = {};
};

namespace screen_looks {

// Every picture light, then every picture dark, named "<name>-light" and "<name>-dark".
QList<ScreenEntry> inBothLooks(const QList<ScreenPicture> &pictures);

} // namespace screen_looks
