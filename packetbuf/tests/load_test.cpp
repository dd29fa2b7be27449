// The network road under load: many devices at once, the packet buffer killed
// in the middle and started again by the network server. The fleet's size comes
// from QUELMAR_LOAD_DEVICES and QUELMAR_LOAD_MESSAGES (200 × 5 by default;
// scripts/load runs 200 × 50).
//
// The road into the real adapter and its tables, at the packet buffer's own pause
// after each record, with reserve copies off and on: QUELMAR_LOAD_KALMET_DEVICES and
// QUELMAR_LOAD_KALMET_MESSAGES (4 × 2 by default; scripts/load kalmet runs 20 × 5).
#include "packetbuf/drainsettings.h"
#include "packetbuf/tests/road.h"
#include "platform/tables/query.h"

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

// How many rows each (table, pipe, Dat) has in the live tables, the tables `apart`
// aside.
QHash<QString, int> rowsByRecord(const tables::Database &live, const QStringList &apart)
{
    QHash<QString, int> rows;
    for (const QString &file : QDir(live.folder()).entryList({QStringLiteral("*.DB")}, QDir::Files)) {
        const QString table = file.chopped(3);
        if (apart.contains(table, Qt::CaseInsensitive))
            continue;
        tables::Query count(
            live, QStringLiteral("SELECT N_QorNit, Dat, COUNT(*) FROM {%1} GROUP BY N_QorNit, Dat").arg(table));
        count.open();
        for (bool more = count.first(); more; more = count.next())
            rows[table + QLatin1Char(' ') + count.field(0).asString() + QLatin1Char(' ') + count.field(1).asString()] +=
                count.field(2).asInt();
    }
    return rows;
}

class KalmetRoadLoadTest : public RoadTest {
  protected:
    // The rows by record once there are `records` of them, or as they are at the
    // timeout. The tables are read now and then: reading them takes time from the road.
    QHash<QString, int> rowsOnceComplete(int records, std::chrono::milliseconds timeout,
                                         const QStringList &apart = {QStringLiteral("ident")}) const
    {
        QHash<QString, int> rows;
        QElapsedTimer looked;
        pumpUntil(
            [&] {
                if (looked.isValid() && looked.elapsed() < 500)
                    return false;
                looked.start();
                rows = rowsByRecord(liveTables(), apart);
                return rows.size() >= records;
            },
            timeout);
        return rows;
    }

    // The records of one message more from each device, handed to the adapter one at a
    // time without the road: what the intake alone takes per record.
    static double intakeMillisecondsPerRecord(const QList<NetRecordPacket> &packets)
    {
        QElapsedTimer clock;
        clock.start();
        for (const NetRecordPacket &packet : packets) {
            const winmsg::SendResult sent = winmsg::SendCopyData(
                kalmetWindow(), NetRecordPacket::kWParam, packet.serial, packet.data(), std::chrono::seconds(20));
            EXPECT_EQ(sent.result, 0);
        }
        return double(clock.elapsed()) / double(packets.size());
    }

    void run(KalmetSettings settings)
    {
        const Fleet fleet{20001, fromEnvironment("QUELMAR_LOAD_KALMET_DEVICES", 4),
                          fromEnvironment("QUELMAR_LOAD_KALMET_MESSAGES", 2), "rua"};
        const int records = fleet.devices * fleet.messages * int(fleet.kinds.size());
        // The packet buffer's own pause after each record.
        qunsetenv("QUELMAR_RECORD_PAUSE_MS");
        const auto pause = DrainSettings::fromEnvironment().recordPause;
        const auto timeBound = std::chrono::milliseconds(30000 + records * (pause.count() + 100));
        startRoad(RoadEnd::Kalmet, fleet, settings);

        QElapsedTimer elapsed;
        elapsed.start();
        const auto devices = startDevices(fleet);
        ASSERT_TRUE(pumpUntil([&] { return allFinished(devices); }, timeBound));
        const Totals totals = totalsOf(devices);
        const QHash<QString, int> rows =
            rowsOnceComplete(records, timeBound - std::chrono::milliseconds(elapsed.elapsed()));
        const double seconds = double(elapsed.elapsed()) / 1000;

        int storedOnce = 0;
        int twice = 0;
        for (const int count : std::as_const(rows))
            (count == 1 ? storedOnce : twice) += 1;
        const int lost = records - int(rows.size());

        const QList<NetRecordPacket> all =
            expectedPackets({fleet.first, fleet.devices, fleet.messages + 1, fleet.kinds});
        QList<NetRecordPacket> extra;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (i / fleet.kinds.size() % (fleet.messages + 1) == fleet.messages)
                extra.append(all[i]);
        }
        const double intake = intakeMillisecondsPerRecord(extra);
        const double pauses = double(storedOnce) * double(pause.count()) / 1000;
        const double intakeSeconds = double(storedOnce) * intake / 1000;

