/*
 * Checks the CRC on known values, then on whole frames that are sealed, verified and damaged.
 */
#include "common/crc16.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Taking ints lets the callers write 0xAA in braces, which would be a narrowing error for a signed
// char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

TEST(Crc16, CheckValueOfTheModbusParameters)
{
    EXPECT_EQ(CalcCrc16(QByteArray("123456789")), 0x4B37);
    // With no input the start value 0xFFFF comes out unchanged.
    EXPECT_EQ(CalcCrc16(QByteArray()), 0xFFFF);
}

TEST(Crc16, RequestFramesCarryTheirCrcLowByteFirst)
{
    // Identification request to address 5, and a daily request to address 1, run 1,
    // for 2024-03-01 .. 2024-03-02; CRCs worked out independently of this code.
    struct Case {
        QByteArray body;
        QByteArray crc;
    };
    const Case cases[] = {
        {bytes({0xAA, 0x05, 0x06, 0x01}), bytes({0xF3, 0x9D})},
        {bytes({0xAA, 0x01, 0x0E, 0x14, 0x01, 0x00, 0x03, 0x01, 0x18, 0x03, 0x02, 0x18}), bytes({0x6E, 0x27})},
    };
    for (const Case &c : cases) {
        QByteArray frame = c.body;
        AppendCrc16(frame);
        EXPECT_EQ(frame.right(2), c.crc);
        EXPECT_TRUE(HasValidCrc16(frame));
        // With the CRC appended low byte first, running over the whole frame comes out at 0.
        EXPECT_EQ(CalcCrc16(frame), 0);
        // A single flipped bit in the address must be enough to fail the check.
        frame[1] = static_cast<char>(frame[1] ^ 0x01);
        EXPECT_FALSE(HasValidCrc16(frame));
    }
    // One byte is too short to hold a CRC.
    EXPECT_FALSE(HasValidCrc16(bytes({0x01})));
}

} // namespace
} // namespace qm
