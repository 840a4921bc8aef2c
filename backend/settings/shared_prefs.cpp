/*
 * Holds the shared Preferences store in a function-local static, created on first use.
 * setSharedPrefs must run before sharedPrefs, which throws otherwise; sharedPrefsOrNull gives null
 * instead.
 */
#include "settings/shared_prefs.h"

#include <stdexcept>

namespace app_main {

namespace {
std::unique_ptr<Preferences> &slot()
{
    static std::unique_ptr<Preferences> prefs;
    return prefs;
}
} // namespace

Preferences &sharedPrefs()
{
    if (!slot())
        throw std::logic_error("the shared preferences store is not open yet");
    return *slot();
}

Preferences *sharedPrefsOrNull()
{
    return slot().get();
}

void setSharedPrefs(std::unique_ptr<Preferences> prefs)
{
    if (slot())
        throw std::logic_error("the shared preferences store is already set");
    slot() = std::move(prefs);
}

} // namespace app_main
