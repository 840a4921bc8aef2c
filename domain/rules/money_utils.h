#pragma once

#include <QString>
#include <QtGlobal>

namespace money_utils {

// A signed amount of euro cents as the user reads it: "-1.234,56 €" in German, "-€1,234.56" in
// English.
QString formatEuroCents(qint64 cents, bool isGerman);

// The nearest whole number, halves away from zero (1000.5 gives 1001, -0.5 gives -1); clamped to
// 64 bits, 0 for NaN.
qint64 roundHalfAwayFromZero(double amount);

} // namespace money_utils
