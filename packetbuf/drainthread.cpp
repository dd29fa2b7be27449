#include "packetbuf/drainthread.h"

#include "common/packetanswers.h"
#include "packetbuf/log.h"
#include "packetbuf/texts.h"

#include <algorithm>

namespace qm::packetbuf {

namespace {

// A record that could not be read, freed or saved is tried again after this.
constexpr std::chrono::seconds kAgainPause(1);

QString whyNotStored(const winmsg::SendResult &result)
{
    switch (result.status) {
    case winmsg::SendStatus::Answered:
        return QString::fromUtf16(result.result == PACKET_TABLE_BUSY ? Text::TableBusyReason : Text::RefusedReason)
            .arg(result.result);
    case winmsg::SendStatus::WindowGone:
        return QString::fromUtf16(Text::AdapterWindowGoneReason);
    case winmsg::SendStatus::DeadlinePassed:
        break;
    }
    return QString::fromUtf16(Text::NotAnsweredReason);
}

} // namespace

DrainThread::DrainThread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context,
                         StreamsOf streamsOf)
    : file_(std::move(file)), readIndex_(readIndex), writeIndex_(writeIndex), context_(std::move(context)),
      streamsOf_(std::move(streamsOf)), notices_(context_.homeDir),
      offers_(context_.deadLetters, context_.settings.heldPause, context_.settings.heldPauseCap)
{
    // The records freed among the waiting ones before a stop are known from their
    // flags, so that they are written again as they were before it.
    const std::optional<QByteArray> flags = file_.readFlags();
    if (!flags)
        return;
    const int span = recordsFromFront();
    for (int n = 0; n < span; ++n) {
        const int index = (readIndex + n) % kRingRecords;
        if (flags->at(index) == 0)
            freedBehind_.insert(index);
    }
}

DrainThread::~DrainThread()
{
    requestStop();
    if (thread_.joinable())
        thread_.join();
}

void DrainThread::start(Deliver deliver)
{
    deliver_ = std::move(deliver);
    {
        const std::lock_guard lock(endMutex_);
        ended_ = false;
    }
    thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void DrainThread::requestStop()
{
    thread_.request_stop();
}

bool DrainThread::waitEnded(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(endMutex_);
    if (!endWake_.wait_for(lock, timeout, [this] { return ended_; }))
        return false;
    lock.unlock();
    if (thread_.joinable())
        thread_.join();
    return true;
}

bool DrainThread::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(pauseMutex_);
    pauseWake_.wait_for(lock, stop_, duration, [] { return false; });
    return !stop_.stop_requested();
}

void DrainThread::Execute(std::stop_token stop)
{
    stop_ = stop;
    takeUpHolds();
    while (!stop.stop_requested())
        drainStep();
    const std::lock_guard lock(endMutex_);
    ended_ = true;
    endWake_.notify_all();
}

void DrainThread::drainStep()
{
    tellWaiting();
    offers_.step(*this);
    const int index = readIndex_.load();
    // A free record that the writer has passed is a gap left by an earlier
    // program, not the end of the messages. The writer's place is read first:
    // had it filled this record since, the flag read after would show it.
    const int writer = writeIndex_.load();
    const std::optional<std::uint8_t> flag = file_.readFlag(index);
    if (!flag) {
        qCWarning(lcPacketBuffer).noquote() << "cannot read record" << index << "of" << ringName();
        pause(kAgainPause);
        return;
    }
    if (*flag == 0 && index != writer) {
        freedBehind_.remove(index);
        advance();
        return;
    }
    if (*flag == 0) {
        if (!offers_.inRound())
            pause(settings().emptyPoll);
        return;
    }
    passWaiting_.clear();
    switch (deliverAt(index)) {
    case Delivery::Done:
        if (releaseRecord(index))
            advance();
        return;
    case Delivery::Again:
        pause(kAgainPause);
        return;
    case Delivery::Held:
        serveBehind();
        return;
    case Delivery::Stopped:
        return;
    }
}

DrainThread::Delivery DrainThread::deliverAt(int index)
{
    const auto progress = held_.constFind(index);
    if (progress != held_.cend() && !mayDeliver(*progress))
        return Delivery::Held;
    const std::optional<QByteArray> record = file_.readRecord(index);
    if (!record) {
        qCWarning(lcPacketBuffer).noquote() << "cannot read record" << index << "of" << ringName();
        return Delivery::Again;
    }
    return deliver_(index, *record);
}

