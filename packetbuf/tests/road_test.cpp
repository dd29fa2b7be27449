#include "packetbuf/tests/road.h"

#include "common/captions.h"
#include "common/config/ombrel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTcpSocket>

#include <algorithm>
#include <csignal>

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

// Each serial's packets in one fixed order, for a road that may deliver a
// device's messages out of order.
QMap<std::uint32_t, QList<QByteArray>> contentBySerial(const QList<NetRecordPacket> &packets)
{
    QMap<std::uint32_t, QList<QByteArray>> grouped;
    for (const NetRecordPacket &packet : packets)
        grouped[packet.serial].append(packet.data());
    for (QList<QByteArray> &data : grouped)
        std::sort(data.begin(), data.end());
    return grouped;
}

QString timestamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

using NetworkRoadTest = RoadTest;

TEST_F(NetworkRoadTest, TheRecordsOfThreeDevicesReachTheAdapterOneByOneInTheOrderSent)
{
    const Fleet fleet{70001, 3, 2, "drLuas"};
    startRoad(RoadEnd::StandIn);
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

TEST_F(NetworkRoadTest, WhileTheAdapterStoresNothingTheRecordsWaitAndEachIsStoredOnceAfterwards)
{
    // Sends kept out, as the adapter answers a read-only base folder.
    constexpr int kRefused = 9;
    QStringList answers(kRefused, QStringLiteral("-2"));
    answers << QStringLiteral("0");
    const Fleet fleet{70201, 2, 2, "ua"};
    startRoad(RoadEnd::StandIn, {}, {}, {QStringLiteral("--result"), answers.join(QLatin1Char(','))});
    const auto devices = startDevices(fleet);
    ASSERT_TRUE(pumpUntil([&] { return allFinished(devices); }, 30s));
    for (const auto &device : devices)
        EXPECT_EQ(device->stats().answered, fleet.messages);

    const QList<NetRecordPacket> expected = expectedPackets(fleet);
    ASSERT_TRUE(pumpUntil([&] { return stored().size() >= kRefused + expected.size(); }, 30s));
    pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(contentBySerial(stored().mid(kRefused)), contentBySerial(expected));
    EXPECT_FALSE(QFile::exists(QDir(homeDir()).filePath(QString::fromLatin1(DeadLetters::kFileName))));
}

TEST_F(NetworkRoadTest, TheAdapterStoresTheRecordsOfEveryDeviceInItsTables)
{
    // Both messages of a device carry the same day: its daily row is stored once.
    const Fleet fleet{70101, 3, 2, "duas"};
    startRoad(RoadEnd::Kalmet, fleet);
    const auto devices = startDevices(fleet);
    ASSERT_TRUE(pumpUntil([&] { return allFinished(devices); }, 30s));
    const QDateTime first(QDate(2023, 3, 15), QTime(10, 0));
    const QStringList events{timestamp(first), timestamp(first.addSecs(3600))};
    for (std::uint32_t serial = fleet.first; serial < fleet.first + std::uint32_t(fleet.devices); ++serial) {
        SCOPED_TRACE(serial);
        ASSERT_TRUE(pumpUntil([&] { return storedDates(QStringLiteral("vmesh"), serial).size() == 2; }, 30s));
        EXPECT_EQ(storedDates(QStringLiteral("sut38"), serial),
                  QStringList{timestamp(QDateTime(first.date(), QTime(0, 0)))});
        EXPECT_EQ(storedDates(QStringLiteral("avar"), serial), events);
        EXPECT_EQ(storedDates(QStringLiteral("vmesh"), serial), events);
        // The static record's reading time has seconds of its own.
        const QStringList read = storedDates(QStringLiteral("stat"), serial);
        ASSERT_EQ(read.size(), 1);
        EXPECT_TRUE(read[0].startsWith(timestamp(first.addSecs(3600)).left(17))) << read[0].toStdString();
    }
}

// The server's side of the TCP connections to `port`, as the kernel counts them
// (/proc/net/tcp): those the server holds, and those not taken yet (handshakes
// under way and connections waiting in the listener's queue). Only connections
// from `clientPorts` count: a device of another test may call this port too.
struct ServerSockets {
    int held = 0;
    int waiting = 0;
};

ServerSockets serverSockets(quint16 port, const QSet<quint16> &clientPorts)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    constexpr int kEstablished = 0x01, kSynReceived = 0x03, kListen = 0x0A;
    int established = 0, synReceived = 0, queued = 0;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // sl local_address rem_address st tx_queue:rx_queue ...
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 5 || fields[1].split(':').value(1).toUInt(nullptr, 16) != port)
            continue;
        const int state = fields[3].toInt(nullptr, 16);
        const bool ours = clientPorts.contains(quint16(fields[2].split(':').value(1).toUInt(nullptr, 16)));
        if (state == kEstablished && ours)
            ++established;
        else if (state == kSynReceived)
            ++synReceived;
        else if (state == kListen)
            queued = fields[4].split(':').value(1).toInt(nullptr, 16); // the accept queue
    }
    return {established - queued, synReceived + queued};
}

