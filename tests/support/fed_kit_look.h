#pragma once

// Needs wexo_ui linked: the feed lives beside the screens.

#include "look/kit_look_provider.h"
#include "state_bridge/state_look_feed.h"

class SettingsStore;

namespace test_support {

// While it lives, the shared controls made afterwards follow the state's look, as in the program.
class FedKitLook
{
public:
    explicit FedKitLook(SettingsStore &settings)
        : _previous(KitLookProvider::install(&_provider))
    {
        feedKitLook(settings, _provider);
    }
    // From a whole state: its settings.
    template<typename State>
    explicit FedKitLook(State &state)
        : FedKitLook(state.settings())
    {}
    ~FedKitLook() { KitLookProvider::install(_previous); }

    FedKitLook(const FedKitLook &) = delete;
    FedKitLook &operator=(const FedKitLook &) = delete;

    KitLookProvider &provider() { return _provider; }

private:
    KitLookProvider _provider;
    KitLookProvider *_previous;
};

} // namespace test_support
