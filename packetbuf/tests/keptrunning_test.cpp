// The programs of the road keep each other running: the packet buffer keeps the
// adapter, the adapter the network server, the server the packet buffer, with or
// without a device calling.

#include "packetbuf/tests/road.h"

#include "common/captions.h"
#include "testsupport/timelimit.h"

#include <QElapsedTimer>

#include <csignal>
#include <cstdio>

namespace qm::packetbuf::test {
namespace {

using KeptRunningTest = RoadTest;

using Process = pid_t (*)();

// Kills the program once `keeper` watches it, and returns once another process shows
// its window; how long that took, or nothing when it did not come in `within`.
std::optional<std::chrono::milliseconds> killedAndBack(Process process, Process keeper,
                                                       std::chrono::milliseconds within = 10s)
{
    const pid_t killed = process();
    if (killed == 0 || !pumpUntil([&] { return watches(keeper(), killed); }) || ::kill(killed, SIGKILL) != 0)
        return std::nullopt;
    QElapsedTimer sinceKill;
    sinceKill.start();
    if (!pumpUntil([&] { return process() != 0 && process() != killed; }, within))
        return std::nullopt;
    return std::chrono::milliseconds(sinceKill.elapsed());
}

// A device that calls in and sends one message: how long since `since` until it is
// answered, or nothing when it is not within the time. Returns once it hung up.
std::optional<std::chrono::milliseconds> answeredWithin(const std::unique_ptr<callingin::CallingInDevice> &device,
                                                        const QElapsedTimer &since, std::chrono::milliseconds within)
{
    const bool answered =
        pumpUntil([&] { return device->stats().answered == 1; }, within - std::chrono::milliseconds(since.elapsed()));
    const std::chrono::milliseconds took(since.elapsed());
    pumpUntil([&] { return device->isFinished(); });
    return answered ? std::optional(took) : std::nullopt;
}

// No device calls: the adapter is killed and comes back; then the network server is
// killed, and a device that calls at once is answered within ten seconds. The packet
// buffer killed last comes back too, and the next device is answered.
TEST_F(KeptRunningTest, AdapterBackWithoutTrafficAndAKilledServerAnswersADeviceWithinTenSeconds)
{
    const Fleet fleet{70501, 2, 1, "r"};
    startRoad(RoadEnd::Kalmet, fleet, {false, true});

    const std::optional<std::chrono::milliseconds> adapterBack =
        killedAndBack(&RoadTest::kalmetProcess, &RoadTest::bufferProcess);
    ASSERT_TRUE(adapterBack) << "the adapter is not back";

    const pid_t server = serverProcess();
    ASSERT_NE(server, 0);
    ASSERT_TRUE(pumpUntil([&] { return watches(kalmetProcess(), server); })) << "the new adapter keeps the server";
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    QElapsedTimer sinceServerKill;
    sinceServerKill.start();
    const auto first = startDevices({fleet.first, 1, 1, fleet.kinds});
    const std::optional<std::chrono::milliseconds> answered = answeredWithin(first[0], sinceServerKill, 10s);
    ASSERT_TRUE(answered) << "the device is not answered within 10 s of the server's kill";
    EXPECT_NE(serverProcess(), server);

    const std::optional<std::chrono::milliseconds> bufferBack =
        killedAndBack(&RoadTest::bufferProcess, &RoadTest::serverProcess);
    ASSERT_TRUE(bufferBack) << "the packet buffer is not back";
    QElapsedTimer sinceBufferBack;
    sinceBufferBack.start();
    const auto second = startDevices({fleet.first + 1, 1, 1, fleet.kinds});
    EXPECT_TRUE(answeredWithin(second[0], sinceBufferBack, 10s));
    std::printf("back after a kill without traffic: the adapter in %lld ms; the device answered %lld ms after the "
                "server's kill; the packet buffer back in %lld ms\n",
                static_cast<long long>(adapterBack->count()), static_cast<long long>(answered->count()),
                static_cast<long long>(bufferBack->count()));
    std::fflush(stdout);
    for (const char16_t *caption : {Caption::Adapter, Caption::NetServer, Caption::PacketBuffer})
        EXPECT_EQ(winmsg::EnumWindows({}, QString::fromUtf16(caption)).size(), 1) << "one of each";
}

// A second network server in the same workspace could not listen, yet a keeper
// might watch it instead of the one that does: it ends at once and says why.
TEST_F(KeptRunningTest, OneServerASecondNetworkServerEndsAtOnceAndSaysSo)
{
    startRoad();
    const pid_t first = serverProcess();
    ASSERT_NE(first, 0);

    const std::unique_ptr<QProcess> second = launchServer(QProcess::SeparateChannels);
    ASSERT_TRUE(second->waitForFinished(qm::test::timeLimitMs(5s)));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(second->readAllStandardError())
                    .contains(QStringLiteral("another network server runs in this workspace (process %1); this one ends")
                                  .arg(first)));
    EXPECT_EQ(winmsg::EnumWindows({}, QString::fromUtf16(Caption::NetServer)).size(), 1);
    EXPECT_EQ(serverProcess(), first);
    EXPECT_TRUE(serverListens());
}

} // namespace
} // namespace qm::packetbuf::test
