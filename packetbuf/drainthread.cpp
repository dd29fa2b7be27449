#include "packetbuf/drainthread.h"

#include "packetbuf/log.h"

#include <algorithm>

namespace qm::packetbuf {

namespace {

constexpr int kSends = 3;
// A record that could not be read, freed or saved is tried again after this.
constexpr std::chrono::seconds kAgainPause(1);

QString whyNotStored(const winmsg::SendResult &result)
{
    switch (result.status) {
    case winmsg::SendStatus::Answered:
        return QStringLiteral("refused (%1)").arg(result.result);
    case winmsg::SendStatus::WindowGone:
        return QStringLiteral("adapter window gone");
    case winmsg::SendStatus::DeadlinePassed:
        break;
    }
    return QStringLiteral("not answered in time");
}

} // namespace

DrainThread::DrainThread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context)
    : file_(std::move(file)), readIndex_(readIndex), writeIndex_(writeIndex), context_(context)
{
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
    while (!stop.stop_requested())
        drainStep();
    const std::lock_guard lock(endMutex_);
    ended_ = true;
    endWake_.notify_all();
}

void DrainThread::drainStep()
{
    if (offerRequested_.exchange(false))
        offerDeadLetters();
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
        if (steppedOver_++ == 0)
            firstSteppedOver_ = index;
        advance();
        return;
    }
    reportSteppedOver();
    if (*flag == 0) {
        pause(settings().emptyPoll);
        return;
    }
    const std::optional<QByteArray> record = file_.readRecord(index);
    if (!record) {
        qCWarning(lcPacketBuffer).noquote() << "cannot read record" << index << "of" << ringName();
        pause(kAgainPause);
        return;
    }
    switch (deliver_(index, *record)) {
    case Delivery::Done:
        heldPause_ = std::chrono::milliseconds(0);
        triedBehind_.reset();
        if (releaseRecord(index))
            advance();
        return;
    case Delivery::Again:
        pause(kAgainPause);
        return;
    case Delivery::Held:
        holdFront(index);
        return;
    case Delivery::Stopped:
        return;
    }
}

DrainThread::Delivery DrainThread::deliverPackets(int index, const QList<Packet> &packets)
{
    Progress progress = held_.take(index);
    progress.packets.resize(std::size_t(packets.size()), PacketState::Waiting);
    std::optional<Delivery> cut = sendRefused(packets, progress);
    for (std::size_t k = 0; !cut && k < progress.packets.size(); ++k) {
        if (progress.packets[k] != PacketState::Waiting)
            continue;
        std::optional<Clock::time_point> refused;
        switch (send(packets[qsizetype(k)], refused)) {
        case Sent::Stored:
            progress.packets[k] = PacketState::Delivered;
            // The storage works: the packets refused before this one are judged now.
            cut = sendRefused(packets, progress);
            break;
        case Sent::GivenUp:
            progress.packets[k] = PacketState::Delivered;
            break;
        case Sent::NotSaved:
            cut = Delivery::Again;
            [[fallthrough]];
        case Sent::Refused:
            progress.packets[k] = PacketState::Refused;
            progress.refused = std::max(progress.refused.value_or(*refused), *refused);
            break;
        case Sent::Stopped:
            cut = Delivery::Stopped;
            break;
        }
        if (!cut)
            pause(settings().recordPause);
    }
    const bool refused = std::find(progress.packets.begin(), progress.packets.end(), PacketState::Refused) !=
                         progress.packets.end();
    if (!cut && !refused)
        return Delivery::Done;
    held_.insert(index, std::move(progress));
    return cut.value_or(Delivery::Held);
}

std::optional<DrainThread::Delivery> DrainThread::sendRefused(const QList<Packet> &packets, Progress &progress)
{
    for (std::size_t k = 0; k < progress.packets.size(); ++k) {
        if (progress.packets[k] != PacketState::Refused)
            continue;
        std::optional<Clock::time_point> refused = progress.refused;
        switch (send(packets[qsizetype(k)], refused)) {
        case Sent::Stored:
        case Sent::GivenUp:
            progress.packets[k] = PacketState::Delivered;
            break;
        case Sent::Refused:
            return std::nullopt;
        case Sent::NotSaved:
            return Delivery::Again;
        case Sent::Stopped:
            return Delivery::Stopped;
        }
        pause(settings().recordPause);
    }
    return std::nullopt;
}

// The front record's packets are refused, and nothing else was stored since: what
// waits behind it tells whether the adapter refuses them or stores nothing at all.
// Once something is stored, the front goes again at once and its refused packets
// are judged; while everything is refused, it waits out the pause, and each record
// that comes in meanwhile is tried as it comes.
void DrainThread::holdFront(int front)
{
    heldPause_ = heldPause_.count() == 0 ? settings().heldPause : std::min(heldPause_ * 2, settings().heldPauseCap);
    const auto until = Clock::now() + heldPause_;
    for (;;) {
        tryBehind(front);
        const std::optional<Clock::time_point> refused = held_.value(front).refused;
        if (refused && context_.storage.storedSince(*refused))
            return;
        context_.storage.noteRefusingAll(lastRefusal_, settings().heldPauseCap);
        if (!pauseForNewRecord(until))
            return;
    }
}

// A waiting record behind the front: the first not tried yet, else the one after
// the record tried last, so that over the holds each gets its turn. Freed, it is a
// gap that the drain steps over after the front.
void DrainThread::tryBehind(int front)
{
    const int behind = (front + 1) % kRingRecords;
    std::optional<int> index = nextWaiting(behind, front, true);
    if (!index)
        index = nextWaiting(triedBehind_ ? (*triedBehind_ + 1) % kRingRecords : behind, front, false);
    if (!index && triedBehind_)
        index = nextWaiting(behind, front, false);
    if (!index)
        return;
    triedBehind_ = index;
    const std::optional<QByteArray> record = file_.readRecord(*index);
    if (record && deliver_(*index, *record) == Delivery::Done)
        releaseRecord(*index);
}

