#pragma once

#include "screens/screen_entry.h"

#include <QList>

// The settings window's workspaces, projects, design and glow sections on a plain page, and the
// dialogs of the workspaces and projects sections over them.
namespace settings_sections_gallery {

QList<ScreenEntry> pages();

} // namespace settings_sections_gallery
