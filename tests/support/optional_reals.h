#pragma once

// Optional reals in test tables: NaN stands for "absent".

#include <cmath>
#include <optional>

namespace {

const double none = std::nan("");

inline std::optional<double> given(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// Absent exactly when `expected` is NaN; otherwise equal up to rounding noise.
inline bool same(std::optional<double> actual, double expected)
{
    if (std::isnan(expected))
        return !actual;
    return actual && std::abs(*actual - expected) < 1e-9;
}

} // namespace
