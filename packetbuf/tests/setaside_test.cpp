// Messages the packet buffer set aside because its ring was full reach their tables
// by themselves, through the real network server, packet buffer and adapter: each
// answered message once, each device's rows in the order it sent them.
#include "packetbuf/deadletters.h"
#include "packetbuf/tests/road.h"
#include "testsupport/heldtable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cstdio>
#include <optional>

namespace qm::packetbuf::test {
namespace {

bool allFinished(const std::vector<std::unique_ptr<callingin::CallingInDevice>> &devices)
{
    return std::all_of(devices.begin(), devices.end(), [](const auto &device) { return device->isFinished(); });
}

int answered(const std::vector<std::unique_ptr<callingin::CallingInDevice>> &devices)
{
    int count = 0;
    for (const auto &device : devices)
        count += device->stats().answered;
    return count;
}

class SetAsideRoad : public RoadTest {
  protected:
    QString deadLetterPath() const { return QDir(homeDir()).filePath(QStringLiteral("buf_dead.txt")); }
    bool setAsideNow() const { return QFileInfo(deadLetterPath()).size() > 0; }

    // Once every answered hour is in rour, each device's rows once and in the
    // order it sent them; nothing waits in buf_dead.txt.
    void expectEveryHourOnceInOrder(const Fleet &fleet, const std::vector<std::unique_ptr<callingin::CallingInDevice>> &devices)
    {
        for (std::uint32_t serial = fleet.first; serial < fleet.first + std::uint32_t(fleet.devices); ++serial) {
            SCOPED_TRACE(serial);
            const int sent = devices[serial - fleet.first]->stats().answered;
            EXPECT_EQ(sent, fleet.messages);
            QStringList rows;
            EXPECT_TRUE(pumpUntil(
                [&] {
                    rows = storedDates(QStringLiteral("rour"), serial);
                    return rows.size() >= sent;
                },
                120s));
            QStringList ordered = rows;
            std::sort(ordered.begin(), ordered.end());
            ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
            EXPECT_EQ(rows.size(), sent) << "each answered hour once";
            EXPECT_EQ(rows, ordered) << "in the order the device sent them";
        }
        EXPECT_TRUE(pumpUntil([&] { return !setAsideNow(); }, 30s)) << "nothing waits in buf_dead.txt";
    }
};

// Five devices send their hours without a pause, faster than the adapter stores at
// its pause of 15 ms a record: the ring fills and the rest is set aside.
TEST_F(SetAsideRoad, SetAsideBackByItselfWhenDevicesOutrunTheAdapter)
{
    qputenv("QUELMAR_RECORD_PAUSE_MS", "15");
    const Fleet fleet{61001, 5, 260, "r"};
    startRoad(RoadEnd::Kalmet, fleet);
    const auto devices = startDevices(fleet);
    bool sawSetAside = false;
    ASSERT_TRUE(pumpUntil(
        [&] {
            sawSetAside = sawSetAside || setAsideNow();
            return allFinished(devices);
        },
        120s));
    EXPECT_TRUE(sawSetAside) << "the ring never filled; the test shows nothing";
    EXPECT_EQ(answered(devices), fleet.devices * fleet.messages);
    expectEveryHourOnceInOrder(fleet, devices);
}

// rour held by another program until the ring is full and messages are set aside;
// once it is free, the waiting records and the set-aside ones land in order.
TEST_F(SetAsideRoad, SetAsideBackByItselfAfterATableHeldUntilTheRingFilled)
{
    const Fleet fleet{62001, 5, 240, "r"};
    startRoad(RoadEnd::Kalmet, fleet);
    // A first hour of each device makes the table.
    const Fleet first{fleet.first, fleet.devices, 1, "r"};
    {
        const auto opening = startDevices(first);
        ASSERT_TRUE(pumpUntil([&] { return allFinished(opening); }, 30s));
        ASSERT_TRUE(pumpUntil([&] { return storedDates(QStringLiteral("rour"), fleet.first).size() == 1; }, 30s));
    }
    std::optional<qm::test::WriterElsewhere> held;
    held.emplace(liveTables().filePath(QStringLiteral("rour")));
    auto devices = startDevices(fleet);
    ASSERT_TRUE(pumpUntil([&] { return setAsideNow(); }, 120s));
    held.reset();
    ASSERT_TRUE(pumpUntil([&] { return allFinished(devices); }, 120s));
    EXPECT_EQ(answered(devices), fleet.devices * fleet.messages);
    // The opening hour repeats the fleet's first: it is one row.
    expectEveryHourOnceInOrder(fleet, devices);
}

} // namespace
} // namespace qm::packetbuf::test

namespace qm::packetbuf::test {
namespace {

// A packet as the adapter keys it here: the serial and the bytes.
QByteArray keyOf(std::uint32_t serial, const QByteArray &data)
{
    return QByteArray::number(serial) + ':' + data;
}

// 10 000 letters set aside earlier, 100 hours of 100 devices, offered by the packet
// buffer as it starts, while a device calls in every second: each call is answered
// within the network server's wait, and each letter stored once.
TEST_F(SetAsideRoad, OfferTenThousandLettersWhileADeviceCallsEverySecond)
{
    constexpr int kDevices = 100;
    constexpr int kHours = 100;
    QSet<QByteArray> letters;
    {
        QByteArray text;
        const QString why = QStringLiteral("buf_rtv.bin полон");
        for (int hour = 0; hour < kHours; ++hour) {
            for (std::uint32_t serial = 63001; serial < 63001 + kDevices; ++serial) {
                const NetRecordPacket packet =
                    NetRecordPacket::ofMessage(deviceMessage(serial, deviceRecord('r', serial, hour))).at(0);
                text += DeadLetters::lineOf(why, NetRecordPacket::kWParam, serial, packet.data()) + '\n';
                letters.insert(keyOf(serial, packet.data()));
            }
        }
        QFile file(deadLetterPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    ASSERT_EQ(letters.size(), kDevices * kHours);

    QElapsedTimer elapsed;
    elapsed.start();
    startRoad();
    callingin::DeviceSettings settings;
    settings.port = port_;
    settings.header = DevicePacket::Header{45, 26, 0, 0, 7};
    settings.header.serial = 64001;
    settings.messages = 30;
    settings.interval = 1s;
    // Unanswered within the network server's wait, a message counts as lost.
    settings.replyTimeout = 10s;
    settings.sendLimit = 1;
    callingin::CallingInDevice device(settings);
    device.start();
    ASSERT_TRUE(pumpUntil([&] { return device.isFinished(); }, 90s));
    EXPECT_EQ(device.stats().answered, settings.messages);
    EXPECT_EQ(device.stats().lost + device.stats().resent, 0);

    QHash<QByteArray, int> deliveries;
    ASSERT_TRUE(pumpUntil(
        [&] {
            deliveries.clear();
            for (const NetRecordPacket &packet : stored())
                ++deliveries[keyOf(packet.serial, packet.data())];
            return std::all_of(letters.cbegin(), letters.cend(),
                               [&](const QByteArray &key) { return deliveries.contains(key); });
        },
        60s));
    for (const QByteArray &key : letters)
        EXPECT_EQ(deliveries.value(key), 1) << key.left(12).toStdString();
    EXPECT_TRUE(pumpUntil([&] { return !setAsideNow(); }, 30s));
    std::printf("10 000 letters offered and a device answered 30 times in %.1f s\n", elapsed.elapsed() / 1000.0);
}

} // namespace
} // namespace qm::packetbuf::test
