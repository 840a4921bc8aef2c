/*
 * Defines the logging categories once for the whole program.
 */
#include "base/log_categories.h"

Q_LOGGING_CATEGORY(lcBackend, "wexo.backend")
Q_LOGGING_CATEGORY(lcSync, "wexo.sync")
Q_LOGGING_CATEGORY(lcFiles, "wexo.files")
