// Peers on the server's port that are not what they present: a serial from an
// address that is not its device's, connections that hold half a message, and a
// burst of devices calling at once. Every loopback address stands for a peer.
#include "netserver/tests/support.h"

#include "common/crc16.h"
#include "common/devicepacket.h"
#include "netserver/texts.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <iostream>

namespace qm::netserver::test {
namespace {

using PeersTest = ServerTest;

const QHostAddress kOtherPeer(QStringLiteral("127.0.0.2"));

void setWaits(const ombrel::Ombrel &ini, int tmWait)
{
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::tm_wait, tmWait);
    ASSERT_TRUE(ini.apply(batch));
}

// The device calls from its own address; a peer that presents its serial from
// another while the device is on the line takes no task, and its message goes to
// the packet buffer marked doubtful; once the peer is gone the device takes it.
TEST_F(PeersTest, TaskOnlyToItsDevice)
{
    LogCapture log(lcNetServer());
    startServer();
    QSignalSpy told(server_.get(), &NetServer::problem);
    const QByteArray message = deviceMessage(30002, 0);
    TestDevice device(port_);
    device.send(message);
    ASSERT_EQ(device.reply(), DevicePacket::buildReply(message));
    sendTask(30002, taskRequest(1, 'w', QByteArray(29, '\x07')));

    {
        TestDevice peer(port_, kOtherPeer);
        peer.send(message);
        EXPECT_EQ(peer.reply(), DevicePacket::buildReply(message)) << "no task";
        peer.send(message);
        EXPECT_EQ(peer.reply(), DevicePacket::buildReply(message));
        // While both call, the device's own message takes no task either.
        device.send(message);
        EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));
    }
    EXPECT_EQ(server_->tasks().pending(), 1);
    ASSERT_EQ(told.size(), 1) << "told once";
    const QString text = told[0][0].toString();
    for (const char *part : {"15.03.23 10:20:30", "30002", "127.0.0.1", "127.0.0.2"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << text.toStdString();
    EXPECT_TRUE(log.contains(text));

    ASSERT_TRUE(pumpUntil([&] { return server_->clientCount() == 1; }));
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message, taskBlockOf(6, QByteArray(29, '\x07'))));
    EXPECT_EQ(server_->tasks().pending(), 0);

    // The doubted messages reach the packet buffer marked, sound frames of their records.
    const QByteArray doubted = DevicePacket::withDoubt(message, true);
    EXPECT_TRUE(DevicePacket::isDoubtful(doubted));
    EXPECT_EQ(DevicePacket::lengthField(doubted), message.size());
    EXPECT_TRUE(HasValidCrc16(doubted));
    QList<QByteArray> forwarded;
    for (const winmsg::Message &stored : bufferRecord())
        forwarded.append(stored.data);
    EXPECT_EQ(forwarded, (QList<QByteArray>{message, doubted, doubted, doubted, message}));
}

// A device that hung up still calls from its address for the server's wait: a new
// address within it is doubted; after it, the device may have moved, and the new
// address takes the task.
TEST_F(PeersTest, TaskOnlyToItsDeviceWhileItsAddressStillCalls)
{
    setWaits(ini(), 2);
    startServer();
    const QByteArray message = deviceMessage(30002, 0);
    {
        TestDevice device(port_);
        device.send(message);
        ASSERT_EQ(device.reply(), DevicePacket::buildReply(message));
    }
    ASSERT_TRUE(pumpUntil([&] { return server_->clientCount() == 0; }));
    sendTask(30002, taskRequest(1, 's'));
    QElapsedTimer sinceHangUp;
    sinceHangUp.start();
    TestDevice peer(port_, kOtherPeer);
    peer.send(message);
    EXPECT_EQ(peer.reply(), DevicePacket::buildReply(message));
    ASSERT_LT(sinceHangUp.elapsed(), 2000) << "the test was too slow to call within the wait";

    pumpUntil([] { return false; }, 2500ms);
    TestDevice moved(port_, kOtherPeer);
    moved.send(message);
    EXPECT_EQ(moved.reply(), DevicePacket::buildReply(message, taskBlockOf(5, {})));
}