// Whether a packet of a held record may go now; the streams it waits for join
// those of the pass, as its delivery would have them.
bool DrainThread::mayDeliver(const Progress &progress)
{
    for (std::size_t k = 0; k < progress.streams.size(); ++k) {
        const Stream stream = progress.streams[k];
        if (progress.delivered[k] || passWaiting_.contains(stream))
            continue;
        if (isDue(stream))
            return true;
        passWaiting_.insert(stream);
    }
    return false;
}

DrainThread::Delivery DrainThread::deliverPackets(int index, const QList<Packet> &packets)
{
    Progress progress = held_.take(index);
    if (progress.streams.size() != std::size_t(packets.size())) {
        progress.streams.clear();
        for (const Packet &packet : packets)
            progress.streams.push_back(packet.stream);
        progress.delivered.assign(progress.streams.size(), false);
    }
    for (std::size_t k = 0; k < progress.streams.size(); ++k) {
        const Packet &packet = packets[qsizetype(k)];
        if (progress.delivered[k] || passWaiting_.contains(packet.stream))
            continue;
        if (!isDue(packet.stream)) {
            passWaiting_.insert(packet.stream);
            continue;
        }
        switch (sendFirstOfStream(packet)) {
        case Sent::Stored:
        case Sent::GivenUp:
            progress.delivered[k] = true;
            break;
        case Sent::Waits:
        case Sent::NotSaved:
            passWaiting_.insert(packet.stream);
            break;
        case Sent::Stopped:
            held_.insert(index, std::move(progress));
            return Delivery::Stopped;
        }
        pause(settings().recordPause);
    }
    if (std::all_of(progress.delivered.begin(), progress.delivered.end(), [](bool delivered) { return delivered; }))
        return Delivery::Done;
    held_.insert(index, std::move(progress));
    return Delivery::Held;
}

// While the front waits, each record behind it is offered as it comes and each
// held stream when its pause is over.
void DrainThread::serveBehind()
{
    const QSet<Stream> frontWaits = passWaiting_;
    for (;;) {
        const int writer = writeIndex_.load();
        const PassEnd end = passBehind(writer, frontWaits);
        if (end == PassEnd::Stopped)
            return;
        if (std::any_of(frontWaits.begin(), frontWaits.end(), [this](Stream stream) { return isDue(stream); }))
            return;
        if (end == PassEnd::Moved)
            continue;
        noteWhetherRefusingAll();
        if (!waitForDueOrRecord(writer) || offers_.due(*this))
            return;
    }
}

DrainThread::PassEnd DrainThread::passBehind(int writer, const QSet<Stream> &frontWaits)
{
    passWaiting_ = frontWaits;
    if (closeGapsWhenDue())
        return PassEnd::Moved;
    const int front = readIndex_.load();
    for (int index = (front + 1) % kRingRecords; index != writer; index = (index + 1) % kRingRecords) {
        const std::optional<std::uint8_t> flag = file_.readFlag(index);
        if (!flag || *flag == 0)
            continue;
        switch (deliverAt(index)) {
        case Delivery::Done:
            if (releaseRecord(index)) {
                freedBehind_.insert(index);
                if (closeGapsWhenDue())
                    return PassEnd::Moved;
            }
            break;
        case Delivery::Stopped:
            return PassEnd::Stopped;
        case Delivery::Again:
        case Delivery::Held:
            break;
        }
        if (stop_.stop_requested())
            return PassEnd::Stopped;
    }
    return PassEnd::Finished;
}

// The writer writes only after the newest record and never passes the front: the
// records freed behind a waiting front are of no use to it until they join those
// ahead of it. That is done once they come to half of those, so that a move of the
// waiting records buys many messages.
bool DrainThread::closeGapsWhenDue()
{
    const int freed = int(freedBehind_.size());
    const int ahead = (readIndex_.load() - writeIndex_.load() + kRingRecords) % kRingRecords;
    if (freed == 0 || 2 * freed < ahead)
        return false;
    closeGaps();
    return true;
}

