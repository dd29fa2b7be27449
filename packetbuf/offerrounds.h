#pragma once

#include "packetbuf/deadletters.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace qm::packetbuf {

// A packet for the adapter's window.
struct RoadPacket {
    std::uint32_t wParam = 0;
    std::uint32_t dwData = 0;
    QByteArray data;
    Stream stream = 0;
};

// What became of a packet sent to the adapter: stored; refused by the adapter for
// what it holds, and so given up to the dead-letter file; waiting, for a fault of
// the machine or of a table that the adapter answered, or for an answer that did
// not come; not sent because the thread stops; refused and not saved to the
// dead-letter file.
enum class Sent { Stored, GivenUp, Waits, Stopped, NotSaved };

// What an offer needs of the drain thread that runs it.
class OfferRoad {
  public:
    using Clock = std::chrono::steady_clock;

    virtual ~OfferRoad() = default;
    // Sends a letter's packet; a stream whose packet waits is held, one stored or
    // given up is free again.
    virtual Sent offerPacket(const RoadPacket &packet) = 0;
    // The streams of the packets that the ring holds and that are not delivered.
    virtual QSet<Stream> streamsInRing() = 0;
    // Whether a held stream may be sent to now.
    virtual bool isDue(Stream stream) const = 0;
    // Whether the ring takes new messages: while it does not, its records go first.
    virtual bool ringHasRoom() const = 0;
    // Whether a packet of the ring sent after `time` has been stored.
    virtual bool storedSince(Clock::time_point time) const = 0;
    virtual bool stopping() const = 0;
};

// When the set-aside letters go to the adapter: none waits, they go now, once
// the ring's earlier records of their streams are stored, or at a time (the
// adapter stored none of them last).
struct OfferPlan {
    enum When { NoneWaits, Now, AfterEarlierRecords, At } when = NoneWaits;
    QDateTime at;
    bool operator==(const OfferPlan &) const = default;
};

// The rounds in which a drain thread offers the dead letters to the adapter again:
// on its own those set aside, and every letter when the operator asks. A round
// goes a slice at a time between the ring's records. A letter the adapter refuses
// for what it holds is saved again with the reason and offered only by the
// operator; one that waits (a busy or failing table, no answer) stays as it was,
// and its stream's later letters wait with it. A round that stored nothing and met
// letters that wait ends early: the next begins after a pause that grows, or once
// a packet of the ring is stored.
class OfferRounds {
  public:
    using Clock = OfferRoad::Clock;
    // Told whenever the plan changes.
    using Notice = std::function<void(const OfferPlan &plan)>;

    OfferRounds(DeadLetters &letters, std::chrono::milliseconds pause, std::chrono::milliseconds pauseCap);

    // The rounds are this thread's. `ofThisRing`: the letters are of its ring's
    // streams, and a letter waits while a record of the ring holds a packet of its
    // stream.
    void enable(bool ofThisRing)
    {
        enabled_ = true;
        ofThisRing_ = ofThisRing;
    }
    bool enabled() const { return enabled_; }
    void setNotice(Notice notice) { notice_ = std::move(notice); }
    // The operator's offer of every letter, begun at the next step. From any thread.
    void request() { requested_.store(true); }

    // Begins a round when one is due and offers letters of it for a slice; then
    // tells the plan.
    void step(OfferRoad &road);
    // Whether a round is under way or due.
    bool due(const OfferRoad &road) const;
    bool inRound() const { return round_.has_value(); }

  private:
    struct Round {
        QList<DeadLetters::Kept> letters;
        qsizetype next = 0;
        QSet<Stream> stopped; // a letter of these waits: the rest of the stream wait too
        int stored = 0;
        int savedAgain = 0; // refused for what they hold
        int waited = 0;
        int left = 0; // for a later round
    };

    // `all`: the operator's offer, not only the letters set aside.
    void begin(OfferRoad &road, bool all);
    // False once the round must end before its last letter.
    bool offerNext(OfferRoad &road, Round &round);
    void end(Round &round);
    void tell(const OfferRoad &road);

    DeadLetters &letters_;
    std::chrono::milliseconds firstPause_;
    std::chrono::milliseconds pauseCap_;
    bool enabled_ = false;
    bool ofThisRing_ = false;
    std::atomic<bool> requested_{false};
    std::optional<Round> round_;
    Clock::time_point next_ = Clock::time_point::min();
    std::chrono::milliseconds pause_{0}; // grows while rounds store nothing
    // The last round stored nothing and letters waited: the next waits for its
    // time or for a packet stored since it ended.
    bool waited_ = false;
    bool waitsForRing_ = false; // the last round's letters all waited for ring records
    Clock::time_point lastEnd_ = Clock::time_point::min();
    Notice notice_;
    OfferPlan told_;
};

} // namespace qm::packetbuf
