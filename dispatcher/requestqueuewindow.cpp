/*
 * Queues poll requests by scanner channel and hands them on from two timers. The schedule timer
 * fires due or triggered groups into the queues; the queue timer offers the head of each queue to
 * the scanner, or to the viewer when it is a report request. Nothing is queued by channel until a
 * channel map arrives, and the map also brings in the poll groups and lets the timers start.
 * Messages can be handled in the middle of a send, so the queues and the lock may change while a
 * queue step runs.
 */
#include "dispatcher/requestqueuewindow.h"

#include "common/autoreport.h"
#include "common/captions.h"
#include "dispatcher/log.h"

#include <algorithm>

namespace qm::dispatcher {

namespace {

// WM_QUEUE_CONTROL commands.
constexpr std::uint32_t kQueueRequest = 0;
constexpr std::uint32_t kQueueUnlock = 2;
constexpr std::uint32_t kQueueLock = 3;

// WM_COPYDATA tag of the channel map.
constexpr std::uint32_t kChannelMapTag = 0;

int tryCount(const ombrel::Ombrel &ini, const ombrel::groups::IntKey &key)
{
    // A setting of 0 or less still gives one try.
    return std::max(1, ini.groups().read(key));
}

} // namespace

// m_ini is declared before the try counts and the scanner link, so it is already filled when they
// are built from it. The timers are set up here but not started; LoadChannelMap or SetAutoMode
// does that.
RequestQueueWindow::RequestQueueWindow(ombrel::Ombrel ini, LocalClock clock, QueueTimings timings, QObject *parent)
    : QObject(parent),
      m_ini(std::move(ini)),
      m_clock(std::move(clock)),
      m_retryManual(tryCount(m_ini, ombrel::groups::retry_manual)),
      m_retryAuto(tryCount(m_ini, ombrel::groups::retry_auto)),
      m_scanner(m_ini, timings.scannerRestart, timings.scannerAnswer),
      m_viewer(timings.partnerStart, timings.viewerAnswer)
{
    m_queueTimer.setInterval(timings.queueStep);
    m_queueTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_queueTimer, &QTimer::timeout, this, &RequestQueueWindow::QueueStep);
    m_scheduleTimer.setInterval(timings.scheduleStep);
    m_scheduleTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_scheduleTimer, &QTimer::timeout, this, &RequestQueueWindow::ScheduleStep);
}

EnqueueResult RequestQueueWindow::EnqueueRequest(bool front, const PollRequest &request)
{
    const auto word = PollRequestWord::pack(request);
    if (!word) {
        qCWarning(lcDispatcher, "request '%c' of flow computer %u run %d not queued: a value does not fit the request",
                  request.letter, request.number, request.run);
        return EnqueueResult::Refused;
    }
    const auto channel = m_table.channelOf(request.number);
    if (!channel)
        return EnqueueResult::NotPolled;
    ChannelQueue &queue = m_queues[static_cast<std::size_t>(*channel)];
    if (front) {
        // The fresh id marks this one entry, so that after a send the step can remove exactly the
        // entry it offered, even if an equal request has taken its place meanwhile.
        queue.putFront({*word, m_retryManual, ++m_lastId});
        return EnqueueResult::Queued;
    }
    return queue.putBack({*word, m_retryAuto, ++m_lastId}) ? EnqueueResult::Queued : EnqueueResult::AlreadyQueued;
}

bool RequestQueueWindow::LoadChannelMap(const QByteArray &payload)
{
    // Parsed before anything is touched, so a refused payload leaves the table, the groups and the
    // timers as they were.
    auto entries = ChannelMap::entriesFromBytes(payload);
    if (!entries) {
        qCWarning(lcDispatcher, "channel map of %lld bytes refused: it is no list of channels",
                  static_cast<long long>(payload.size()));
        return false;
    }
    m_queueTimer.stop();
    m_scheduleTimer.stop();
    m_table.load(std::move(*entries));
    m_groups = ReadPollGroups(m_ini);
    m_mapLoaded = true;
    updateQueueTimer();
    // The groups just read are not armed yet. Setting the same mode again arms them when automatic
    // mode is on; when it is off, the schedule timer simply stays stopped.
    SetAutoMode(m_autoMode);
    emit channelMapLoaded();
    return true;
}