// Each used record from the newest down to the front moves up next to the one
// after it: their order stays, and the free records among them go to the front's
// side, ahead of the writer, which cannot reach them while the front is used.
void DrainThread::closeGaps()
{
    const auto before = [](int index) { return (index + kRingRecords - 1) % kRingRecords; };
    const int front = readIndex_.load();
    const int writer = writeIndex_.load();
    QHash<int, int> movedTo;
    int target = before(writer);
    for (int index = before(writer);; index = before(index)) {
        const std::optional<std::uint8_t> flag = file_.readFlag(index);
        if (!flag || (*flag != 0 && index != target && !file_.move(index, target))) {
            qCWarning(lcPacketBuffer).noquote() << "cannot move record" << index << "of" << ringName()
                                                << "up to the writer's place; the free records before it stay unused";
            break;
        }
        if (*flag != 0) {
            if (index != target)
                movedTo.insert(index, target);
            target = before(target);
        }
        if (index == front)
            break;
    }
    QHash<int, Progress> held;
    for (auto progress = held_.cbegin(); progress != held_.cend(); ++progress)
        held.insert(movedTo.value(progress.key(), progress.key()), progress.value());
    held_ = std::move(held);
    readIndex_.store(movedTo.value(front, front));
    freedBehind_.clear();
    for (int index = readIndex_.load(); index != writer; index = (index + 1) % kRingRecords) {
        if (file_.readFlag(index) == std::uint8_t(0))
            freedBehind_.insert(index);
    }
    qCInfo(lcPacketBuffer).noquote()
        << QStringLiteral("%1 waiting records of %2 moved up to the writer's place, the oldest from record %3 to %4; "
                          "the free records before it join those ahead of the writer")
               .arg(movedTo.size())
               .arg(ringName())
               .arg(front)
               .arg(readIndex_.load());
}

bool DrainThread::waitForDueOrRecord(int writer)
{
    const Clock::time_point until = nextDue();
    while (writeIndex_.load() == writer && !offers_.due(*this)) {
        tellWaiting();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return true;
        if (!pause(std::min(left, settings().emptyPoll)))
            return false;
    }
    return true;
}

bool DrainThread::isDue(Stream stream) const
{
    const auto hold = holds_.constFind(stream);
    if (hold == holds_.cend())
        return true;
    return Clock::now() >= hold->due;
}

DrainThread::Clock::time_point DrainThread::nextDue() const
{
    Clock::time_point next = Clock::time_point::max();
    for (auto hold = holds_.cbegin(); hold != holds_.cend(); ++hold)
        next = std::min(next, isDue(hold.key()) ? Clock::now() : hold->due);
    return next;
}

Sent DrainThread::sendFirstOfStream(const Packet &packet)
{
    const Sent sent = send(packet);
    switch (sent) {
    case Sent::Stored:
    case Sent::GivenUp:
        endHold(packet.stream);
        break;
    case Sent::Waits:
    case Sent::NotSaved:
        holdStream(packet.stream);
        break;
    case Sent::Stopped:
        break;
    }
    return sent;
}

void DrainThread::holdStream(Stream stream)
{
    const auto now = Clock::now();
    Hold &hold = holds_[stream];
    if (hold.pause.count() == 0) {
        hold.since = now;
        hold.pause = settings().heldPause;
        if (!notices_.keepWaiting(ringName(), stream, QDateTime::currentDateTimeUtc()))
            qCWarning(lcPacketBuffer).noquote() << "cannot note in" << notices_.path() << "that a stream of"
                                                << ringName() << "waits; after a restart it is told from then";
    } else {
        hold.pause = std::min(hold.pause * 2, settings().heldPauseCap);
    }
    hold.due = now + hold.pause;
}

void DrainThread::endHold(Stream stream)
{
    if (holds_.remove(stream) && !notices_.keepNoLongerWaiting(ringName(), {stream}))
        qCWarning(lcPacketBuffer).noquote() << "cannot note in" << notices_.path() << "that a stream of" << ringName()
                                            << "no longer waits; after a restart it is told waiting until it is stored";
}

