#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class AppRouter;
class AppState;
class QWidget;

// The screens that wexo-screens renders, each with fixture data and no backend. A screen names
// the location it shows and whether it is dark; its page is built over a fresh state and router.
struct ScreenEntry
{
    QString name;
    QString location;
    bool dark = false;
    std::function<QWidget *(AppState &, AppRouter &)> build;
    // The window's size when not the program's default; smaller than the program allows, too.
    QSize size = {};
};