int RequestQueueWindow::DropComputerRequests(std::uint32_t number)
{
    if (number < 1)
        return 0;
    const auto channel = m_table.channelOf(number);
    if (!channel)
        return 0;
    return m_queues[static_cast<std::size_t>(*channel)].removeComputer(number);
}

void RequestQueueWindow::SetQueueLocked(bool locked)
{
    m_locked = locked;
    updateQueueTimer();
}

void RequestQueueWindow::updateQueueTimer()
{
    if (m_mapLoaded && !m_locked) {
        // Starting a running QTimer would begin its interval again, so a repeated unlock must not
        // delay the next step.
        if (!m_queueTimer.isActive())
            m_queueTimer.start();
    } else {
        m_queueTimer.stop();
    }
}

int RequestQueueWindow::QueuedRequestCount() const
{
    int count = 0;
    for (const ChannelQueue &queue : m_queues)
        count += queue.size();
    return count;
}

void RequestQueueWindow::SetAutoMode(bool on)
{
    m_autoMode = on;
    if (!on) {
        m_scheduleTimer.stop();
        return;
    }
    // A step in the second of arming would see the due time as passed.
    const int now = secondOfDay(m_clock());
    for (PollGroup &group : m_groups)
        group.schedule.ArmSchedule(now);
    m_lastScheduleSecond = now;
    m_scheduleTimer.start();
}

// Here member is a position in the group counted from 1, not a flow-computer number, and 0 stands
// for all; run works alike. The order is member, then run, then letter: computer 12 with runs 1
// and 3 and letters "AB" gives 1A, 1B, 3A, 3B.
QList<PollRequest> RequestQueueWindow::groupRequests(const PollGroup &group, int member, int run) const
{
    QList<PollRequest> requests;
    for (int m = 0; m < group.members.size(); ++m) {
        if (member != 0 && m + 1 != member)
            continue;
        const GroupMember &computer = group.members[m];
        for (const int memberRun : computer.runs) {
            if (run != 0 && memberRun != run)
                continue;
            for (const char letter : group.letters)
                requests.append({static_cast<std::uint32_t>(computer.number), memberRun, letter, true});
        }
    }
    return requests;
}

void RequestQueueWindow::FireGroup(int group, bool manual, int member, int run)
{
    if (group < 0 || group >= m_groups.size())
        return;
    const QList<PollRequest> requests = groupRequests(m_groups[group], manual ? member : 0, manual ? run : 0);
    if (manual) {
        // Each request goes to the head, so they are queued last to first: A, B, C put in as C, B,
        // A leave A in front.
        for (auto request = requests.crbegin(); request != requests.crend(); ++request)
            EnqueueRequest(true, *request);
    } else {
        for (const PollRequest &request : requests)
            EnqueueRequest(false, request);
    }
}

void RequestQueueWindow::ScheduleStep()
{
    const int now = secondOfDay(m_clock());
    // The timer may tick twice within one second of the clock; the second tick must not look at
    // the schedules again.
    if (m_lastScheduleSecond == now)
        return;
    m_lastScheduleSecond = now;
    for (int g = 0; g < m_groups.size(); ++g) {
        if (m_groups[g].schedule.CheckSchedule(now))
            FireGroup(g, false);
        if (!m_pendingTriggerName.isEmpty() && m_groups[g].name == m_pendingTriggerName) {
            // Cleared at the first match, so a later group of the same name does not fire as well.
            // A name that matches no group stays pending until one does or another name replaces
            // it.
            m_pendingTriggerName.clear();
            FireGroup(g, false);
        }
    }
}

