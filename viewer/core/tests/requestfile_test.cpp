// The request record byte for byte, against a fixture written by hand from the
// record's offsets.
#include "viewer/core/requestfile.h"

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// Slots 0, 2, 4; the 16 bytes of the other program; the four floats with 8 bytes
// between the third and the fourth; 29 bytes of the other program; slots 75 .. 91.
const QByteArray kFixture = QByteArray::fromHex("1500 0000 D530"
                                                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                                "0000803F 00000040 0000003F"
                                                "BBBBBBBBBBBBBBBB"
                                                "0000C842"
                                                "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"
                                                "0180 0200 0300 0400 0500 0600 0700 0800 0910");

// The fixture counts 6 + 16 + 12 + 8 + 4 + 29 + 18 = 93 bytes, so its blocks start at 0, 6, 22,
// 34, 42, 46 and 75. The AA, BB and CC filler turns a read at a wrong offset into a wrong value
// instead of a zero that could pass.
TEST(ViewerRequestFile, TheRecordReadsEveryFieldAtItsOffset)
{
    ASSERT_EQ(kFixture.size(), TPollRequestRecord::kSize);
    const TPollRequestRecord record = TPollRequestRecord::fromBytes(kFixture);
    // Slots are 16-bit and little-endian: the bytes D5 30 at offset 4 read as 0x30D5. The bytes 01
    // 80 at 75 must read as 0x8001, so a set high bit may not turn the value negative.
    const std::pair<RequestSlot, int> expected[] = {
        {RequestSlot::Ident, 0x0015},     {RequestSlot::Instant, 0},       {RequestSlot::Static, 0x30D5},
        {RequestSlot::System, 0x8001},    {RequestSlot::GasWrite, 2},      {RequestSlot::Daily, 3},
        {RequestSlot::Operative, 4},      {RequestSlot::Alarms, 5},        {RequestSlot::Interventions, 6},
        {RequestSlot::Hourly, 7},         {RequestSlot::Cycle, 8},         {RequestSlot::DailyAlarms, 0x1009},
    };
    for (const auto &[slot, value] : expected) {
        SCOPED_TRACE(int(slot));
        EXPECT_EQ(record.slot(slot), value);
    }
    EXPECT_EQ(record.value(RequestValue::Density), 1.0f);
    EXPECT_EQ(record.value(RequestValue::CO2), 2.0f);
    EXPECT_EQ(record.value(RequestValue::N2), 0.5f);
    EXPECT_EQ(record.value(RequestValue::AtmPressure), 100.0f);
}

TEST(ViewerRequestFile, WritesChangeTheirFieldAndKeepEveryOtherByte)
{
    TPollRequestRecord record = TPollRequestRecord::fromBytes(kFixture);
    record.setSlot(RequestSlot::Instant, 213);
    record.setSlot(RequestSlot::DailyAlarms, 0);
    record.setValue(RequestValue::AtmPressure, 2.0f);
    QByteArray expected = kFixture;
    // 213 is 0xD5 and goes low byte first at offset 2, the slot after Ident. DailyAlarms is the
    // last slot, at 91, and 2.0f is 0x40000000, hence 00 00 00 40 at 42. Each replacement has the
    // length of what it replaces, so the offsets stay valid.
    expected.replace(2, 2, QByteArray::fromHex("D500"));
    expected.replace(91, 2, QByteArray::fromHex("0000"));
    expected.replace(42, 4, QByteArray::fromHex("00000040"));
    EXPECT_EQ(record.bytes().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(TPollRequestRecord::fromBytes(QByteArray("\x01", 1)).bytes(), QByteArray("\x01", 1) + QByteArray(92, '\0'))
        << "a short record is filled with zeros";
}

} // namespace
} // namespace qm::viewer