// 300 connections that never send a whole message, from one gateway address: the
// server takes them all, the oldest giving way to the newest in its 200 slots, and
// a good device that calls next is answered and its record stored.
TEST_F(NetworkRoadTest, ThreeHundredIdleConnectionsDoNotLockAGoodDeviceOut)
{
    startRoad(RoadEnd::StandIn);
    // In batches that the listener's queue of 50 holds: a flood beyond it is lost in
    // the kernel (half-open on the caller's side), before the server could see it.
    // Each batch is in when the server holds every connection so far, 200 at most.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    ServerSockets sockets;
    while (idle.size() < 300) {
        for (int i = 0; i < 25; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, port_);
        }
        const int expected = std::min(200, int(idle.size()));
        ASSERT_TRUE(pumpUntil(
            [&] {
                QSet<quint16> clientPorts;
                for (const auto &socket : idle)
                    clientPorts.insert(socket->localPort());
                sockets = serverSockets(port_, clientPorts);
                // At 200 a newcomer is taken before the oldest is let go: one more for a moment.
                return sockets.waiting == 0 && sockets.held >= expected;
            },
            20s))
            << idle.size() << " connected: " << sockets.held << " held, " << sockets.waiting << " waiting";
    }
    const auto closedByServer = [&] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto &socket) { return socket->state() == QAbstractSocket::UnconnectedState; });
    };
    EXPECT_TRUE(pumpUntil([&] { return closedByServer() == 100; }, 10s)) << closedByServer() << " closed";

    const Fleet fleet{70101, 1, 1, "r"};
    const auto devices = startDevices(fleet);
    ASSERT_TRUE(pumpUntil([&] { return allFinished(devices); }, 30s));
    EXPECT_EQ(devices[0]->stats().answered, 1);
    EXPECT_EQ(devices[0]->stats().calledAgain, 0);
    ASSERT_TRUE(pumpUntil([&] { return !stored().isEmpty(); }, 30s));
    EXPECT_EQ(stored(), expectedPackets(fleet));
}

