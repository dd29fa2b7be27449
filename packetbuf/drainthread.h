#pragma once

#include "common/ringnotices.h"
#include "packetbuf/adapterlink.h"
#include "packetbuf/deadletters.h"
#include "packetbuf/drainsettings.h"
#include "packetbuf/offerrounds.h"
#include "packetbuf/ringfile.h"
#include "packetbuf/storagewatch.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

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
    QString homeDir; // where the ring files are, and buf_notices.ini beside them
};

// Empties one ring file into the adapter in ring order. A record stays used until
// its content is delivered: stored by the adapter, or saved to the dead-letter
// file when the adapter refuses it for what it holds. So a record whose delivery a
// stop or a crash cut short is delivered again after the next start.
//
// The adapter stores a pipe's (or a device's) records of one archive letter in the
// order they come: a later page stored first would have it skip an earlier one. So
// each packet belongs to a stream, its pipe or device and letter, and a packet the
// adapter does not store holds its stream: nothing of that stream passes it, while
// the packets of other streams behind it go on. A held packet is offered again
// after a pause that grows to a cap.
//
// Only the adapter's answer says that a packet is refused for what it holds (−1):
// it goes to the dead-letter file at once. A fault of the machine or of a table
// that the adapter answers (−2), and a send it does not answer (the adapter gone,
// or stuck on the packet), only wait, however long: what else is stored meanwhile
// says nothing of the packet.
//
// Since when each stream has waited is kept in buf_notices.ini from the moment it
// begins to wait until it no longer does, so that after a stop or a crash a stream
// still waiting is told from when it began, not from the start.
class DrainThread : private OfferRoad {
  public:
    using Clock = StorageWatch::Clock;
    using Stream = packetbuf::Stream;

    // What became of a used record: delivered (it is freed), left for the next
    // start, to be taken again a moment later, or held while some of its streams wait.
    enum class Delivery { Done, Stopped, Again, Held };
    // Delivers the record at a ring index.
    using Deliver = std::function<Delivery(int index, const QByteArray &record)>;

    using Packet = RoadPacket;
    using OfferPlan = packetbuf::OfferPlan;

    // The streams of a ring record's packets, in the order they are sent; none when
    // it does not read as a record of the ring.
    using StreamsOf = std::function<QList<Stream>(const QByteArray &record)>;

