/*
 * Formats cent amounts as euro text using integers only, so no digit is lost to floating point,
 * and rounds doubles to 64-bit whole numbers without an out-of-range cast.
 */
#include "rules/money_utils.h"

#include <cmath>
#include <limits>

namespace money_utils {

QString formatEuroCents(qint64 cents, bool isGerman)
{
    const bool negative = cents < 0;
    // Unsigned so that the most negative amount has a magnitude too.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const QString euroDigits = QString::number(magnitude / 100);
    const QString centDigits = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));

    const QChar separator = isGerman ? QLatin1Char('.') : QLatin1Char(',');
    QString grouped;
    for (qsizetype i = 0; i < euroDigits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: "1234" splits before
        // the 2, while "123" gets none because i is 0.
        if (i > 0 && (euroDigits.size() - i) % 3 == 0)
            grouped.append(separator);
        grouped.append(euroDigits.at(i));
    }

    // Kept apart from the digits because -5 cents has 0 whole euros, which could not carry the
    // minus.
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (isGerman)
        return sign + grouped + QLatin1Char(',') + centDigits + QStringLiteral(" €");
    return sign + QStringLiteral("€") + grouped + QLatin1Char('.') + centDigits;
}

qint64 roundHalfAwayFromZero(double amount)
{
    // Two to the 63rd: the first double that no longer fits.
    constexpr double limit = 9223372036854775808.0;
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(amount))
        return 0;
    const double rounded = std::round(amount);
    if (rounded >= limit)
        return std::numeric_limits<qint64>::max();
    // Strict, unlike the upper test: minus two to the 63rd is itself a valid qint64.
    if (rounded < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

} // namespace money_utils