// The adapter that started the network server is killed and started again; then
// the server is killed: the new adapter starts it again within seconds, and every
// record of the devices that call in meanwhile reaches the live tables once.
TEST_F(NetworkRoadTest, TheNetworkServerIsStartedAgainByAnAdapterThatFoundItRunning)
{
    const Fleet fleet{70301, 3, 6, "ua"};
    startRoad(RoadEnd::Kalmet, fleet, {false, true});
    const auto devices = startDevices(fleet);
    ASSERT_TRUE(pumpUntil([&] { return devices[0]->stats().answered >= 1; }, 20s));
    restartKalmet();
    const pid_t firstServer = serverProcess();
    ASSERT_NE(firstServer, 0);
    // Once the new adapter has looked for the server (it watches the one it found).
    pumpUntil([&] { return watches(kalmetProcess(), firstServer); }, 5s);
    ASSERT_EQ(::kill(firstServer, SIGKILL), 0);
    QElapsedTimer sinceKill;
    sinceKill.start();
    ASSERT_TRUE(pumpUntil([&] { return serverProcess() != 0 && serverProcess() != firstServer; }, 5s));
    ASSERT_TRUE(serverListens(5s - std::chrono::milliseconds(sinceKill.elapsed())));

    ASSERT_TRUE(pumpUntil([&] { return allFinished(devices); }, 60s));
    // Each regular message of a device carries one intervention and one alarm, each
    // of its own time; the server's tasks bring other records. None is missing.
    for (const auto &device : devices) {
        const std::uint32_t serial = device->settings().header.serial;
        SCOPED_TRACE(serial);
        EXPECT_GE(device->stats().answered, fleet.messages);
        EXPECT_EQ(device->stats().lost, 0);
        for (const QString &table : {QStringLiteral("vmesh"), QStringLiteral("avar")}) {
            ASSERT_TRUE(pumpUntil([&] { return storedDates(table, serial).size() >= fleet.messages; }, 30s))
                << table.toStdString();
            QStringList stored = storedDates(table, serial);
            // A record comes twice only when a kill took the reply of its stored message.
            EXPECT_LE(stored.removeDuplicates(), device->stats().sent - device->stats().answered)
                << table.toStdString();
            EXPECT_EQ(stored.size(), fleet.messages) << table.toStdString();
        }
    }
}

// A peer on a loopback address of its own that sends one message once connected.
std::unique_ptr<QTcpSocket> callFrom(const QHostAddress &address, quint16 port, const QByteArray &message)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(address);
    socket->connectToHost(QHostAddress::LocalHost, port);
    QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(),
                     [peer = socket.get(), message] { peer->write(message); });
    return socket;
}

// Whether the reply to the message has come.
bool answered(QTcpSocket &socket, const QByteArray &message)
{
    return socket.bytesAvailable() >= DevicePacket::buildReply(message).size() &&
           socket.peek(DevicePacket::buildReply(message).size()) == DevicePacket::buildReply(message);
}

// 200 peers from 14 addresses, each answered once and silent since, hold every
// slot: a device that calls from another address is answered at once all the same.
TEST_F(NetworkRoadTest, PeersSilentAfterTheirAnswerDoNotLockAGoodDeviceOut)
{
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::peer_limit, 16);
    ASSERT_TRUE(
        ombrel::Ombrel(QDir(homeDir()).filePath(QStringLiteral("ombrel.ini")), ombrel::Reader::NetServer).apply(batch));
    startRoad(RoadEnd::StandIn);
    const QByteArray message = deviceMessage(70401, deviceRecord('u', 70401));
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    // In batches that the listener's queue holds.
    while (silent.size() < 200) {
        const std::size_t batchEnd = silent.size() + 25;
        for (std::size_t i = silent.size(); i < batchEnd; ++i)
            silent.push_back(callFrom(QHostAddress(quint32(0x7F000002 + i % 14)), port_, message)); // 127.0.0.2 ..15
        ASSERT_TRUE(pumpUntil(
            [&] {
                return std::all_of(silent.begin(), silent.end(),
                                   [&](const auto &peer) { return answered(*peer, message); });
            },
            30s))
            << silent.size() << " peers";
    }

    QElapsedTimer called;
    called.start();
    const auto device = callFrom(QHostAddress(QStringLiteral("127.0.0.99")), port_, message);
    ASSERT_TRUE(pumpUntil([&] { return answered(*device, message); }, 5s))
        << "state " << device->state() << " after " << called.elapsed() << " ms";
    EXPECT_EQ(std::count_if(silent.begin(), silent.end(),
                            [](const auto &peer) { return peer->state() != QAbstractSocket::ConnectedState; }),
              1)
        << "the peer quiet the longest gave way";
}

} // namespace
} // namespace qm::packetbuf::test
