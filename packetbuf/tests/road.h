#pragma once

#include "emulators/callingin/device.h"
#include "packetbuf/tests/support.h"
#include "platform/tables/database.h"

#include <QProcess>

#include <memory>
#include <vector>

// The network road as it runs: calling-in devices on loopback TCP, the network
// server halvorn, the packet buffer trebusk that the server starts, and at the
// end the adapter's window "KALMET".
//
// The adapter at the end is the real kalmet, whose live tables storedDates()
// reads, or a stand-in that records every packet, which stored() reads back.
namespace qm::packetbuf::test {

// A fleet of devices with serials first, first + 1, ...; each sends `messages`
// messages with one record of each kind in `kinds`, the clock an hour later for
// each message, so that every record differs.
struct Fleet {
    std::uint32_t first = 10001;
    int devices = 3;
    int messages = 2;
    QByteArray kinds = "rLua";
};

// Whether the process holds a descriptor that tells it when `watched` ends.
bool watches(pid_t watcher, pid_t watched);

// The adapter at the end of the road.
enum class RoadEnd { StandIn, Kalmet };

// How the real adapter is set up.
struct KalmetSettings {
    bool reserveCopies = false;
    // The fleet's computers call in: the adapter starts the network server itself
    // (and starts it again when it ends), not the test.
    bool startsNetworkServer = false;
};

class RoadTest : public BufferTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The adapter, then the network server, which starts the packet buffer. The
    // real adapter stores the records of every device of `fleet`; the stand-in
    // takes `standInArguments` (its answers, say).
    void startRoad(RoadEnd end = RoadEnd::StandIn, const Fleet &fleet = {}, KalmetSettings kalmet = {},
                   const QStringList &standInArguments = {});
    // Kills the real adapter and starts it again, as after a crash; returns once
    // its window is there.
    void restartKalmet();
    // The packet buffer's process, 0 when its window is missing.
    static pid_t bufferProcess();
    // The adapter's process, 0 when its window is missing.
    static pid_t kalmetProcess();
    // The network server's process, 0 when its window is missing.
    static pid_t serverProcess();
    // The file names of the road's programs in the programs folder: the network
    // server, the adapter and the packet buffer.
    static QStringList roadPrograms();
    // The network server in this test's home, started; not waited for.
    std::unique_ptr<QProcess> launchServer(QProcess::ProcessChannelMode channels) const;
    // True once the network server takes connections, within the time.
    bool serverListens(std::chrono::milliseconds timeout = 20s) const;

    std::vector<std::unique_ptr<callingin::CallingInDevice>> startDevices(const Fleet &fleet);
    // The packets the adapter must store for the fleet: each record of each
    // message, in the order each device sent them.
    static QList<NetRecordPacket> expectedPackets(const Fleet &fleet);
    // The packets that reached the stand-in adapter, in order of arrival.
    QList<NetRecordPacket> stored() const;
    // The Dat of each row of the device's run 1 in a live table of the real
    // adapter, in table order, as the table tool prints them.
    QStringList storedDates(const QString &table, std::uint32_t serial) const;
    // The live tables of the real adapter.
    tables::Database liveTables() const;
    // The real adapter's window.
    static winmsg::Hwnd kalmetWindow();

    quint16 port_ = 0;

  private:
    void startKalmet(const Fleet &fleet, KalmetSettings settings);
    void launchKalmet();

    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> kalmet_;
};

} // namespace qm::packetbuf::test
