#pragma once

#include <QString>

// The family code is set in: the bundled JetBrains Mono, so that code looks the same on every
// machine; the system's fixed-pitch family only if the bundled one cannot be loaded.
QString codeFontFamily();
