#pragma once

#include "look/kit_look.h"

class KitLookProvider;
class SettingsStore;

// The one place that reads the shared controls' look from the settings' appearance.
namespace state_look {

// The look of the settings' theme, primary colour, monochrome preset, language, text scale and
// font family.
KitLook lookOf(const SettingsStore &settings);

} // namespace state_look

// Sets the provider to the settings' look and keeps it there while both live. A provider follows
// one settings store: feeding it again ends the previous feed.
void feedKitLook(SettingsStore &settings, KitLookProvider &provider);
