/*
 * Checks how flow computers are spread over the scanner's channels. Each computer's ini settings
 * give a port key, computers with the same key share a channel, and the resulting map is read back
 * by number, as raw bytes and through manual starts. The fixture owns the channels and keeps a
 * handle on the output of each, so a test can tell which channel wrote a status line.
 * BuildChannelMap has to run before channel numbers mean anything, and a second build resets the
 * channels first.
 */
#include "scanner/channel/channels.h"

#include "scannerfixture.h"

#include <QtEndian>

namespace qm::scanner {
namespace {

using testing::RecordingOutput;
using testing::ScannerHome;

class ChannelMapTest : public ScannerHome {
protected:
    void SetUp() override
    {
        ScannerHome::SetUp();
        // The factory stores each output in the array as well as returning it, so the test and the
        // channel share one object and the test can read what the channel wrote.
        channels = std::make_unique<ScannerChannels>(environment, [this](int index) {
            outputs[static_cast<std::size_t>(index)] = std::make_shared<RecordingOutput>();
            return outputs[static_cast<std::size_t>(index)];
        });
    }
    void rebuild()
    {
        // Resetting drops the port keys of the last build. Without it the old keys would still
        // occupy channels and the new ones would not be numbered from 0.
        for (int i = 0; i < kScannerChannels; ++i)
            channels->channel(i).ResetChannel();
        channels->BuildChannelMap();
    }
    // Throws for a number outside the map's range, while -1 is a proper answer meaning "no
    // channel". Range checks therefore look at has_value() instead.
    int channelOf(qint64 number) const { return channels->computerMap().channelOf(number).value(); }