    // `writeIndex` is the intake's RingWriteIndex of the same file: a free record
    // that the writer has passed is a gap left by an earlier program, not the end
    // of the messages.
    DrainThread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context,
                StreamsOf streamsOf);
    ~DrainThread() override;
    DrainThread(const DrainThread &) = delete;
    DrainThread &operator=(const DrainThread &) = delete;

    // Sets DrainEnabled: the thread runs until requestStop().
    void start(Deliver deliver);
    // Clears DrainEnabled; a send in progress is waited for, a pause is cut short.
    void requestStop();
    // True when the thread has ended (or never ran) within the time.
    bool waitEnded(std::chrono::milliseconds timeout);

    // This drain offers the set-aside letters itself, a round at a time between its
    // records. `ofThisRing`: they are of its ring's streams, and a letter waits while
    // a record of the ring holds a packet of its stream. Set before start().
    void offerDeadLetters(bool ofThisRing) { offers_.enable(ofThisRing); }
    // Every dead letter is offered to the adapter again (the operator's offer), on
    // this thread before its next record.
    void requestOffer() { offers_.request(); }
    // Told on the thread whenever the plan of the offers changes. Set before start().
    using OfferNotice = OfferRounds::Notice;
    void setOfferNotice(OfferNotice notice) { offers_.setNotice(std::move(notice)); }

    // Told, on the thread, the streams held longer than the settings' notice time
    // whenever they change; empty once none is. Set before start().
    using WaitingNotice = std::function<void(const QList<Stream> &streams)>;
    void setWaitingNotice(WaitingNotice notice) { waitingNotice_ = std::move(notice); }

    int RingReadIndex() const { return readIndex_.load(); }
    QString ringName() const { return file_.fileName(); }
    const DrainSettings &settings() const { return context_.settings; }

    // For the deliverers, on the thread. The packets of the ring record at `index`
    // in order, each whose stream is free, with the pause after each; a held record
    // goes on where it was left: its delivered packets are not sent again.
    Delivery deliverPackets(int index, const QList<Packet> &packets);
    // Whether an earlier delivery left the record at `index` held.
    bool isHeld(int index) const { return held_.contains(index); }
    // A ring record that does not read as a message, to the dead-letter file.
    Delivery saveUnreadable(int index, const QByteArray &record);

  private:
    // A stream whose first undelivered packet was not stored.
    struct Hold {
        Clock::time_point since; // first not stored
        Clock::time_point due;   // offered again
        std::chrono::milliseconds pause{0};
    };
    // How far the packets of a held record got.
    struct Progress {
        std::vector<Stream> streams;
        std::vector<bool> delivered;
    };

    void Execute(std::stop_token stop);
    void drainStep();
    bool pause(std::chrono::milliseconds duration);

    // The record at `index`, unless every packet of it that is not delivered
    // waits for its stream. Streams held here join passWaiting_.
    Delivery deliverAt(int index);
    bool mayDeliver(const Progress &progress);
    // The front record waits: the records behind it go on until a stream of the
    // front is due, a dead-letter offer is asked for, or the thread stops.
    void serveBehind();
    // How a pass behind the front ended: at the writer's place, because records
    // moved (the pass starts again), or because the thread stops.
    enum class PassEnd { Finished, Moved, Stopped };
    // One pass over the records behind the front, up to the writer's place.
    PassEnd passBehind(int writer, const QSet<Stream> &frontWaits);
    // Moves the records waiting behind the front up to the writer's place when the
    // records freed among them are due to join those ahead of the writer; true
    // when records moved.
    bool closeGapsWhenDue();
    void closeGaps();
    // Until a held stream is due or the writer leaves its place; false on a stop.
    bool waitForDueOrRecord(int writer);

    bool isDue(Stream stream) const override;
    Clock::time_point nextDue() const;
    // Sends the first undelivered packet of a stream, and holds or frees the stream.
    Sent sendFirstOfStream(const Packet &packet);
    void holdStream(Stream stream);
    void endHold(Stream stream);
    // The streams that waited when an earlier run ended, from when they began, but
    // those that no longer wait for anything of this ring or the set-aside letters.
    void takeUpHolds();
    void noteWhetherRefusingAll();
    void tellWaiting();

    // A packet to the adapter's window, sent once; a missing adapter is waited for
    // without limit. Refused by the adapter for what it holds, it is given up to
    // the dead-letter file.
    Sent send(const Packet &packet);
    Sent giveUp(const QString &why, const Packet &packet);
    void noteStored(Clock::time_point sentAt);
    bool storedSince(Clock::time_point time) const override { return lastStoredSentAt_ > time; }

    Sent offerPacket(const Packet &packet) override;
    QSet<Stream> streamsInRing() override;
    bool ringHasRoom() const override;
    bool stopping() const override { return stop_.stop_requested(); }
    int recordsFromFront() const;
    bool releaseRecord(int index);
    void advance();
    winmsg::Hwnd adapterWindow();

    RingFile file_;
    std::atomic<int> readIndex_;
    const std::atomic<int> &writeIndex_;
    DrainContext context_;
    Deliver deliver_;
    StreamsOf streamsOf_;
    RingNotices notices_; // this thread's own handle
    winmsg::Hwnd adapter_ = 0; // as last found
    // Records whose delivery was cut short, by ring index.
    QHash<int, Progress> held_;
    // Records behind the front freed after their delivery: gaps the drain steps over.
    QSet<int> freedBehind_;
    QHash<Stream, Hold> holds_;
    // The streams that wait in the records of the current pass so far.
    QSet<Stream> passWaiting_;
    Clock::time_point lastStoredSentAt_ = Clock::time_point::min();
    QString lastRefusal_;
    Clock::time_point lastRefusedSentAt_ = Clock::time_point::min();
    OfferRounds offers_;
    WaitingNotice waitingNotice_;
    QList<Stream> toldWaiting_;
    std::stop_token stop_;
    std::mutex pauseMutex_;
    std::condition_variable_any pauseWake_;
    std::mutex endMutex_;
    std::condition_variable endWake_;
    bool ended_ = true;
    std::jthread thread_; // last: it ends before the members it uses go
};

} // namespace qm::packetbuf