void DrainThread::takeUpHolds()
{
    const QHash<Stream, QDateTime> kept = notices_.waitingSince(ringName());
    if (kept.isEmpty())
        return;
    const QSet<Stream> inRing = streamsInRing();
    const QDateTime wallNow = QDateTime::currentDateTimeUtc();
    const Clock::time_point now = Clock::now();
    QList<Stream> through;
    for (auto since = kept.cbegin(); since != kept.cend(); ++since) {
        const Stream stream = since.key();
        if (!inRing.contains(stream) && !(offers_.enabled() && context_.deadLetters.waitsAny({stream}))) {
            through.append(stream);
            continue;
        }
        // A clock set back since then counts as no wait before the start. Due at
        // once: the table may be free by now.
        const std::chrono::milliseconds waited(std::max<qint64>(0, since->msecsTo(wallNow)));
        holds_.insert(stream, Hold{now - waited, now, settings().heldPause});
    }
    if (!holds_.isEmpty())
        qCInfo(lcPacketBuffer).noquote()
            << QStringLiteral("%1 streams of %2 still wait as before the start").arg(holds_.size()).arg(ringName());
    if (through.isEmpty())
        return;
    // Stored, or lost with a ring file made anew: which cannot be told, and so
    // nothing is said of them to the operator.
    qCInfo(lcPacketBuffer).noquote()
        << QStringLiteral("%1 streams of %2 that waited before the start have no records left to wait with")
               .arg(through.size())
               .arg(ringName());
    if (!notices_.keepNoLongerWaiting(ringName(), through))
        qCWarning(lcPacketBuffer).noquote() << "cannot note in" << notices_.path() << "that they no longer wait";
}

void DrainThread::tellWaiting()
{
    if (!waitingNotice_)
        return;
    const Clock::time_point now = Clock::now();
    QList<Stream> waiting;
    for (auto hold = holds_.cbegin(); hold != holds_.cend(); ++hold) {
        if (now - hold->since >= settings().waitingNotice)
            waiting.append(hold.key());
    }
    std::sort(waiting.begin(), waiting.end());
    if (waiting == toldWaiting_)
        return;
    toldWaiting_ = waiting;
    waitingNotice_(waiting);
}

// Nothing of this ring stored since its oldest hold began: the storage, not a
// packet, is at fault, and the operator is told once.
void DrainThread::noteWhetherRefusingAll()
{
    const auto oldest = std::min_element(holds_.cbegin(), holds_.cend(),
                                         [](const Hold &a, const Hold &b) { return a.since < b.since; });
    if (oldest != holds_.cend() && !storedSince(oldest->since))
        context_.storage.noteRefusingAll(lastRefusal_, lastRefusedSentAt_, settings().heldPauseCap);
}

// From the front up to the writer's place: the whole ring when the writer stands at
// the front's used record.
int DrainThread::recordsFromFront() const
{
    const int front = readIndex_.load();
    const int span = (writeIndex_.load() - front + kRingRecords) % kRingRecords;
    return span == 0 && file_.readFlag(front).value_or(0) != 0 ? kRingRecords : span;
}

// The ring's records go before the letters while it takes no new message.
bool DrainThread::ringHasRoom() const
{
    return file_.readFlag(writeIndex_.load()) == std::uint8_t(0);
}

QSet<DrainThread::Stream> DrainThread::streamsInRing()
{
    QSet<Stream> streams;
    const int front = readIndex_.load();
    const int span = recordsFromFront();
    for (int n = 0; n < span; ++n) {
        const int index = (front + n) % kRingRecords;
        const std::optional<QByteArray> record = file_.readRecord(index);
        if (record && record->at(0) != 0) {
            const QList<Stream> ofRecord = streamsOf_(*record);
            const auto progress = held_.constFind(index);
            for (qsizetype k = 0; k < ofRecord.size(); ++k) {
                if (progress == held_.cend() || std::size_t(k) >= progress->delivered.size() ||
                    !progress->delivered[std::size_t(k)])
                    streams.insert(ofRecord[k]);
            }
        }
    }
    return streams;
}

bool DrainThread::releaseRecord(int index)
{
    // Until it is free the record would be delivered again.
    while (!file_.release(index)) {
        qCWarning(lcPacketBuffer).noquote() << "cannot free record" << index << "of" << ringName();
        if (!pause(kAgainPause))
            return false;
    }
    return true;
}

