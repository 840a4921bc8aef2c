#pragma once

#include <QString>
#include <QtGlobal>

namespace money_utils {

// A signed amount of euro cents as the user reads it: "-1.234,56 €" in German, "-€1,234.56" in
// English.
QString formatEuroCents(qint64 cents, bool isGerman);

} // namespace money_utils