std::optional<int> DrainThread::nextWaiting(int from, int front, bool untried) const
{
    const int writer = writeIndex_.load();
    for (int index = from; index != writer && index != front; index = (index + 1) % kRingRecords) {
        const std::optional<std::uint8_t> flag = file_.readFlag(index);
        if (!flag)
            return std::nullopt;
        if (*flag != 0 && !(untried && held_.contains(index)))
            return index;
    }
    return std::nullopt;
}

bool DrainThread::pauseForNewRecord(Clock::time_point until)
{
    const int writer = writeIndex_.load();
    while (writeIndex_.load() == writer) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0 || !pause(std::min(left, settings().emptyPoll)))
            return false;
    }
    return true;
}

// What an earlier offer left goes first, then the file as it is now.
void DrainThread::offerDeadLetters()
{
    Offered offered;
    const bool leftOver = context_.deadLetters.offerLeftOver();
    if (offerLines(offered) && leftOver)
        offerLines(offered);
    qCInfo(lcPacketBuffer).noquote()
        << QStringLiteral("dead letters offered again: %1 stored, %2 refused again, %3 are no packets and stay, %4 "
                          "wait for the next offer")
               .arg(offered.stored)
               .arg(offered.refused)
               .arg(offered.kept)
               .arg(offered.waiting);
}

// Each line leaves the offer once it is stored or saved again, so that a stop or
// a crash never has it offered twice. False when lines wait for the next offer.
bool DrainThread::offerLines(Offered &offered)
{
    DeadLetters &letters = context_.deadLetters;
    QList<QByteArray> lines = letters.beginOffer();
    while (!lines.isEmpty()) {
        const std::optional<DeadLetters::Letter> letter = DeadLetters::packetOf(lines.first());
        if (!letter) {
            if (!letters.keep(lines.first()))
                break;
            ++offered.kept;
        } else {
            std::optional<Clock::time_point> refused;
            const Sent sent = send({letter->wParam, letter->dwData, letter->data}, refused);
            if (sent != Sent::Stored && sent != Sent::GivenUp)
                break;
            ++(sent == Sent::Stored ? offered.stored : offered.refused);
        }
        lines.removeFirst();
        if (!letters.offerLeft(lines))
            break;
    }
    offered.waiting += int(lines.size());
    return lines.isEmpty();
}

void DrainThread::reportSteppedOver()
{
    if (steppedOver_ == 0)
        return;
    qCInfo(lcPacketBuffer).noquote() << "stepped over" << steppedOver_ << "free records of" << ringName()
                                     << "from record" << firstSteppedOver_ << "among the waiting ones";
    steppedOver_ = 0;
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
            qCWarning(lcPacketBuffer).noquote()
                << "still no adapter window after"
                << std::chrono::duration_cast<std::chrono::seconds>(now - since).count() << "s; record"
                << readIndex_.load() << "of" << ringName() << "waits";
            nextLog += settings().missingLogEvery;
        }
        if (!pause(settings().adapterPoll))
            return 0;
    }
}

DrainThread::Sent DrainThread::send(const Packet &packet, std::optional<Clock::time_point> &refused)
{
    for (int sends = 0; sends < kSends; ++sends) {
        if (sends > 0 && !pause(settings().retryPause))
            return Sent::Stopped;
        const winmsg::Hwnd hwnd = stop_.stop_requested() ? 0 : adapterWindow();
        if (hwnd == 0)
            return Sent::Stopped;
        // Another packet stored since this one's first refusal shows a storage that
        // works; one stored while this send is refused may be the storage coming back
        // just then, and counts for the next send.
        const bool othersStored = refused && context_.storage.storedSince(*refused);
        const auto sentAt = Clock::now();
        const winmsg::SendResult result =
            winmsg::SendCopyData(hwnd, packet.wParam, packet.dwData, packet.data, settings().sendTimeout);
        if (result.answered() && result.result == 0) {
            context_.storage.noteStored(sentAt);
            return Sent::Stored;
        }
        if (result.status == winmsg::SendStatus::WindowGone)
            adapter_ = 0;
        lastRefusal_ = whyNotStored(result);
        if (!refused)
            refused = Clock::now();
        if (othersStored)
            return giveUp(lastRefusal_, packet);
    }
    return Sent::Refused;
}

DrainThread::Sent DrainThread::giveUp(const QString &why, const Packet &packet)
{
    if (!context_.deadLetters.save(why, packet.wParam, packet.dwData, packet.data)) {
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral("a packet of %1 for serial or key %2 was not stored and cannot be saved to %3; it stays in the ring")
                   .arg(ringName())
                   .arg(packet.dwData)
                   .arg(context_.deadLetters.path());
        return Sent::NotSaved;
    }
    qCWarning(lcPacketBuffer).noquote()
        << QStringLiteral("a packet of %1 for serial or key %2 was %3 while others were stored; saved to %4")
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
        QStringLiteral("%1 %2 of %3").arg(QLatin1String(DeadLetters::kUnreadable)).arg(index).arg(ringName());
    if (!context_.deadLetters.save(why, 0, 0, record)) {
        qCWarning(lcPacketBuffer).noquote() << why << "cannot be saved to" << context_.deadLetters.path();
        return Delivery::Again;
    }
    qCWarning(lcPacketBuffer).noquote() << why << "saved to" << context_.deadLetters.path();
    return Delivery::Done;
}

} // namespace qm::packetbuf
