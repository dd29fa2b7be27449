#include "platform/format/rounding.h"

#include <charconv>
#include <cstddef>

namespace qm::format {

namespace {

constexpr int kSignificant = 15;

// The magnitude's fifteen significant digits, as the nearest decimal of that
// length, and the power of ten of the first.
SignificantDigits fifteenDigits(double magnitude)
{
    char text[32]; // d.dddddddddddddde+ddd
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kSignificant - 1);
    SignificantDigits result;
    result.digits += text[0];
    result.digits.append(text + 2, kSignificant - 1);
    const char *exponent = text + kSignificant + 2; // after "e"
    if (*exponent == '+')
        ++exponent;
    std::from_chars(exponent, written.ptr, result.exponent);
    return result;
}

// Keeps the first `kept` digits, adding one to the last of them when the next is
// 5 or more; a carry out of the first digit puts a "1" in front, and then true.
bool roundTo(std::string &digits, std::size_t kept)
{
    const bool up = kept < digits.size() && digits[kept] >= '5';
    digits.resize(kept, '0');
    if (!up)
        return false;
    for (std::size_t i = kept; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

} // namespace

std::string fixedDigits(double magnitude, int decimals)
{
    SignificantDigits value = fifteenDigits(magnitude);
    // digits[0] stands for 10^exponent; keep those down to 10^-decimals.
    const int kept = value.exponent + 1 + decimals;
    if (kept < 0)
        value.digits.clear();
    else
        roundTo(value.digits, std::size_t(kept));
    if (value.digits.size() < std::size_t(decimals) + 1)
        value.digits.insert(0, std::size_t(decimals) + 1 - value.digits.size(), '0');
    return std::move(value.digits);
}

SignificantDigits significantDigits(double magnitude, int count)
{
    SignificantDigits value = fifteenDigits(magnitude);
    if (roundTo(value.digits, std::size_t(count))) {
        value.digits.pop_back();
        ++value.exponent;
    }
    return value;
}

} // namespace qm::format
