#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

// Device values arrive as floats, and one read from a broken record or a damaged
// table may be NaN, an infinity or far beyond any counter: turning such a value
// into an integer type is undefined. Every such conversion goes through these,
// and the place that calls them says what an implausible value becomes.
namespace qm {

// Whether `value` lies within the range of `Int`; false for NaN.
template <std::integral Int> constexpr bool fitsIn(double value)
{
    constexpr double lowest = double(std::numeric_limits<Int>::min());
    // One past the largest value: a power of two, exact as a double.
    constexpr double beyond = 2.0 * double(std::numeric_limits<Int>::max() / 2 + 1);
    return value >= lowest && value < beyond;
}

// The nearest whole number, a half away from zero; nothing when the value is not
// a number, infinite, or beyond `Int`.
template <std::integral Int> std::optional<Int> roundedTo(double value)
{
    const double rounded = std::round(value);
    if (!fitsIn<Int>(rounded))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

// The whole part, toward zero; nothing when the value is not a number, infinite,
// or beyond `Int`.
template <std::integral Int> std::optional<Int> truncatedTo(double value)
{
    const double whole = std::trunc(value);
    if (!fitsIn<Int>(whole))
        return std::nullopt;
    return static_cast<Int>(whole);
}

} // namespace qm
