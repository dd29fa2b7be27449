/*
 * Checks how a device message is cut into its records and how a record travels on as a packet
 * behind a five-byte header. The helpers build the input: record seals one record with its CRC,
 * spoiled breaks it, and message wraps records in a frame from kDevice. Offsets count from the
 * start of the whole message, so the first record stands at 32.
 */
#include "common/netrecord.h"

#include "common/crc16.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

constexpr DevicePacket::Header kDevice{45, 26, 2, 70001, 7};

// A sealed record of this type and length; `fill` tells records apart.
QByteArray record(std::uint8_t type, int length, char fill = '\x33')
{
    // The length includes the CRC, so two bytes are left for AppendCrc16 to add.
    QByteArray bytes(length - 2, fill);
    bytes[0] = char(type);
    AppendCrc16(bytes);
    return bytes;
}

QByteArray spoiled(QByteArray bytes)
{
    // Byte 3 is neither the type nor part of the CRC, so the record still tells its kind and only
    // the check fails.
    bytes[3] = char(bytes[3] ^ 0x10);
    return bytes;
}

QByteArray message(const QByteArray &records)
{
    // Dereferenced unchecked: the records passed in must be ones that buildMessage accepts.
    return *DevicePacket::buildMessage(kDevice, records);
}

QList<int> offsetsOf(const QList<DeviceRecord> &records)
{
    QList<int> offsets;
    for (const DeviceRecord &r : records)
        offsets.append(r.offset);
    return offsets;
}

TEST(SplitDeviceRecords, FindsARecordOfEveryKindWithItsLetter)
{
    QByteArray records;
    QList<QByteArray> expected;
    for (const DeviceRecordKind &kind : kDeviceRecordKinds) {
        // The fill follows from the type, so records that came back in the wrong order would
        // differ in content.
        expected.append(record(kind.type, kind.length, char(kind.type * 3)));
        records += expected.last();
    }
    const QList<DeviceRecord> found = SplitDeviceRecords(message(records));
    // Must hold before the loop, which uses the same index for the found records, the expected
    // ones and the table of kinds.
    ASSERT_EQ(found.size(), qsizetype(kDeviceRecordKinds.size()));
    int at = DevicePacket::kPayloadAt;
    for (qsizetype i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].letter, kDeviceRecordKinds[std::size_t(i)].letter) << i;
        EXPECT_EQ(found[i].bytes, expected[i]) << i;
        EXPECT_EQ(found[i].offset, at) << i;
        at += int(expected[i].size());
    }
}

TEST(SplitDeviceRecords, WalksPastBadRecordsAndStopsAtAnUnknownType)
{
    const QByteArray hourly = record(2, 76);
    const QByteArray alarm = record(16, 16);
    // Hourly records are 76 bytes long, so they start at 32, 108 and 184. In the first case the
    // spoiled one at 108 is counted and stepped over to the alarm at 184. Type 9 has no known
    // length to step by, so the alarm after it is not reached and nothing counts as skipped. In
    // the fourth case 61 bytes are left for a record of 76, which counts as one skipped.
    const struct {
        const char *name;
        QByteArray records;
        QList<int> offsets;
        int skipped;
    } cases[] = {
        {"a bad CRC is skipped by its table length", hourly + spoiled(hourly) + alarm, {32, 184}, 1},
        {"types 2, 2, 9: the walk ends at 9", hourly + hourly + record(9, 16) + alarm, {32, 108}, 0},
        {"a daily record that checks on its first 76 bytes", record(1, 76) + alarm, {32, 108}, 0},
        {"a record that runs into the frame CRC", hourly + QByteArray(1, '\x02') + QByteArray(60, '\0'), {32}, 1},
        {"no records", {}, {}, 0},
    };
    for (const auto &c : cases) {
        // Starting from -1 shows that the count is written even when it is 0.
        int skipped = -1;
        const QList<DeviceRecord> found = SplitDeviceRecords(message(c.records), &skipped);
        EXPECT_EQ(offsetsOf(found), c.offsets) << c.name;
        EXPECT_EQ(skipped, c.skipped) << c.name;
    }
    // The same short daily record once more, for its letter and size, which the offsets alone do
    // not show.
    const QList<DeviceRecord> shortDaily = SplitDeviceRecords(message(record(1, 76) + alarm));
    ASSERT_EQ(shortDaily.size(), 2);
    EXPECT_EQ(shortDaily[0].letter, 'd');
    EXPECT_EQ(shortDaily[0].bytes.size(), 76);
}

TEST(SplitDeviceRecords, AMessageWhoseLengthFieldDisagreesGivesNothing)
{
    QByteArray longer = message(record(16, 16));
    // One byte more than the length field says, and below a message cut off at 20 bytes, before
    // the records begin; neither yields a record.
    longer.append('\0');
    EXPECT_TRUE(SplitDeviceRecords(longer).isEmpty());
    EXPECT_TRUE(SplitDeviceRecords(longer.left(20)).isEmpty());
}

TEST(NetRecordPacket, CarriesTheRunModelBoardFirmwareAndLetterBeforeTheRecord)
{
    const QByteArray hourly = record(6, 76);
    const QList<NetRecordPacket> packets = NetRecordPacket::ofMessage(message(hourly));
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(packets[0].serial, 70001u);
    // The expected header is run 3, then 7, 26 and 45 from kDevice, then the letter r, which is
    // hex 72.
    EXPECT_EQ(packets[0].data(), QByteArray::fromHex("03071a2d72") + hourly);
    // The serial number is not in the data, so parse has to be given it separately.
    EXPECT_EQ(NetRecordPacket::parse(70001, packets[0].data()), packets[0]);
}

TEST(NetRecordPacket, ParseRefusesWhatIsNotOneSoundRecordOfItsLetter)
{
    const QByteArray head = NetRecordHeader{1, 7, 26, 45, 'r'}.bytes();
    const QByteArray hourly = record(2, 76);
    // These two must parse, so that each refusal below comes from the one thing changed in its
    // case.
    EXPECT_TRUE(NetRecordPacket::parse(1, head + hourly));
    // The short daily record of 76 bytes is accepted here as well.
    EXPECT_TRUE(NetRecordPacket::parse(1, NetRecordHeader{1, 7, 26, 45, 'd'}.bytes() + record(1, 76)));
    const struct {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"header only", head},
        {"letter of another kind", NetRecordHeader{1, 7, 26, 45, 'a'}.bytes() + hourly},
        {"bad CRC", head + spoiled(hourly)},
        {"cut short", head + hourly.left(50)},
        {"unknown type", head + record(9, 76)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(NetRecordPacket::parse(1, c.data)) << c.name;
}

} // namespace
} // namespace qm
