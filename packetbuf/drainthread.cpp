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
    switch (deliver_(*record)) {
    case Delivery::Done:
        heldPause_ = std::chrono::milliseconds(0);
        firstRefusal_.reset();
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

template <typename Work> auto DrainThread::aside(Work &&work)
{
    offeringAside_ = true;
    firstAsideRefusal_.reset();
    const auto result = work();
    offeringAside_ = false;
    return result;
}

void DrainThread::holdFront(int index)
{
    heldPause_ = heldPause_.count() == 0 ? settings().heldPause : std::min(heldPause_ * 2, settings().heldPauseCap);
    if (pause(heldPause_))
        offerNextWaiting(index);
}

// Stored, the record after the held one shows that the storage works, and the
// front record is then judged on its own.
void DrainThread::offerNextWaiting(int front)
{
    const int writer = writeIndex_.load();
    for (int index = (front + 1) % kRingRecords; index != writer && index != front;
         index = (index + 1) % kRingRecords) {
        const std::optional<std::uint8_t> flag = file_.readFlag(index);
        if (!flag)
            return;
        if (*flag == 0)
            continue;
        const std::optional<QByteArray> record = file_.readRecord(index);
        if (!record)
            return;
        // Freed, it is a gap that the drain steps over after the front.
        if (aside([&] { return deliver_(*record); }) == Delivery::Done)
            releaseRecord(index);
        return;
    }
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
            const Sent sent = aside([&] { return sendWithRetries(letter->wParam, letter->dwData, letter->data); });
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

DrainThread::Sent DrainThread::sendWithRetries(std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data)
{
    std::optional<StorageWatch::Clock::time_point> &firstRefusal =
        offeringAside_ ? firstAsideRefusal_ : firstRefusal_;
    winmsg::SendResult last;
    // Another packet stored before the last send shows a storage that works; one
    // stored while that send was refused may be the storage coming back just then.
    bool othersStored = false;
    for (int sends = 0; sends < kSends; ++sends) {
        if (sends > 0 && !pause(settings().retryPause))
            return Sent::Stopped;
        const winmsg::Hwnd hwnd = stop_.stop_requested() ? 0 : adapterWindow();
        if (hwnd == 0)
            return Sent::Stopped;
        othersStored = firstRefusal && context_.storage.storedSince(*firstRefusal);
        const auto sentAt = StorageWatch::Clock::now();
        last = winmsg::SendCopyData(hwnd, wParam, dwData, data, settings().sendTimeout);
        if (last.answered() && last.result == 0) {
            context_.storage.noteStored(sentAt);
            firstRefusal.reset();
            return Sent::Stored;
        }
        if (last.status == winmsg::SendStatus::WindowGone)
            adapter_ = 0;
        if (!firstRefusal)
            firstRefusal = StorageWatch::Clock::now();
    }
    const QString why = whyNotStored(last);
    if (othersStored) {
        firstRefusal.reset();
        return giveUp(why, wParam, dwData, data);
    }
    context_.storage.noteRefusingAll(why, settings().heldPauseCap);
    return Sent::Held;
}

DrainThread::Sent DrainThread::giveUp(const QString &why, std::uint32_t wParam, std::uint32_t dwData,
                                      const QByteArray &data)
{
    if (!context_.deadLetters.save(why, wParam, dwData, data)) {
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral("a packet of %1 for serial or key %2 was not stored and cannot be saved to %3; it stays in the ring")
                   .arg(ringName())
                   .arg(dwData)
                   .arg(context_.deadLetters.path());
        return Sent::NotSaved;
    }
    qCWarning(lcPacketBuffer).noquote()
        << QStringLiteral("a packet of %1 for serial or key %2 was %3 after %4 sends while others were stored; saved to %5")
               .arg(ringName())
               .arg(dwData)
               .arg(why)
               .arg(kSends)
               .arg(context_.deadLetters.path());
    return Sent::GivenUp;
}

std::optional<DrainThread::Delivery> DrainThread::endsDelivery(Sent sent)
{
    switch (sent) {
    case Sent::Stored:
    case Sent::GivenUp:
        break;
    case Sent::Stopped:
        return Delivery::Stopped;
    case Sent::NotSaved:
        return Delivery::Again;
    case Sent::Held:
        return Delivery::Held;
    }
    return std::nullopt;
}

DrainThread::Delivery DrainThread::saveUnreadable(const QByteArray &record)
{
    // A release zeroes the content before the flag: a used flag over nothing but
    // zeros is a release that a kill cut short, after its message was delivered.
    if (record.mid(1).count('\0') == record.size() - 1) {
        qCInfo(lcPacketBuffer).noquote() << "record" << readIndex_.load() << "of" << ringName()
                                         << "was delivered and half freed; freeing it";
        return Delivery::Done;
    }
    const QString why =
        QStringLiteral("%1 %2 of %3").arg(QLatin1String(DeadLetters::kUnreadable)).arg(readIndex_.load()).arg(ringName());
    if (!context_.deadLetters.save(why, 0, 0, record)) {
        qCWarning(lcPacketBuffer).noquote() << why << "cannot be saved to" << context_.deadLetters.path();
        return Delivery::Again;
    }
    qCWarning(lcPacketBuffer).noquote() << why << "saved to" << context_.deadLetters.path();
    return Delivery::Done;
}

} // namespace qm::packetbuf
