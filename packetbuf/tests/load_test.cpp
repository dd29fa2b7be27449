// The network road under load: many devices at once, the packet buffer killed
// in the middle and started again by the network server. The fleet's size comes
// from QUELMAR_LOAD_DEVICES and QUELMAR_LOAD_MESSAGES (200 × 5 by default;
// scripts/load runs 200 × 50).
#include "packetbuf/tests/road.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <csignal>
#include <cstdio>

namespace qm::packetbuf::test {
namespace {

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

struct Totals {
    int sent = 0;
    int acknowledged = 0;
    int resent = 0;
    int lost = 0;
    int badReplies = 0;
};

Totals totalsOf(const std::vector<std::unique_ptr<callingin::CallingInDevice>> &devices)
{
    Totals totals;
    for (const auto &device : devices) {
        const callingin::DeviceStats &stats = device->stats();
        totals.sent += stats.sent;
        totals.acknowledged += stats.answered;
        totals.resent += stats.resent;
        totals.lost += stats.lost;
        totals.badReplies += stats.badReplies;
    }
    return totals;
}

bool allFinished(const std::vector<std::unique_ptr<callingin::CallingInDevice>> &devices)
{
    return std::all_of(devices.begin(), devices.end(), [](const auto &device) { return device->isFinished(); });
}

// A packet as the adapter keys it here: the serial and the bytes.
QByteArray keyOf(const NetRecordPacket &packet)
{
    return QByteArray::number(packet.serial) + ':' + packet.data();
}

using NetworkRoadLoadTest = RoadTest;

TEST_F(NetworkRoadLoadTest, EveryRecordIsStoredOnceThoughThePacketBufferIsKilledInTheMiddle)
{
    const Fleet fleet{10001, fromEnvironment("QUELMAR_LOAD_DEVICES", 200), fromEnvironment("QUELMAR_LOAD_MESSAGES", 5),
                      "rLua"};
    const int messages = fleet.devices * fleet.messages;
    // What a 2-core machine does with room to spare: 20 ms a message.
    const auto timeBound = std::chrono::milliseconds(30000 + 20 * messages);
    startRoad();
    const pid_t firstBuffer = bufferProcess();
    ASSERT_NE(firstBuffer, 0);

    QElapsedTimer elapsed;
    elapsed.start();
    const auto devices = startDevices(fleet);
    int acknowledgedAtKill = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            const int acknowledged = totalsOf(devices).acknowledged;
            if (acknowledgedAtKill == 0 && acknowledged >= messages / 2) {
                acknowledgedAtKill = acknowledged;
                ::kill(firstBuffer, SIGKILL);
            }
            return allFinished(devices);
        },
        timeBound));
    const Totals totals = totalsOf(devices);

    const QList<NetRecordPacket> expected = expectedPackets(fleet);
    QSet<QByteArray> wanted;
    for (const NetRecordPacket &packet : expected)
        wanted.insert(keyOf(packet));
    // The adapter's record is read now and then: reading it takes time from the devices.
    bool complete = false;
    QElapsedTimer looked;
    pumpUntil(
        [&] {
            if (!complete && (!looked.isValid() || looked.elapsed() >= 200)) {
                looked.start();
                QSet<QByteArray> keys;
                for (const NetRecordPacket &packet : stored())
                    keys.insert(keyOf(packet));
                complete = keys.contains(wanted);
            }
            return complete;
        },
        timeBound - std::chrono::milliseconds(elapsed.elapsed()));
    const double seconds = double(elapsed.elapsed()) / 1000;
    const QList<NetRecordPacket> arrived = stored();

    QHash<QByteArray, int> deliveries;
    for (const NetRecordPacket &packet : arrived)
        ++deliveries[keyOf(packet)];
    int storedOnce = 0;
    int unexpected = 0;
    for (auto it = deliveries.cbegin(); it != deliveries.cend(); ++it)
        (wanted.contains(it.key()) ? storedOnce : unexpected) += 1;
    const int dropped = int(wanted.size()) - storedOnce;
    const int duplicates = int(arrived.size()) - int(deliveries.size());
    const int deadLettered = int(readDeadLetters(QDir(homeDir()).filePath(QStringLiteral("buf_dead.txt"))).size());

    std::printf("network road: %d devices x %d messages of %d records; the packet buffer killed at %d acknowledged\n"
                "  messages: sent %d (again %d), acknowledged %d, given up %d, bad replies %d\n"
                "  records:  expected %d, stored %d, dropped %d, dead-lettered %d, delivered %d (%d twice)\n"
                "  %.1f s: %.0f messages/s acknowledged, %.0f records/s stored\n",
                fleet.devices, fleet.messages, int(fleet.kinds.size()), acknowledgedAtKill, totals.sent, totals.resent,
                totals.acknowledged, totals.lost, totals.badReplies, int(expected.size()), storedOnce, dropped,
                deadLettered, int(arrived.size()), duplicates, seconds, totals.acknowledged / seconds,
                storedOnce / seconds);
    std::fflush(stdout);

    EXPECT_EQ(totals.acknowledged, messages);
    EXPECT_EQ(totals.lost + totals.badReplies, 0);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(deadLettered, 0);
    // A record comes twice only when its delivery was cut by the kill, or when a
    // device sent its message again and both copies were stored.
    EXPECT_LE(duplicates, int(fleet.kinds.size()) * (1 + totals.resent));
    EXPECT_NE(acknowledgedAtKill, 0);
    const pid_t restarted = bufferProcess();
    EXPECT_NE(restarted, 0);
    EXPECT_NE(restarted, firstBuffer);
}

} // namespace
} // namespace qm::packetbuf::test
