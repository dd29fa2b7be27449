/*
 * Checks the reading of device type texts and the arithmetic of computer numbers.
 */
#include "common/device.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(DeviceType, TypeTextsCompareWithoutCase)
{
    EXPECT_EQ(deviceTypeFromText("QUINDLE"), DeviceType::Quindle);
    EXPECT_EQ(deviceTypeFromText("pelmark"), DeviceType::Pelmark);
    // Blanks around the text are ignored too.
    EXPECT_EQ(deviceTypeFromText(" delvane "), DeviceType::Delvane);
    EXPECT_EQ(deviceTypeFromText("mirelda2"), DeviceType::Unknown);
    EXPECT_EQ(deviceTypeText(DeviceType::Pelmark), "Pelmark");
}

TEST(DeviceType, NumbersAndPipeKeys)
{
    // 1 × 1000 + 5; the other way, 7254 splits into 7 and 254. A pipe key is 1005 × 10 + 2.
    EXPECT_EQ(computerNumber(1, 5), 1005);
    EXPECT_EQ(nodeOf(7254), 7);
    EXPECT_EQ(addressOf(7254), 254);
    EXPECT_EQ(pipeKey(1005, 2), 10052);
}

} // namespace
} // namespace qm
