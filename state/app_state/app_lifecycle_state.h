#pragma once

// Where the application stands in its life cycle; the program maps the window system's
// application state onto it (an active application is Resumed).
enum class AppLifecycleState {
    Resumed,
    Inactive,
    Hidden,
    Paused,
    Detached,
};
