/*
 * Checks the conversions from double to integer types at the points where they must give nothing
 * instead of a number. The range is judged on the value after rounding or truncating, so near a
 * limit the two functions can differ for the same input.
 */
#include "platform/numbers/wholenumber.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(WholeNumber, ImplausibleValuesBecomeNothing)
{
    // NaN fails both range comparisons, and 1e30 is beyond even the 64-bit type.
    for (const double value : {kNaN, kInfinity, -kInfinity, 1e30, -1e30}) {
        EXPECT_FALSE(roundedTo<int>(value)) << value;
        EXPECT_FALSE(truncatedTo<std::int64_t>(value)) << value;
        EXPECT_FALSE(roundedTo<std::uint32_t>(value)) << value;
    }
}

TEST(WholeNumber, TheEdgesOfEachTypeHold)
{
    struct Case {
        double value;
        std::optional<std::int32_t> rounded;
        std::optional<std::int32_t> truncated;
    };
    // 2147483647.5 rounds to 2147483648, one too many, but truncates to the largest value;
    // -2147483648.6 does likewise at the lower end.
    const Case cases[] = {
        {2.5, 3, 2},
        {-2.5, -3, -2},
        {-0.4, 0, 0},
        {2147483647.0, 2147483647, 2147483647},
        {2147483647.4, 2147483647, 2147483647},
        {2147483647.5, std::nullopt, 2147483647},
        {2147483648.0, std::nullopt, std::nullopt},
        {-2147483648.0, -2147483648, -2147483648},
        {-2147483648.6, std::nullopt, -2147483648},
        {-2147483649.0, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(roundedTo<std::int32_t>(c.value), c.rounded) << c.value;
        EXPECT_EQ(truncatedTo<std::int32_t>(c.value), c.truncated) << c.value;
    }
    EXPECT_EQ(truncatedTo<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    // This is 2^63, one past the largest value. That largest value itself, turned into a double,
    // would round up to 2^63, so the upper limit has to be exclusive.
    EXPECT_FALSE(truncatedTo<std::int64_t>(9223372036854775808.0));
    EXPECT_EQ(truncatedTo<std::uint16_t>(65535.9), 65535);
    EXPECT_FALSE(truncatedTo<std::uint16_t>(65536.0));
    // -0.4 rounds to negative zero, which compares equal to 0 and so fits an unsigned type; -0.6
    // rounds to -1 and doesn't.
    EXPECT_EQ(roundedTo<std::uint16_t>(-0.4), 0);
    EXPECT_FALSE(roundedTo<std::uint16_t>(-0.6));
}

} // namespace
} // namespace qm