    std::array<std::shared_ptr<RecordingOutput>, kScannerChannels> outputs;
    std::unique_ptr<ScannerChannels> channels;
};

TEST_F(ChannelMapTest, PortKeysOfEachLinkKind)
{
    // In these rows a direct or phone link's key is its COM number, MOSCAD adds 128 (3 + 128 =
    // 131), and TCP adds the address to com (1 + 4 = 5). So computer 5 on TCP and computer 6 on
    // COM6 both get key 6.
    const struct {
        int number;
        int key;
    } rows[] = {
        {1, 3},    // COM3 DIRECT
        {2, 3},    // COM3 PHONE
        {3, 131},  // COM3 MOSCAD
        {4, 5},    // TCP, com 1, address 4
        {5, 6},    // TCP, com 1, address 5
        {6, 6},    // COM6 DIRECT
        {7, 0},    // com 0
        {8, 2},    // COM2 ADAPTER
        {10, 4},   // COM4 RADIOPAD
        {11, 1},   // no section: com 1
        {1005, 6}, // TCP, com 1, address 5 of node 1
    };
    for (const auto &row : rows)
        EXPECT_EQ(portKeyOf(ini(), row.number), row.key) << row.number;
}

TEST_F(ChannelMapTest, ComputersSharingAKeyShareAChannel)
{
    channels->BuildChannelMap();
    // Channels are handed out in the order new keys turn up: key 3 takes 0, 131 takes 1, 5 takes
    // 2, 6 takes 3. Key 0 takes none. Numbers the walk does not reach, such as 2001 with lastGr 1,
    // read as channel 0.
    const struct {
        qint64 number;
        int channel;
    } rows[] = {
        {1, 0},  {2, 0},  {3, 1},  {4, 2},    {5, 3},    {6, 3},    {7, -1},        {8, 4},
        {9, 4},  {10, 5}, {11, 6}, {254, 6},  {1001, 6}, {1005, 3}, {2001, 0},      {7254, 0},
        {8000, 0}, {12345678, 0}, {ComputerMap::kMaxNumber, 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(channelOf(row.number), row.channel) << row.number;
    EXPECT_FALSE(channels->computerMap().channelOf(0).has_value());
    EXPECT_FALSE(channels->computerMap().channelOf(ComputerMap::kMaxNumber + 1).has_value());
    EXPECT_EQ(channels->channel(1).portKey(), 131);
    // The keys in use fill channels 0 to 6, so channel 7 is the first one still without a key.
    EXPECT_EQ(channels->channel(7).portKey(), 0);
}

TEST_F(ChannelMapTest, TheMapForTheDispatcher)
{
    channels->BuildChannelMap();
    const QByteArray bytes = channels->computerMap().channelMap().toBytes();
    // 7254 entries of 4 bytes each.
    ASSERT_EQ(bytes.size(), 29016);
    const auto entry = [&](int number) {
        // Entries are 32-bit little-endian and start with computer 1, so computer 1005 is at byte
        // 4016.
        return qFromLittleEndian<std::int32_t>(bytes.constData() + (number - 1) * 4);
    };
    EXPECT_EQ(bytes.left(28), QByteArray::fromHex("00000000 00000000 01000000 02000000 03000000 03000000 ffffffff"));
    EXPECT_EQ(entry(1005), 3);
    EXPECT_EQ(entry(1254), 6);
    EXPECT_EQ(entry(2001), 0);
    EXPECT_EQ(entry(7254), 0);
}

TEST_F(ChannelMapTest, OptionsOfGroups)
{
    channels->BuildChannelMap();
    const GroupOptions &o = channels->options();
    EXPECT_EQ(o.lastGroup, 1);
    EXPECT_EQ(o.watch, 45000);
    EXPECT_TRUE(o.showConstants && o.showDump && o.onePageToDb && o.recent && o.skipRecentDaily);
    EXPECT_FALSE(o.log || o.staticWrite || o.alarm149);
    EXPECT_DOUBLE_EQ(o.deltaCO2, 0.002);
    EXPECT_DOUBLE_EQ(o.deltaN2, 0.001); // "15" is out of range
    EXPECT_DOUBLE_EQ(o.deltaGrav, 0.001);
}

TEST_F(ChannelMapTest, WithoutLastGrEveryNodeIsWalked)
{
    writeIni(QStringLiteral("[qor7254]\ncom=9\n"));
    channels->BuildChannelMap();
    EXPECT_EQ(channels->options().lastGroup, 7);
    // Computer 1 has no section and falls back to com 1, which takes channel 0. The com=9 of
    // computer 7254 is the second key.
    EXPECT_EQ(channelOf(1), 0);
    EXPECT_EQ(channelOf(7254), 1);
    EXPECT_EQ(channelOf(7253), 0);
}

TEST_F(ChannelMapTest, NodesLeftOutByAShorterWalkKeepTheirChannels)
{
    writeIni(QStringLiteral("[groups]\nlastGr=2\n[qor2001]\ncom=9\n"));
    channels->BuildChannelMap();
    EXPECT_EQ(channelOf(2001), 1);
    // The second walk stops after node 1. Keys 5 and 7 take channels 0 and 1, and key 1 of the
    // computers without a section takes channel 2.
    writeIni(QStringLiteral("[groups]\nlastGr=1\n[qor1]\ncom=5\n[qor2]\ncom=7\n"));
    rebuild();
    EXPECT_EQ(channelOf(1), 0);
    EXPECT_EQ(channelOf(2), 1);
    EXPECT_EQ(channelOf(3), 2);
    EXPECT_EQ(channelOf(1001), 2);
    // Not walked this time, so the entry from the first build stays, although channel 1 now
    // belongs to key 7.
    EXPECT_EQ(channelOf(2001), 1);
}

TEST_F(ChannelMapTest, MoreKeysThanChannels)
{
    QString text = QStringLiteral("[groups]\nlastGr=1\n");
    // Addresses 1 to 254 get keys 2 to 255, so address n lands on channel n - 1 and every channel
    // is taken.
    for (int address = 1; address <= 254; ++address)
        text += QStringLiteral("[qor%1]\ncom=%2\n").arg(address).arg(address + 1);
    writeIni(text);
    channels->BuildChannelMap();
    EXPECT_EQ(channelOf(1), 0);
    EXPECT_EQ(channelOf(254), 253);
    EXPECT_EQ(channelOf(1001), -1); // key 1, no channel left
    // A key that already has a channel gets the same one back even when all are taken. A new key
    // then gets -1, and so does key 0.
    EXPECT_EQ(channels->ClaimChannel(255), 253);
    EXPECT_EQ(channels->ClaimChannel(256), -1);
    EXPECT_EQ(channels->ClaimChannel(0), -1);
    EXPECT_EQ(channels->ClaimChannel(2), 0);
}

TEST_F(ChannelMapTest, ManualStartsFindTheirChannel)
{
    channels->BuildChannelMap();
    EXPECT_EQ(channels->ChannelForStart(1005), &channels->channel(3));
    EXPECT_EQ(channels->ChannelForStart(8000), &channels->channel(0));
    EXPECT_EQ(channels->ChannelForStart(7), nullptr);
    EXPECT_EQ(channels->ChannelForStart(0), nullptr);
    // Computer 7 has no channel and 0 is no computer, yet both are refused silently. A number
    // above kMaxNumber is reported, on channel 0's output.
    EXPECT_TRUE(outputs[0]->status().isEmpty());
    EXPECT_EQ(channels->ChannelForStart(ComputerMap::kMaxNumber + 1), nullptr);
    EXPECT_EQ(outputs[0]->status(),
              QStringList{QString::fromUtf8("Номер вычислителя 134217728 вне допустимого диапазона")});
}

TEST_F(ChannelMapTest, EveryChannelIsCompleteWithItsOwnOutput)
{
    // No map is built here: a channel has to be complete as soon as it is constructed.
    for (int i = 0; i < kScannerChannels; ++i) {
        CChannel &channel = channels->channel(i);
        EXPECT_EQ(channel.index(), i);
        EXPECT_TRUE(channel.IsFree());
        EXPECT_EQ(channel.GetArchiveSize(), 0);
        EXPECT_EQ(channel.GetDumpMode(), 0);
        ASSERT_NE(channel.GetArchiveBuffer(), nullptr);
    }
    channels->channel(200).PrintStatus(QStringLiteral("x"));
    EXPECT_EQ(outputs[200]->status(), QStringList{"x"});
    EXPECT_TRUE(outputs[0]->status().isEmpty());
}

} // namespace
} // namespace qm::scanner
