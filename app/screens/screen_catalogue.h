/*
 * Gives callers one shared, read-only list of screen entries.
 */
#pragma once

#include "screens/screen_entry.h"

#include <QList>

namespace screen_catalogue {

const QList<ScreenEntry> &screens();

} // namespace screen_catalogue
