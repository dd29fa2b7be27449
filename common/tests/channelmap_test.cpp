/*
 * Checks the channel map as a row of four-byte entries, where number n stands at index n - 1, both
 * when it is filled and when a received payload is read back.
 */
#include "common/channelmap.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Puts the entry together byte by byte, so the byte order is checked without the map's own reader.
// The top byte is made unsigned before the shift, as 0xFF << 24 does not fit an int.
std::int32_t entryAt(const QByteArray &bytes, int number)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.constData()) + (number - 1) * 4;
    return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

TEST(ChannelMap, PayloadIs7254LittleEndianEntries)
{
    ChannelMap map;
    EXPECT_TRUE(map.setChannel(1, 0));
    EXPECT_TRUE(map.setChannel(3, 1));
    EXPECT_TRUE(map.setChannel(7, ChannelMap::kNoChannel));
    EXPECT_TRUE(map.setChannel(7254, 253));
    const QByteArray bytes = map.toBytes();
    // 7254 × 4 bytes; the test stops here on another size, since the lines below index into the
    // payload.
    ASSERT_EQ(bytes.size(), 29016);
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("\x01\x00\x00\x00", 4));
    // Number 7 starts at byte 6 × 4 = 24, and kNoChannel is -1, all bits set.
    EXPECT_EQ(bytes.mid(24, 4), QByteArray("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(entryAt(bytes, 7254), 253);
    EXPECT_EQ(entryAt(bytes, 8), 0); // never set: channel 0
}

TEST(ChannelMap, OnlyNumbersAndChannelsItCanHold)
{
    ChannelMap map;
    EXPECT_FALSE(map.setChannel(0, 1));
    EXPECT_FALSE(map.setChannel(7255, 1));
    EXPECT_FALSE(map.setChannel(5, 254));
    EXPECT_FALSE(map.setChannel(5, -2));
    // The refused calls above left the entry at its initial 0; a number outside the map gives no
    // value instead.
    EXPECT_EQ(map.channelOf(5), 0);
    EXPECT_FALSE(map.channelOf(7255).has_value());
    EXPECT_FALSE(map.channelOf(0).has_value());
}

TEST(ChannelMap, ReceivedPayloadIsChecked)
{
    ChannelMap map;
    map.setChannel(2, 5);
    map.setChannel(4, ChannelMap::kNoChannel);
    const auto entries = ChannelMap::entriesFromBytes(map.toBytes());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 7254u);
    EXPECT_EQ((*entries)[1], 5);
    EXPECT_EQ((*entries)[3], -1);

    // A received payload may have another count of entries than 7254: 8191 pass and 8192 do not.
    // Five bytes are no whole number of entries.
    EXPECT_TRUE(ChannelMap::entriesFromBytes(QByteArray(8191 * 4, '\0')).has_value());
    EXPECT_FALSE(ChannelMap::entriesFromBytes(QByteArray(8192 * 4, '\0')).has_value());
    EXPECT_FALSE(ChannelMap::entriesFromBytes(QByteArray(5, '\0')).has_value());
    EXPECT_FALSE(ChannelMap::entriesFromBytes(QByteArray("\xFE\x00\x00\x00", 4)).has_value()); // 254
    EXPECT_FALSE(ChannelMap::entriesFromBytes(QByteArray("\xFE\xFF\xFF\xFF", 4)).has_value()); // -2
}

} // namespace
} // namespace qm
