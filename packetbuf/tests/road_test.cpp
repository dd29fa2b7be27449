#include "packetbuf/tests/road.h"

#include <QMap>

namespace qm::packetbuf::test {
namespace {

bool allFinished(const std::vector<std::unique_ptr<callingin::CallingInDevice>> &devices)
{
    return std::all_of(devices.begin(), devices.end(), [](const auto &device) { return device->isFinished(); });
}

QMap<std::uint32_t, QList<NetRecordPacket>> bySerial(const QList<NetRecordPacket> &packets)
{
    QMap<std::uint32_t, QList<NetRecordPacket>> grouped;
    for (const NetRecordPacket &packet : packets)
        grouped[packet.serial].append(packet);
    return grouped;
}

using NetworkRoadTest = RoadTest;

TEST_F(NetworkRoadTest, TheRecordsOfThreeDevicesReachTheAdapterOneByOneInTheOrderSent)
{
    const Fleet fleet{70001, 3, 2, "drLuas"};
    startRoad();
    const auto devices = startDevices(fleet);
    ASSERT_TRUE(pumpUntil([&] { return allFinished(devices); }, 30s));
    for (const auto &device : devices) {
        EXPECT_EQ(device->stats().answered, fleet.messages);
        EXPECT_EQ(device->stats().lost + device->stats().badReplies, 0);
    }
    const QList<NetRecordPacket> expected = expectedPackets(fleet);
    ASSERT_TRUE(pumpUntil([&] { return stored().size() >= expected.size(); }, 30s));
    pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(bySerial(stored()), bySerial(expected));
}

} // namespace
} // namespace qm::packetbuf::test
