#pragma once

#include "icons/icon.h"
#include "rules/file_utils.h"

// The catalogue's picture of a file type.
Icon fileTypeIcon(file_utils::FileIcon icon);
