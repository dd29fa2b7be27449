#include "packetbuf/offerrounds.h"

#include "packetbuf/log.h"

#include <algorithm>
#include <cstdlib>

namespace qm::packetbuf {

namespace {

// A round gives the ring's records their turn after this long.
constexpr std::chrono::milliseconds kSlice(200);
// Letters that wait while nothing is stored: the storage, not the letters, is at
// fault, and the round ends.
constexpr int kWaitsBeforeStop = 3;

} // namespace

OfferRounds::OfferRounds(DeadLetters &letters, std::chrono::milliseconds pause, std::chrono::milliseconds pauseCap)
    : letters_(letters), firstPause_(pause), pauseCap_(pauseCap)
{
}

void OfferRounds::step(OfferRoad &road)
{
    if (requested_.exchange(false)) {
        if (round_)
            end(*round_);
        begin(road, true);
    } else if (!round_ && due(road)) {
        begin(road, false);
    }
    if (round_) {
        const Clock::time_point until = Clock::now() + kSlice;
        bool goesOn = true;
        while (goesOn && round_->next < round_->letters.size() && Clock::now() < until && !road.stopping())
            goesOn = offerNext(road, *round_);
        if (!goesOn || round_->next == round_->letters.size())
            end(*round_);
    }
    tell(road);
}

bool OfferRounds::due(const OfferRoad &road) const
{
    if (requested_.load() || round_)
        return true;
    if (!enabled_ || letters_.summary().setAside == 0 || !road.ringHasRoom())
        return false;
    return Clock::now() >= next_ || (waited_ && road.storedSince(lastEnd_));
}

// The letters in the order they came, but those whose stream has a packet in the
// ring, which goes first, and those of a stream held meanwhile.
void OfferRounds::begin(OfferRoad &road, bool all)
{
    Round round;
    const QSet<Stream> inRing = ofThisRing_ ? road.streamsInRing() : QSet<Stream>();
    for (const DeadLetters::Kept &kept : letters_.toOffer(all)) {
        if (kept.stream != 0 && (inRing.contains(kept.stream) || !road.isDue(kept.stream)))
            ++round.left;
        else
            round.letters.append(kept);
    }
    waitsForRing_ = round.letters.isEmpty() && round.left > 0;
    round_ = std::move(round);
}

// A letter is stored, given up with its reason, or left with the rest of its
// stream for a later round.
bool OfferRounds::offerNext(OfferRoad &road, Round &round)
{
    const DeadLetters::Kept &kept = round.letters[round.next++];
    const std::optional<DeadLetters::Letter> letter = DeadLetters::packetOf(kept.line);
    if (!letter || (kept.stream != 0 && round.stopped.contains(kept.stream))) {
        ++round.left;
        return true;
    }
    switch (road.offerPacket({letter->wParam, letter->dwData, letter->data, kept.stream})) {
    case Sent::Stored:
        ++round.stored;
        return letters_.done(kept.id);
    case Sent::GivenUp:
        ++round.savedAgain;
        return letters_.done(kept.id);
    case Sent::Waits:
    case Sent::NotSaved:
        ++round.left;
        ++round.waited;
        if (kept.stream != 0)
            round.stopped.insert(kept.stream);
        return round.stored > 0 || round.waited < kWaitsBeforeStop;
    case Sent::Stopped:
        --round.next;
        break;
    }
    return false;
}

void OfferRounds::end(Round &round)
{
    round.left += int(round.letters.size() - round.next);
    letters_.compact();
    if (round.stored > 0 || round.savedAgain > 0 || round.waited > 0)
        qCInfo(lcPacketBuffer).noquote()
            << QStringLiteral("dead letters offered again: %1 stored, %2 not stored and saved again with the reason, "
                              "%3 wait for a later offer")
                   .arg(round.stored)
                   .arg(round.savedAgain)
                   .arg(round.left);
    const Clock::time_point now = Clock::now();
    waited_ = round.stored == 0 && round.waited > 0;
    if (round.stored > 0 || round.savedAgain > 0)
        pause_ = std::chrono::milliseconds(0);
    else if (waited_)
        pause_ = pause_.count() == 0 ? firstPause_ : std::min(pause_ * 2, pauseCap_);
    else
        pause_ = firstPause_;
    next_ = now + pause_;
    lastEnd_ = now;
    round_.reset();
}

void OfferRounds::tell(const OfferRoad &road)
{
    if (!notice_)
        return;
    OfferPlan plan;
    if (letters_.summary().setAside == 0) {
        plan.when = OfferPlan::NoneWaits;
    } else if (round_) {
        plan.when = OfferPlan::Now;
    } else if (!road.ringHasRoom() || (waitsForRing_ && !waited_)) {
        plan.when = OfferPlan::AfterEarlierRecords;
    } else if (Clock::now() >= next_) {
        plan.when = OfferPlan::Now;
    } else {
        plan.when = OfferPlan::At;
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(next_ - Clock::now());
        plan.at = QDateTime::currentDateTime().addSecs(std::max<qint64>(0, left.count() + 1));
    }
    // A time told once stands until the plan changes.
    if (plan.when == told_.when && (plan.when != OfferPlan::At || std::abs(plan.at.secsTo(told_.at)) <= 1))
        return;
    told_ = plan;
    notice_(plan);
}

} // namespace qm::packetbuf
