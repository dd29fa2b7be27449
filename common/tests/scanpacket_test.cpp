// The packets of the data road: key words, the packet buffer's form, network headers.
#include "common/messages.h"
#include "common/netrecord.h"
#include "common/scanpacket.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(PacketKey, PacksLetterRunAndNumber)
{
    // The packed word has the number in its upper 16 bits, the run in the byte below and the
    // letter in the lowest byte: 1017 is 0x03F9, 2 is 0x02 and 'd' is 0x64.
    const PacketKey key{'d', 2, 1017};
    EXPECT_EQ(key.pack(), 0x03F90264u);
    EXPECT_EQ(PacketKey::unpack(0x03F90264u), key);
    // 1017 * 10 + 2: the run becomes the last decimal digit.
    EXPECT_EQ(key.pipeKey(), 10172);
    EXPECT_EQ(PacketKey::unpack(0xFFFFFF7Au), (PacketKey{'z', 255, 65535}));
}

TEST(BufferedScanPacket, CarriesTheKeyBeforeTheRecords)
{
    const QByteArray records(10 * 24, '\x11');
    const std::optional<QByteArray> data = BufferedScanPacket::encode({'d', 2, 1017}, records);
    ASSERT_TRUE(data);
    // Four bytes of key word and ten records of 24 bytes.
    EXPECT_EQ(data->size(), 244);
    // The key word lies least significant byte first, so 0x03F9 appears as F9 03.
    EXPECT_EQ(data->left(4), QByteArray("d\x02\xF9\x03", 4));

    const std::optional<ScanPacket> back = BufferedScanPacket::decode(7, SCAN_PACKET_TAG, *data);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (ScanPacket{7, {'d', 2, 1017}, records}));
}

TEST(BufferedScanPacket, RefusesWhatARingRecordCannotHoldAndForeignMessages)
{
    // 265 bytes of records are the most that is taken, 269 with the key word before them.
    EXPECT_TRUE(BufferedScanPacket::encode({'d', 1, 5}, QByteArray(265, 'x')));
    EXPECT_FALSE(BufferedScanPacket::encode({'d', 1, 5}, QByteArray(266, 'x')));
    EXPECT_FALSE(BufferedScanPacket::decode(0, NET_PACKET_TAG, QByteArray(8, 'x')));
    // Three bytes are too few for the key word alone.
    EXPECT_FALSE(BufferedScanPacket::decode(0, SCAN_PACKET_TAG, QByteArray(3, 'x')));
}

TEST(NetRecord, HeaderAndTag)
{
    // The literal is split because 'd' is itself a hex digit: joined, "\x2Dd" would be read as one
    // escape.
    const auto header = NetRecordHeader::parse(QByteArray("\x02\x07\x1B\x2D"
                                                          "d\x01",
                                                          6));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->run, 2);
    EXPECT_EQ(header->model, 7);
    EXPECT_EQ(header->board, 27);
    EXPECT_EQ(header->firmware, 45);
    EXPECT_EQ(header->letter, 'd');
    EXPECT_FALSE(NetRecordHeader::parse(QByteArray(4, 'x')));

    EXPECT_TRUE(isNetRecordPacket(NET_PACKET_TAG));
    EXPECT_TRUE(isNetRecordPacket(0x7F565452)) << "any fourth byte";
    EXPECT_FALSE(isNetRecordPacket(0x00565453));
    EXPECT_FALSE(isNetRecordPacket(0));
}

} // namespace
} // namespace qm
