#pragma once

#include "emulators/callingin/device.h"
#include "packetbuf/tests/support.h"

#include <QProcess>

#include <memory>
#include <vector>

// The network road as it runs: calling-in devices on loopback TCP, the network
// server halvorn, the packet buffer trebusk that the server starts, and at the
// end the adapter's window "KALMET".
//
// The adapter at the end is a stand-in that records every packet, and stored()
// reads back what reached it. Only startRoad() and stored() know which adapter
// ends the road.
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

class RoadTest : public BufferTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The adapter, then the network server, which starts the packet buffer.
    void startRoad();
    // The packet buffer's process, 0 when its window is missing.
    static pid_t bufferProcess();

    std::vector<std::unique_ptr<callingin::CallingInDevice>> startDevices(const Fleet &fleet);
    // The packets the adapter must store for the fleet: each record of each
    // message, in the order each device sent them.
    static QList<NetRecordPacket> expectedPackets(const Fleet &fleet);
    // The packets that reached the adapter, in order of arrival.
    QList<NetRecordPacket> stored() const;

    quint16 port_ = 0;

  private:
    std::unique_ptr<QProcess> server_;
};

} // namespace qm::packetbuf::test
