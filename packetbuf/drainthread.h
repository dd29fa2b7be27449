#pragma once

#include "common/ringnotices.h"
#include "packetbuf/adapterlink.h"
#include "packetbuf/deadletters.h"
#include "packetbuf/drainsettings.h"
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
// file when the adapter refuses it while it stores others. So a record whose
// delivery a stop or a crash cut short is delivered again after the next start.
//
// The adapter stores a pipe's (or a device's) records of one archive letter in the
// order they come: a later page stored first would have it skip an earlier one. So
// each packet belongs to a stream, its pipe or device and letter, and a packet the
// adapter does not store holds its stream: nothing of that stream passes it, while
// the packets of other streams behind it go on. A held packet is offered again
// after a pause that grows to a cap.
//
// The adapter answers a table that another program holds apart from a packet it
// refuses: the first only waits, however long. A refused packet is told from a
// storage that refuses everything by what this ring stores meanwhile: once a
// packet of this ring sent after the refusal is stored, the refused packet is sent
// once more and, refused again, goes to the dead-letter file.
//
// Since when each stream has waited is kept in buf_notices.ini from the moment it
// begins to wait until it no longer does, so that after a stop or a crash a stream
// still waiting is told from when it began, not from the start.
class DrainThread {
  public:
    using Clock = StorageWatch::Clock;
    using Stream = packetbuf::Stream;

    // What became of a used record: delivered (it is freed), left for the next
    // start, to be taken again a moment later, or held while some of its streams wait.
    enum class Delivery { Done, Stopped, Again, Held };
    // Delivers the record at a ring index.
    using Deliver = std::function<Delivery(int index, const QByteArray &record)>;

    // A packet for the adapter's window.
    struct Packet {
        std::uint32_t wParam = 0;
        std::uint32_t dwData = 0;
        QByteArray data;
        Stream stream = 0;
    };

    // The streams of a ring record's packets, in the order they are sent; none when
    // it does not read as a record of the ring.
    using StreamsOf = std::function<QList<Stream>(const QByteArray &record)>;

    // `writeIndex` is the intake's RingWriteIndex of the same file: a free record
    // that the writer has passed is a gap left by an earlier program, not the end
    // of the messages.
    DrainThread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context,
                StreamsOf streamsOf);
    ~DrainThread();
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
    void offerDeadLetters(bool ofThisRing)
    {
        offers_ = true;
        lettersOfThisRing_ = ofThisRing;
    }
    // Every dead letter is offered to the adapter again (the operator's offer), on
    // this thread before its next record.
    void requestOffer() { offerRequested_.store(true); }
    // When the set-aside letters go to the adapter: none waits, they go now, once
    // the ring's earlier records of their streams are stored, or at a time (the
    // adapter stored none of them last).
    struct OfferPlan {
        enum When { NoneWaits, Now, AfterEarlierRecords, At } when = NoneWaits;
        QDateTime at;
        bool operator==(const OfferPlan &) const = default;
    };
    // Told on the thread whenever the plan changes. Set before start().
    using OfferNotice = std::function<void(const OfferPlan &plan)>;
    void setOfferNotice(OfferNotice notice) { offerNotice_ = std::move(notice); }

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
    // What became of a packet: stored, given up to the dead-letter file, kept out
    // by a busy table, refused while nothing else of this ring was stored since,
    // neither because the thread stops, or not saved to the dead-letter file.
    enum class Sent { Stored, GivenUp, Busy, Refused, Stopped, NotSaved };

    // A stream whose first undelivered packet was not stored.
    struct Hold {
        Clock::time_point since; // first not stored
        Clock::time_point due;   // offered again
        std::chrono::milliseconds pause{0};
        // When the adapter first refused the packet (a busy table is no refusal).
        std::optional<Clock::time_point> refused;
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

    bool isDue(Stream stream) const;
    Clock::time_point nextDue() const;
    // Sends the first undelivered packet of a stream, and holds or frees the stream.
    Sent sendFirstOfStream(const Packet &packet);
    void holdStream(Stream stream, const std::optional<Clock::time_point> &refused);
    void endHold(Stream stream);
    // The streams that waited when an earlier run ended, from when they began, but
    // those that no longer wait for anything of this ring or the set-aside letters.
    void takeUpHolds();
    void noteWhetherRefusingAll();
    void tellWaiting();

    // A packet to the adapter's window, sent up to three times while it is refused,
    // once while its table is busy. `refused` holds when it was first refused, by an
    // earlier send or by these. Refused once more after another packet of this ring
    // was stored since then, it is given up to the dead-letter file. A missing
    // adapter is waited for without limit.
    Sent send(const Packet &packet, std::optional<Clock::time_point> &refused);
    Sent giveUp(const QString &why, const Packet &packet);
    void noteStored(Clock::time_point sentAt);
    // Whether a packet of this ring sent after `time` has been stored.
    bool storedSince(Clock::time_point time) const { return lastStoredSentAt_ > time; }

    // A letter refused while nothing was stored yet in its round.
    struct Refused {
        qint64 id = 0;
        DeadLetters::Letter letter;
        QString why;
    };
    // One pass over the dead letters to offer, a slice at a time.
    struct OfferRound {
        QList<DeadLetters::Kept> letters;
        qsizetype next = 0;
        Clock::time_point began;
        QSet<Stream> stopped; // a letter of these was not stored: the rest wait
        QList<Refused> refused;
        int stored = 0;
        int savedAgain = 0; // refused for what they hold
        int left = 0;       // for a later round
    };
    // Begins a round when one is due, and offers letters of it for a slice.
    void offerStep();
    bool offerDue() const;
    bool ringHasRoom() const;
    int recordsFromFront() const;
    // `all`: the operator's offer, of every letter, not only those set aside.
    void beginOffer(bool all);
    // False once the round must end before its last letter.
    bool offerNext(OfferRound &round);
    void endOffer(OfferRound &round);
    // The streams of the packets that the ring holds and that are not delivered.
    QSet<Stream> streamsInRing();
    void tellOffer();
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
    std::atomic<bool> offerRequested_{false};
    bool offers_ = false;
    bool lettersOfThisRing_ = false;
    std::optional<OfferRound> offer_;
    Clock::time_point nextOffer_ = Clock::time_point::min();
    std::chrono::milliseconds offerPause_{0}; // grows while rounds store nothing
    // The last round stored nothing and met refusals: the next waits for its
    // time or for a packet stored since it ended.
    bool offerRefused_ = false;
    bool offerWaitsForRing_ = false; // the last round's letters all waited for ring records
    Clock::time_point lastOfferEnd_ = Clock::time_point::min();
    OfferNotice offerNotice_;
    OfferPlan toldPlan_;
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
