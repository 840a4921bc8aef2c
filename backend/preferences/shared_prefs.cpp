#include "preferences/shared_prefs.h"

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
    // A fault in the program's start order, which a reference cannot answer as a value.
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
    // Replacing the store would leave references to the old one dangling: a fault, not a failure.
    if (slot())
        throw std::logic_error("the shared preferences store is already set");
    slot() = std::move(prefs);
}

} // namespace app_main
