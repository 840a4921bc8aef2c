#pragma once

// An AppState with only a device store (in a temporary folder): no backend, nobody signed in.
// For the parts of the state that live on the device alone; quick to make.

#include "app_state/app_state.h"
#include "preferences/preferences.h"

#include <QTemporaryDir>

namespace test_support {

class DeviceState
{
    // First member: the folder outlives the store kept in it.
    QTemporaryDir _dir;

public:
    // Values planted in the store before the state reads it.
    explicit DeviceState(const std::function<void(Preferences &)> &plant = {})
        : prefs(_dir.filePath(QStringLiteral("prefs.ini")))
    {
        if (plant)
            plant(prefs);
        AppStateOptions stateOptions;
        stateOptions.preferences = &prefs;
        state = std::make_unique<AppState>(stateOptions);
    }

    Preferences prefs;
    std::unique_ptr<AppState> state;
};

} // namespace test_support
