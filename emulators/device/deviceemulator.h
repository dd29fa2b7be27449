#pragma once

#include "emulators/device/devicemodel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <thread>
#include <vector>

// A line of emulated flow computers and controllers, served on a thread of its
// own over a pseudo-terminal (the scanner opens its slave side) or a TCP listener
// on 127.0.0.1. Each device answers the requests to its address; a request to no
// device gets no reply. Faults make the next replies misbehave.
//
//   DeviceEmulator line;
//   line.addDevice(std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, 5, 45, 27}));
//   QString tty = line.startPty();        // or: quint16 port = line.startTcp();
//   line.injectFault(Fault::CrcError, 2); // the next two replies
//   line.injectFault(Fault::None, 3);     // or: three good replies, then
//   line.injectFault(Fault::Silence, -1); // silence from the fourth on
namespace qm::emulators {

enum class Fault {
    None,            // the reply as it is: a plan of faults that begins later
    Silence,         // no reply
    NoiseBefore,     // stray bytes, a lone reply start among them, ahead of the reply
    InPieces,        // the reply in three pieces with a gap between them
    ByteByByte,      // every byte apart, with a gap between them
    CrcError,        // a wrong CRC
    WrongFunction,   // a function that was not asked for
    WrongAddress,    // the reply of another address
    WrongRun,        // the reply of another run
    Truncated,       // the reply without its last two bytes
    WaitFirst,       // the 9-byte wait reply, then after a gap the reply
    WaitOnly,        // wait replies alone, ten of them a gap apart
    CloseConnection, // the link is dropped instead of a reply
};

// "answer", "silence", "noise", "pieces", "bytes", "crc", "function", "address", "run",
// "truncated", "wait", "waitonly", "close".
std::optional<Fault> faultFromName(const QString &name);

class DeviceEmulator {
public:
    DeviceEmulator();
    ~DeviceEmulator();
    DeviceEmulator(const DeviceEmulator &) = delete;
    DeviceEmulator &operator=(const DeviceEmulator &) = delete;

    // Devices are added before the line starts.
    void addDevice(std::shared_ptr<DeviceModel> device);

    // Serves on a new pseudo-terminal; the path of the side the scanner opens.
    QString startPty();
    // Serves on 127.0.0.1; `port` 0 takes any free port. The port it listens on.
    std::uint16_t startTcp(std::uint16_t port = 0);
    void stop();

    // The next `replies` replies (−1: every reply from now on) misbehave; faults
    // queue up in the order given.
    void injectFault(Fault fault, int replies = 1);
    void clearFaults();
    // Pauses: before each reply, between pieces of a reply, between the wait reply
    // and the reply.
    void setReplyDelay(std::chrono::milliseconds delay);
    void setPieceGap(std::chrono::milliseconds gap);
    void setWaitGap(std::chrono::milliseconds gap);

    // Every request frame with a good CRC that came, in order, whatever its address.
    QList<QByteArray> requests() const;
    // Connections accepted over TCP so far.
    int connections() const;

private:
    struct Peer;

    void serve();
    void handle(Peer &peer, const DeviceRequest &request);
    // Keeps the request for the test and gives the reply delay and wait gap in force.
    std::pair<std::chrono::milliseconds, std::chrono::milliseconds> recordRequest(const QByteArray &frame);
    std::optional<Fault> takeFault();
    void send(Peer &peer, const QByteArray &bytes);
    void sendInPieces(Peer &peer, const QByteArray &reply, int pieces);
    DeviceModel *deviceAt(int address) const;

    std::vector<std::shared_ptr<DeviceModel>> m_devices;
    int m_wake = -1;
    int m_listener = -1;
    int m_ptySlave = -1;
    std::vector<std::unique_ptr<Peer>> m_peers;
    std::thread m_thread;

    mutable std::mutex m_mutex; // what follows is shared with the test's thread
    struct PlannedFault {
        Fault fault;
        int replies;
    };
    std::deque<PlannedFault> m_faults;
    std::chrono::milliseconds m_replyDelay{0};
    std::chrono::milliseconds m_pieceGap{20};
    std::chrono::milliseconds m_waitGap{50};
    QList<QByteArray> m_requests;
    int m_connections = 0;
};

} // namespace qm::emulators
