#pragma once

// Needs wexo_ui linked: the feed lives beside the screens.

#include "look/kit_look_provider.h"
#include "state_bridge/state_look_feed.h"

class AppState;

namespace test_support {

// While it lives, the shared controls made afterwards follow the state's look, as in the program.
class FedKitLook
{
public:
    explicit FedKitLook(AppState &state)
        : _previous(KitLookProvider::install(&_provider))
    {
        feedKitLook(state, _provider);
    }
    ~FedKitLook() { KitLookProvider::install(_previous); }

    FedKitLook(const FedKitLook &) = delete;
    FedKitLook &operator=(const FedKitLook &) = delete;

    KitLookProvider &provider() { return _provider; }

private:
    KitLookProvider _provider;
    KitLookProvider *_previous;
};

} // namespace test_support