void DrainThread::advance()
{
    readIndex_.store((readIndex_.load() + 1) % kRingRecords);
}

winmsg::Hwnd DrainThread::adapterWindow()
{
    if (adapter_ != 0 && winmsg::IsWindow(adapter_))
        return adapter_;
    const auto since = std::chrono::steady_clock::now();
    auto nextLog = since + settings().missingLogEvery;
    for (;;) {
        adapter_ = context_.adapter.EnsureAdapterWindow(false);
        if (adapter_ != 0)
            return adapter_;
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextLog) {
            qCWarning(lcPacketBuffer).noquote() << "still no adapter window after"
                                                << std::chrono::duration_cast<std::chrono::seconds>(now - since).count()
                                                << "s; record" << readIndex_.load() << "of" << ringName() << "waits";
            nextLog += settings().missingLogEvery;
        }
        if (!pause(settings().adapterPoll))
            return 0;
    }
}

Sent DrainThread::send(const Packet &packet)
{
    const winmsg::Hwnd hwnd = stop_.stop_requested() ? 0 : adapterWindow();
    if (hwnd == 0)
        return Sent::Stopped;
    const auto sentAt = Clock::now();
    const winmsg::SendResult result =
        winmsg::SendCopyData(hwnd, packet.wParam, packet.dwData, packet.data, settings().sendTimeout);
    if (result.answered() && result.result == PACKET_STORED) {
        noteStored(sentAt);
        return Sent::Stored;
    }
    if (result.status == winmsg::SendStatus::WindowGone)
        adapter_ = 0;
    lastRefusal_ = whyNotStored(result);
    lastRefusedSentAt_ = sentAt;
    // Only the adapter's refusal is the packet's own fault. A busy or failing table
    // (the adapter waited out its busy limit already), or a send not answered, which
    // may be the adapter brought down by this very packet, waits its turn.
    if (result.answered() && result.result == PACKET_NOT_STORED)
        return giveUp(lastRefusal_, packet);
    return Sent::Waits;
}

// A letter without a device's record has no stream to hold.
Sent DrainThread::offerPacket(const Packet &packet)
{
    return packet.stream != 0 ? sendFirstOfStream(packet) : send(packet);
}

void DrainThread::noteStored(Clock::time_point sentAt)
{
    lastStoredSentAt_ = std::max(lastStoredSentAt_, sentAt);
    context_.storage.noteStored(sentAt);
}

Sent DrainThread::giveUp(const QString &why, const Packet &packet)
{
    if (!context_.deadLetters.save(why, packet.wParam, packet.dwData, packet.data)) {
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral(
                   "a packet of %1 for serial or key %2 was not stored and cannot be saved to %3; it stays in the ring")
                   .arg(ringName())
                   .arg(packet.dwData)
                   .arg(context_.deadLetters.path());
        return Sent::NotSaved;
    }
    qCWarning(lcPacketBuffer).noquote()
        << QStringLiteral("a packet of %1 for serial or key %2 was %3; saved to %4")
               .arg(ringName())
               .arg(packet.dwData)
               .arg(why)
               .arg(context_.deadLetters.path());
    return Sent::GivenUp;
}

DrainThread::Delivery DrainThread::saveUnreadable(int index, const QByteArray &record)
{
    // A release zeroes the content before the flag: a used flag over nothing but
    // zeros is a release that a kill cut short, after its message was delivered.
    if (record.mid(1).count('\0') == record.size() - 1) {
        qCInfo(lcPacketBuffer).noquote() << "record" << index << "of" << ringName()
                                         << "was delivered and half freed; freeing it";
        return Delivery::Done;
    }
    const QString why =
        QStringLiteral("%1 %2 в %3").arg(QString::fromUtf16(DeadLetters::kUnreadable)).arg(index).arg(ringName());
    if (!context_.deadLetters.save(why, 0, 0, record)) {
        qCWarning(lcPacketBuffer).noquote() << why << "cannot be saved to" << context_.deadLetters.path();
        return Delivery::Again;
    }
    qCWarning(lcPacketBuffer).noquote() << why << "saved to" << context_.deadLetters.path();
    return Delivery::Done;
}

} // namespace qm::packetbuf