        std::printf("network road into the real adapter: %d devices x %d messages of %d records, "
                    "record pause %lld ms, reserve copies %s\n"
                    "  messages: sent %d (again %d), acknowledged %d, given up %d\n"
                    "  records:  expected %d, stored once %d, lost %d, stored twice %d\n"
                    "  %.1f s: %.1f messages/s acknowledged, %.1f records/s stored\n"
                    "  where the time goes: the packet buffer's pauses %.1f s (%.0f %%), the intake %.1f ms a record"
                    "%s = %.1f s (%.0f %%), the rest (devices, network server, ring) %.1f s\n",
                    fleet.devices, fleet.messages, int(fleet.kinds.size()), static_cast<long long>(pause.count()),
                    settings.reserveCopies ? "on" : "off", totals.sent, totals.resent, totals.acknowledged, totals.lost,
                    records, storedOnce, lost, twice, seconds, totals.acknowledged / seconds, storedOnce / seconds,
                    pauses, 100 * pauses / seconds, intake, settings.reserveCopies ? " with its reserve copy" : "",
                    intakeSeconds, 100 * intakeSeconds / seconds, seconds - pauses - intakeSeconds);
        std::fflush(stdout);

        EXPECT_EQ(totals.acknowledged, fleet.devices * fleet.messages);
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(twice, 0);
        if (settings.reserveCopies) {
            EXPECT_FALSE(
                QDir(QDir(homeDir()).filePath(QStringLiteral("rez"))).entryList({QStringLiteral("*.DB")}).isEmpty());
        }
    }
};

// The network server that the adapter started is killed while devices call in: the
// adapter starts it again within seconds, the devices call again and send what got
// no reply again, and every record reaches the live tables.
TEST_F(KalmetRoadLoadTest, TheNetworkServerKilledUnderTrafficIsBackWithinSecondsAndNoRecordIsLost)
{
    const Fleet fleet{30001, 10, 4, "rua"};
    const int messages = fleet.devices * fleet.messages;
    const int records = messages * int(fleet.kinds.size());
    const auto timeBound = std::chrono::milliseconds(60000 + records * 200);
    startRoad(RoadEnd::Kalmet, fleet, {false, true});
    const pid_t firstServer = serverProcess();
    ASSERT_NE(firstServer, 0);

    QElapsedTimer elapsed;
    elapsed.start();
    const auto devices = startDevices(fleet);
    QElapsedTimer sinceKill;
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (!sinceKill.isValid() && totalsOf(devices).acknowledged >= messages / 2) {
                ::kill(firstServer, SIGKILL);
                sinceKill.start();
            }
            return sinceKill.isValid();
        },
        timeBound));
    // Back: a new process that takes connections.
    ASSERT_TRUE(pumpUntil([firstServer] { return serverProcess() != 0 && serverProcess() != firstServer; }, 20s));
    ASSERT_TRUE(serverListens());
    const double backSeconds = double(sinceKill.elapsed()) / 1000;
    ASSERT_TRUE(pumpUntil([&] { return allFinished(devices); }, timeBound));
    const Totals totals = totalsOf(devices);
    // The network server asks each computer it knows for its static record at start:
    // the answers fill ident, stat and mgnov.
    const QHash<QString, int> rows =
        rowsOnceComplete(records, timeBound - std::chrono::milliseconds(elapsed.elapsed()),
                         {QStringLiteral("ident"), QStringLiteral("stat"), QStringLiteral("mgnov")});
    int calledAgain = 0;
    for (const auto &device : devices)
        calledAgain += device->stats().calledAgain;
    int twice = 0;
    for (const int count : std::as_const(rows))
        twice += count > 1 ? 1 : 0;
    const int lost = records - int(rows.size());

    std::printf("network server killed under traffic: %d devices x %d messages of %d records\n"
                "  back after %.1f s; messages: sent %d (again %d), acknowledged %d, given up %d, calls again %d\n"
                "  records: expected %d, lost %d, stored twice %d\n",
                fleet.devices, fleet.messages, int(fleet.kinds.size()), backSeconds, totals.sent, totals.resent,
                totals.acknowledged, totals.lost, calledAgain, records, lost, twice);
    std::fflush(stdout);

    EXPECT_LT(backSeconds, 10.0);
    EXPECT_GE(totals.acknowledged, messages); // and the answers to the tasks
    EXPECT_EQ(totals.lost + totals.badReplies, 0);
    EXPECT_EQ(lost, 0);
    // A record comes twice only when the kill took the reply of its stored message.
    EXPECT_LE(twice, int(fleet.kinds.size()) * totals.resent);
}

TEST_F(KalmetRoadLoadTest, EveryRecordIsStoredOnceInTheLiveTablesAtTheRecordPause)
{
    run({});
}

TEST_F(KalmetRoadLoadTest, EveryRecordIsStoredOnceWithReserveCopiesOn)
{
    run({true});
}

} // namespace
} // namespace qm::packetbuf::test
