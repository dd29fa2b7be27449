#pragma once

#include "common/scanpacket.h"
#include "platform/winmsg/winmsg.h"
#include "scanner/channel/stopsignal.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>

// The road of the scanner's records to the database: straight to the adapter's
// window "KALMET" as a ScanPacket, or, while the packet buffer's window "Trebusk"
// exists, as BufferedScanPackets that it keeps in its ring and hands on in order.
// A packet counts as stored only when its receiver answered 0.
namespace qm::scanner {

struct PacketRoadOptions {
    int attempts = 10; // sends of one packet before the result stops
    std::chrono::milliseconds retryPause{500};
    std::chrono::milliseconds sendTimeout = winmsg::kDefaultSendTimeout;
};

// Whole records of one letter, run and computer, and the hint of the first. The
// hint of an archive read by index counts the records: a packet that starts k
// records in carries the hint + k.
struct RecordRun {
    PacketKey key;
    QByteArray records;
    int recordSize = 0;
    std::uint32_t hint = 0;
    bool indexed = false;
};

enum class PacketFate {
    Stored,
    Refused,    // answered, but not 0
    TableBusy,  // the adapter waited for a table another program holds, in vain
    WindowGone, // the window went while the packet was sent
    Unanswered, // the deadline passed
    NoWindow,   // nowhere to send it
    TooLong,    // a record that no packet can carry
};

struct RunDelivery {
    int storedRecords = 0;
    PacketFate fate = PacketFate::Stored; // of the packet that ended the run
    QString window;                       // the window that did not store it
    bool stored() const { return fate == PacketFate::Stored; }
};

class PacketRoad {
  public:
    explicit PacketRoad(PacketRoadOptions options = {});

    // The adapter window as the scanner last found it: at its start and by the
    // last-record query. While none was found, nothing is sent.
    void SetAdapterWindow(winmsg::Hwnd window) { m_adapter.store(window); }
    winmsg::Hwnd AdapterWindow() const { return m_adapter.load(); }
    bool KnowsAdapter() const { return AdapterWindow() != 0; }

    // Sends the run's records in order, each packet retried for a bounded time. The
    // packet buffer is looked up for every packet and takes packets that fit its
    // ring record; the adapter takes the rest of the run at once, but only while
    // this result has not gone into the ring: records sent past older ones that
    // the ring still holds would make the adapter skip those. `intoBuffer` tells,
    // and is set, whether the result went into the ring. Ends at the first packet
    // that was not stored. A stop ends the pause before another try, and the
    // packet is not tried again; a packet sent while a stop is requested is still
    // tried once, so that records read before the stop are handed over.
    RunDelivery Send(const RecordRun &run, bool &intoBuffer, const StopSignal &stop) const;

  private:
    struct Target {
        winmsg::Hwnd hwnd = 0;
        bool buffer = false;
    };

    // One try of the run's next packet, from record `first` on.
    struct Attempt {
        Target target;
        int records = 0;
        PacketFate fate = PacketFate::NoWindow;
    };

    Target nextTarget(bool intoBuffer) const;
    Attempt sendNext(const RecordRun &run, int first, bool intoBuffer) const;
    PacketFate sendPacket(const Target &target, const ScanPacket &packet) const;
    static bool worthAnotherTry(PacketFate fate, bool toBuffer);
    bool pause(const StopSignal &stop) const;

    PacketRoadOptions m_options;
    std::atomic<winmsg::Hwnd> m_adapter{0};
};

} // namespace qm::scanner
