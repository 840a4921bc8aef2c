/*
 * Defines the logging category that the widget layers write to.
 */
#include "look/ui_log.h"

Q_LOGGING_CATEGORY(lcUi, "wexo.ui")
