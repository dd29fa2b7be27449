/*
 * Checks how many decimals DecimalsByMagnitude gives a value, from negative numbers up to 1e300
 * and NaN.
 */
#include "platform/format/decimals.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm::format {
namespace {

TEST(RegionalDecimals, EachStepOfTheTableFromItsLowerBoundOn)
{
    // Steps are pinned from both sides where they change: 999.5 still has 3 decimals, 1000 has 2.
    // Zero and negative values get 1.
    const struct {
        double value;
        int decimals;
    } cases[] = {
        {-1e9, 1},       {-0.5, 1},      {0, 1},
        {0.00000009, 1}, {0.0000001, 9}, {0.0000099, 9},
        {0.00001, 8},    {0.0001, 7},    {0.001, 6},
        {0.01, 5},       {0.1, 4},       {9.99, 4},
        {10, 3},         {999.5, 3},     {1000, 2},
        {99999.9, 2},    {100000, 1},    {9999999, 1},
        {10000000, 0},   {1e300, 0},     {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecimalsByMagnitude(c.value), c.decimals) << c.value;
}

} // namespace
} // namespace qm::format
