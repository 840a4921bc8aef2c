#pragma once

#include "screens/screen_entry.h"

// The account windows over a plain page: both account forms empty and filled (with a setup
// hint and a failed test), the Google calendar picker loading and listed, and the two
// connection return screens at work and after a failure.
namespace account_forms_gallery {

QList<ScreenEntry> pages();

} // namespace account_forms_gallery
