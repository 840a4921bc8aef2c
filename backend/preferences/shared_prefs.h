#pragma once

#include "preferences/preferences.h"

#include <memory>

// The one preferences store of the process. The program entry opens it once, before the backend
// client starts, and hands it over here; reading it before that, or setting it twice, is a
// programming error and throws std::logic_error. (The namespace stands for the program entry,
// which cannot be called "main" beside the function of that name.)
namespace app_main {

Preferences &sharedPrefs();
// The store, or nullptr while it is not set yet.
Preferences *sharedPrefsOrNull();
void setSharedPrefs(std::unique_ptr<Preferences> prefs);

} // namespace app_main
