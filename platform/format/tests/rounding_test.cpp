#include "platform/format/rounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace qm::format {
namespace {

// The fifteen significant digits and the exponent of the correctly rounded decimal
// (ties to even), as the C library writes them.
SignificantDigits correctlyRounded(double magnitude)
{
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14);
    SignificantDigits value;
    value.digits = std::string(1, text[0]) + std::string(text + 2, 14);
    const char *exponent = text + 17;
    if (*exponent == '+')
        ++exponent;
    std::from_chars(exponent, written.ptr, value.exponent);
    return value;
}

// Rounding by hand from the fifteen digits: keep those down to 10^-decimals and add
// one when the next digit is 5 or more.
std::string fixedByHand(double magnitude, int decimals)
{
    const SignificantDigits fifteen = correctlyRounded(magnitude);
    const int kept = fifteen.exponent + 1 + decimals;
    std::string digits = kept < 0 ? std::string() : fifteen.digits.substr(0, std::size_t(kept));
    digits.resize(std::size_t(std::max(kept, 0)), '0');
    if (kept >= 0 && std::size_t(kept) < fifteen.digits.size() && fifteen.digits[std::size_t(kept)] >= '5') {
        std::size_t at = digits.size();
        while (at > 0 && digits[at - 1] == '9')
            digits[--at] = '0';
        if (at == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[at - 1];
    }
    if (digits.size() < std::size_t(decimals) + 1)
        digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    return digits;
}

// Every rounding starts from these digits: whatever way they are found, they must be
// the decimal of fifteen digits nearest to the double, for the values the complex
// writes (device floats, volumes, totals) and at the edges (powers of ten, ties).
TEST(Rounding, FifteenSignificantDigitsAreTheNearestDecimal)
{
    std::vector<double> values = {1e-300, 1e-9, 0.1, 0.5, 1, 9.5, 17.25, 2.0005, 99999.95, 1e15, 1e21, 1e22, 1e23,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
    // Ties at the fifteenth digit: integers of sixteen digits that end in 5.
    for (double tie = 1000000000000005.0; tie < 1000000000000100.0; tie += 10)
        values.push_back(tie);
    for (int power = -12; power <= 22; ++power) {
        const double ten = std::pow(10.0, power);
        values.push_back(std::nextafter(ten, 0.0));
        values.push_back(ten);
        values.push_back(std::nextafter(ten, 1e300));
    }
    std::mt19937_64 random(20240301);
    std::uniform_real_distribution<double> logMagnitude(-10, 23);
    std::uniform_int_distribution<std::uint32_t> floatBits(0x30000000u, 0x5F000000u);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(std::pow(10.0, logMagnitude(random)));
        values.push_back(double(std::bit_cast<float>(floatBits(random))));
        values.push_back(double(random() % 100000000) / 1000.0);
    }
    for (const double value : values) {
        const SignificantDigits expected = correctlyRounded(value);
        const SignificantDigits digits = significantDigits(value, 15);
        ASSERT_EQ(digits.digits, expected.digits) << value;
        ASSERT_EQ(digits.exponent, expected.exponent) << value;
    }
}

TEST(Rounding, FixedDigitsRoundTheFifteenDigitsByHand)
{
    std::vector<double> values = {0.0004, 0.0005, 0.00049999, 0.04, 0.5, 0.95, 9.5, 9.96, 17.25, 2.0005, 99.995,
                                  99999.95, 999999999999999.0, 123456789012345.6, 1e15, 1e21};
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> logMagnitude(-7, 16);
    for (int i = 0; i < 100000; ++i) {
        values.push_back(std::pow(10.0, logMagnitude(random)));
        values.push_back(double(random() % 100000000) / 1000.0);
        values.push_back(double(random() % 2000000) / 20000.0); // ties at the fifth decimal and before
    }
    for (const double value : values) {
        for (int decimals = 0; decimals <= 7; ++decimals)
            ASSERT_EQ(fixedDigits(value, decimals), fixedByHand(value, decimals)) << value << " to " << decimals;
    }
}

} // namespace
} // namespace qm::format
