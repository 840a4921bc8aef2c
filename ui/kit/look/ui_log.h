#pragma once

#include <QLoggingCategory>

// The diagnostic output of the widget layers and the program around them ("wexo.ui").
Q_DECLARE_LOGGING_CATEGORY(lcUi)
