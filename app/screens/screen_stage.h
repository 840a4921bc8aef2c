#pragma once

#include "screens/screen_entry.h"

#include <QSize>
#include <QString>

#include <memory>

class MainWindow;

// One registered screen shown in the program's window over its fixture, in one language, as
// wexo-screens pictures it: its own state and router, the look fed from that state, and the
// window shown and settled. The screen lives as long as the stage.
class ScreenStage
{
public:
    struct Options
    {
        // The UI scale when above 0.
        double uiScale = 0;
        // The window's size instead of the screen's own, when valid and not empty.
        QSize windowSize = {};
    };

    ScreenStage(const ScreenEntry &screen, const QString &language, Options options);
    ~ScreenStage();

    MainWindow &window() const;

private:
    struct Owned;
    std::unique_ptr<Owned> _owned;
};
