#pragma once

#include "look/kit_look.h"

class AppState;
class KitLookProvider;

// The one place that reads the shared controls' look from the state's appearance.
namespace state_look {

// The look of the state's theme, primary colour, monochrome preset, language, text scale and
// font family.
KitLook lookOf(const AppState &state);

} // namespace state_look

// Sets the provider to the state's look and keeps it there while both live. A provider follows one
// state: feeding it again ends the previous feed.
void feedKitLook(AppState &state, KitLookProvider &provider);