// Every slot is held by connections that sent half a message, from several
// addresses, and more keep coming: a device that completes messages keeps its
// slot, and one that calls then is answered at once.
TEST_F(PeersTest, HalfSentGiveWay)
{
    LogCapture log(lcNetServer());
    startServer();
    const QByteArray message = deviceMessage(1005, 0, QByteArray(200, '\x33'));
    TestDevice answered(port_);
    answered.send(message);
    ASSERT_EQ(answered.reply(), DevicePacket::buildReply(message));

    std::vector<std::unique_ptr<TestDevice>> halves;
    const auto sendHalf = [&](int i) {
        halves.push_back(std::make_unique<TestDevice>(port_, QHostAddress(QStringLiteral("127.0.1.%1").arg(1 + i % 13))));
        halves.back()->send(message.left(message.size() / 2));
    };
    for (int i = 0; i < ClientTable<ClientConnection>::kSlots - 1; ++i)
        sendHalf(i);
    ASSERT_TRUE(pumpUntil([&] { return server_->clientCount() == ClientTable<ClientConnection>::kSlots; }));
    // Each newcomer takes the slot of the one silent the longest.
    for (int i = 0; i < 100; ++i)
        sendHalf(i);
    ASSERT_TRUE(pumpUntil([&] {
        return std::count_if(halves.begin(), halves.end(), [](const auto &h) { return !h->isConnected(); }) == 100;
    }));

    callingin::DeviceSettings settings = deviceSettings(1006, 2);
    settings.callLimit = 1;
    callingin::CallingInDevice caller(settings);
    caller.start();
    ASSERT_TRUE(pumpUntil([&] { return caller.isFinished(); }, 10s));
    EXPECT_EQ(caller.stats().answered, 2);
    EXPECT_EQ(caller.stats().timedOut + caller.stats().refused, 0);

    EXPECT_TRUE(answered.isConnected());
    answered.send(message);
    EXPECT_EQ(answered.reply(), DevicePacket::buildReply(message));
    EXPECT_TRUE(log.contains(QStringLiteral("completed no message; it gives way")));
}

// 1000 devices call at once, as after a network outage, five times the slots:
// each message is answered, or its call, after waiting for a slot no longer than
// a device waits for its reply, is closed and made again; no device waits for a
// reply in vain, none gives up.
TEST_F(PeersTest, BurstOfCallers)
{
    startServer();
    constexpr int kDevices = 1000;
    constexpr int kMessages = 2;
    std::vector<std::unique_ptr<callingin::CallingInDevice>> devices;
    for (std::uint32_t serial = 40001; serial < 40001 + kDevices; ++serial)
        devices.push_back(std::make_unique<callingin::CallingInDevice>(deviceSettings(serial, kMessages)));
    QElapsedTimer elapsed;
    elapsed.start();
    for (const auto &device : devices)
        device->start();
    ASSERT_TRUE(pumpUntil(
        [&] { return std::all_of(devices.begin(), devices.end(), [](const auto &d) { return d->isFinished(); }); },
        120s));

    int answered = 0;
    int refused = 0;
    int lost = 0;
    std::chrono::milliseconds longestRefusal{0};
    for (const auto &device : devices) {
        const callingin::DeviceStats &stats = device->stats();
        EXPECT_EQ(stats.timedOut + stats.badReplies, 0) << device->settings().header.serial;
        answered += stats.answered;
        refused += stats.refused;
        lost += stats.lost;
        longestRefusal = std::max(longestRefusal, stats.longestRefusal);
    }
    EXPECT_EQ(answered, kDevices * kMessages);
    EXPECT_EQ(lost, 0);
    EXPECT_LT(longestRefusal, devices.front()->settings().replyTimeout);
    std::cout << "burst of " << kDevices << " devices: " << answered << " of " << kDevices * kMessages
              << " messages answered, " << lost << " given up, " << refused << " calls refused (longest "
              << longestRefusal.count() << " ms from calling), all done in " << elapsed.elapsed() << " ms\n";
}

} // namespace
} // namespace qm::netserver::test
