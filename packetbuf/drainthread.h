#pragma once

#include "packetbuf/adapterlink.h"
#include "packetbuf/deadletters.h"
#include "packetbuf/drainsettings.h"
#include "packetbuf/ringfile.h"
#include "packetbuf/storagewatch.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm::packetbuf {

// What both drain threads share.
struct DrainContext {
    DrainSettings settings;
    AdapterLink &adapter;
    DeadLetters &deadLetters;
    StorageWatch &storage;
};

// Empties one ring file into the adapter, one record at a time in ring order. A
// record stays used until its content is delivered: stored by the adapter, or
// saved to the dead-letter file when the adapter refuses it while it stores
// others. So a record whose delivery a stop or a crash cut short is delivered
// again after the next start.
//
// A packet the adapter refuses is told from an adapter that stores nothing by
// what stands behind it: the rest of its message, then the records waiting
// behind its own. Once one of them is stored, the refused packet is sent once
// more and, refused again, goes to the dead-letter file. While everything is
// refused, the record at the front is held: it is offered again after a pause
// that grows to a cap, while each record that comes in behind it is tried as it
// comes and, at each offer, one more of those that wait; the ring fills behind it.
class DrainThread {
  public:
    using Clock = StorageWatch::Clock;

    // What became of a used record: delivered (it is freed), left for the next
    // start, to be taken again a moment later, or held while nothing is stored.
    enum class Delivery { Done, Stopped, Again, Held };
    // What became of a packet: stored, given up to the dead-letter file, refused
    // while nothing else was stored since (it waits), or neither because the thread
    // stops or the dead-letter file cannot take it.
    enum class Sent { Stored, GivenUp, Refused, Stopped, NotSaved };
    // Delivers the record at a ring index.
    using Deliver = std::function<Delivery(int index, const QByteArray &record)>;

    // A packet for the adapter's window.
    struct Packet {
        std::uint32_t wParam = 0;
        std::uint32_t dwData = 0;
        QByteArray data;
    };

    // `writeIndex` is the intake's RingWriteIndex of the same file: a free record
    // that the writer has passed is a gap left by an earlier program, not the end
    // of the messages.
    DrainThread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context);
    ~DrainThread();
    DrainThread(const DrainThread &) = delete;
    DrainThread &operator=(const DrainThread &) = delete;

    // Sets DrainEnabled: the thread runs until requestStop().
    void start(Deliver deliver);
    // Clears DrainEnabled; a send in progress is waited for, a pause is cut short.
    void requestStop();
    // True when the thread has ended (or never ran) within the time.
    bool waitEnded(std::chrono::milliseconds timeout);

    // The dead letters are offered to the adapter again, on this thread before
    // its next record.
    void requestOffer() { offerRequested_.store(true); }

    int RingReadIndex() const { return readIndex_.load(); }
    QString ringName() const { return file_.fileName(); }
    const DrainSettings &settings() const { return context_.settings; }

    // For the deliverers, on the thread. The packets of the ring record at `index`
    // in order, with the pause after each; a held record goes on where it was left:
    // its refused packets first, and its delivered ones are not sent again.
    Delivery deliverPackets(int index, const QList<Packet> &packets);
    // Whether an earlier delivery left the record at `index` held.
    bool isHeld(int index) const { return held_.contains(index); }
    // A ring record that does not read as a message, to the dead-letter file.
    Delivery saveUnreadable(int index, const QByteArray &record);

  private:
    enum class PacketState : std::uint8_t { Waiting, Refused, Delivered };
    // How far the packets of a held record got.
    struct Progress {
        std::vector<PacketState> packets;
        // The latest first refusal among its refused packets: a packet stored after
        // it shows that the adapter refuses them for what they are.
        std::optional<Clock::time_point> refused;
    };

    void Execute(std::stop_token stop);
    void drainStep();
    bool pause(std::chrono::milliseconds duration);
    // Pauses until `until`, or until a record comes in (true).
    bool pauseForNewRecord(Clock::time_point until);

    // A packet to the adapter's window, sent up to three times while it is not
    // stored. `refused` holds when it was first refused, by an earlier send or by
    // these. Refused once more after another packet was stored since then, it is
    // given up to the dead-letter file; refused while nothing else was stored, it
    // is Refused. A missing adapter is waited for without limit.
    Sent send(const Packet &packet, std::optional<Clock::time_point> &refused);
    Sent giveUp(const QString &why, const Packet &packet);
    // Sends the refused packets again; one still refused while nothing was stored
    // leaves the others waiting with it. What ends the delivery, if anything.
    std::optional<Delivery> sendRefused(const QList<Packet> &packets, Progress &progress);

    void holdFront(int front);
    void tryBehind(int front);
    // The first used record from `from` on, before the writer and the front; with
    // `untried`, one that no delivery left held.
    std::optional<int> nextWaiting(int from, int front, bool untried) const;

    struct Offered {
        int stored = 0;
        int refused = 0; // and saved again
        int kept = 0;    // no packets
        int waiting = 0; // for the next offer
    };
    void offerDeadLetters();
    bool offerLines(Offered &offered);
    void reportSteppedOver();
    bool releaseRecord(int index);
    void advance();
    winmsg::Hwnd adapterWindow();

    RingFile file_;
    std::atomic<int> readIndex_;
    const std::atomic<int> &writeIndex_;
    DrainContext context_;
    Deliver deliver_;
    winmsg::Hwnd adapter_ = 0; // as last found
    int steppedOver_ = 0;      // free records among waiting ones, left by an earlier program
    int firstSteppedOver_ = 0;
    // Records whose delivery was cut short, by ring index: the held front and those
    // tried behind it.
    QHash<int, Progress> held_;
    // The record last tried behind the held front.
    std::optional<int> triedBehind_;
    QString lastRefusal_;
    std::atomic<bool> offerRequested_{false};
    std::chrono::milliseconds heldPause_{0};
    std::stop_token stop_;
    std::mutex pauseMutex_;
    std::condition_variable_any pauseWake_;
    std::mutex endMutex_;
    std::condition_variable endWake_;
    bool ended_ = true;
    std::jthread thread_; // last: it ends before the members it uses go
};

} // namespace qm::packetbuf