void RequestQueueWindow::QueueStep()
{
    // Shared by all queues of this step, so the scanner is looked up, and perhaps started, at most
    // once per step.
    TickScanner scanner;
    for (ChannelQueue &queue : m_queues) {
        // A lock that came in during a send holds the rest of the queues too.
        if (m_locked || !SendQueueHead(queue, scanner))
            return;
    }
}

// Offers the head of one queue. False when the scanner is gone or does not answer:
// the other queues then wait for the next step rather than for one deadline each.
bool RequestQueueWindow::SendQueueHead(ChannelQueue &queue, TickScanner &scanner)
{
    if (queue.isEmpty())
        return true;
    // A copy, because the queue may change during the send and a reference to its head could then
    // point at another entry.
    const QueueEntry head = queue.head();
    if (AutoReportRequest::isReportLetter(PollRequestWord::unpack(head.word).letter)) {
        // Reports go to the viewer, so they need no scanner window. The entry leaves the queue
        // before the send, so it cannot be offered a second time.
        queue.remove(head.id);
        m_viewer.SendAutoReportRequest(head.word);
        return true;
    }
    if (!scanner.lookedUp) {
        scanner.hwnd = m_scanner.findOrStart();
        scanner.lookedUp = true;
    }
    // Not a reason to end the step: a later queue may have a report at its head, which goes out
    // without the scanner.
    if (scanner.hwnd == 0)
        return true;
    // While the scanner handles the request, messages sent to the dispatcher are
    // handled too: a drop notice may have taken the entry, and it is looked up again.
    switch (m_scanner.OfferPollRequest(scanner.hwnd, head.word)) {
    case ScannerLink::Offer::Taken:
        queue.remove(head.id);
        // The copy is passed on, since the entry itself is no longer in the queue.
        queue.recordSent(head);
        return true;
    // The request stays queued and is offered again in a later step, while the other channels
    // still get their turn now.
    case ScannerLink::Offer::Busy:
        return true;
    case ScannerLink::Offer::NoAnswer:
    case ScannerLink::Offer::Gone:
        break;
    }
    return false;
}

std::optional<std::int32_t> RequestQueueWindow::HandleMessage(const winmsg::Message &message)
{
    switch (message.msg) {
    case WM_COPYDATA:
        // The result is 0 for a wrong tag or a refused sender too, so the sender cannot tell from
        // it whether the map was taken.
        if (message.dwData != kChannelMapTag)
            qCWarning(lcDispatcher, "WM_COPYDATA with tag %u ignored", message.dwData);
        else if (fromScanner(message))
            LoadChannelMap(message.data);
        return 0;
    case WM_DROP_COMPUTER_REQUESTS:
        if (fromScanner(message))
            DropComputerRequests(message.wParam);
        return 0;
    case WM_REQUEST_DONE:
        return 0;
    case WM_QUEUE_CONTROL:
        queueControl(message.wParam);
        return 0;
    default:
        return std::nullopt;
    }
}

void RequestQueueWindow::queueControl(std::uint32_t command)
{
    switch (command) {
    case kQueueUnlock:
    case kQueueLock:
        // The lock is set before the signal goes out, so slots that ask isQueueLocked() see the
        // new state. The signal is sent even if the state did not change.
        SetQueueLocked(command == kQueueLock);
        emit queueLockChanged(m_locked);
        break;
    case kQueueRequest:
        // It would carry only two bits of the letter and no start time.
        qCWarning(lcDispatcher, "WM_QUEUE_CONTROL asking to queue a request ignored: it cannot name one");
        break;
    default:
        break;
    }
}

bool RequestQueueWindow::fromScanner(const winmsg::Message &message) const
{
    if (winmsg::SenderOwnsWindow(message, QString::fromUtf16(Caption::Scanner)))
        return true;
    qCWarning(lcDispatcher, "message 0x%x from process %d refused: it does not own the window \"Сканер\"", message.msg,
              static_cast<int>(message.senderPid));
    return false;
}

} // namespace qm::dispatcher
