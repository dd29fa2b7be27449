/*
 * Makes channel windows on demand and carries changes to them from worker threads to the UI
 * thread. A worker's change goes into a queue guarded by a mutex, and a posted take or the batch
 * timer later runs it on the UI thread. A change made on the UI thread first drains that queue, so
 * the order of arrival holds. The windows themselves are touched on the UI thread only.
 */
#include "scanner/app/scannerwindows.h"

#include "platform/tsan/handover.h"
#include "scanner/app/channelwindowoutput.h"
#include "scanner/channel/groupoptions.h"

#include <QThread>

#include <utility>

namespace qm::scanner::app {

ScannerWindows::ScannerWindows(const ombrel::Ombrel &ini, LocalClock clock, std::function<qint64()> shownComputer)
    : cycle(ini, std::move(clock), std::move(shownComputer)), requestList(ini), m_ini(ini),
      m_offerDump(readGroupOptions(ini).showDump), m_channels(kScannerChannels)
{
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(kChangeBatch);
    QObject::connect(&m_batchTimer, &QTimer::timeout, &m_uiContext, [this] { makeQueued(); });
}

void ScannerWindows::change(int index, Change change)
{
    if (QThread::currentThread() == m_uiContext.thread()) {
        // This leaves m_takeScheduled alone: the take still due finds the queue empty and clears
        // it.
        makeQueuedNow();
        change(channel(index));
        return;
    }
    bool post = false;
    {
        const std::lock_guard lock(m_queueMutex);
        m_queued.push_back({index, std::move(change)});
        // Only the worker that turns the flag from false to true posts a take; the others rely on
        // the one already due.
        post = !std::exchange(m_takeScheduled, true);
    }
    if (post)
        postCall(&m_uiContext, [this] { makeQueued(); });
}

void ScannerWindows::takeChangesNext()
{
    postCall(&m_uiContext, [this] { makeQueuedNow(); });
}

void ScannerWindows::makeQueuedNow()
{
    std::vector<Queued> taken;
    {
        const std::lock_guard lock(m_queueMutex);
        // The queue is emptied under the lock but run after it is released, since a change may
        // call change again and the mutex is not recursive.
        taken = std::exchange(m_queued, {});
    }
    make(taken);
}

void ScannerWindows::make(std::vector<Queued> &taken)
{
    for (Queued &queued : taken)
        queued.change(channel(queued.index));
}

// UI thread: what came is made now; the next take waits for the batch timer, and
// only an empty queue lets the next change from a worker post a take again.
void ScannerWindows::makeQueued()
{
    std::vector<Queued> taken;
    {
        const std::lock_guard lock(m_queueMutex);
        taken = std::exchange(m_queued, {});
        // A change at 0 ms posts a take, which starts the 40 ms timer. One at 10 ms only queues
        // and is made when the timer fires; if the take after that finds nothing, the flag falls.
        m_takeScheduled = !taken.empty();
    }
    if (taken.empty())
        return;
    make(taken);
    m_batchTimer.start();
}

ChannelWindow &ScannerWindows::channel(int index)
{
    // An index outside the vector, negative ones included, throws std::out_of_range.
    std::unique_ptr<ChannelWindow> &window = m_channels.at(static_cast<std::size_t>(index));
    if (!window) {
        window = std::make_unique<ChannelWindow>(index, m_ini, m_offerDump);
        // The window is already in its slot here, so a binder that asks for the same channel gets
        // this window.
        if (m_bind)
            m_bind(*window);
    }
    return *window;
}

void ScannerWindows::bindEachChannel(std::function<void(ChannelWindow &)> bind)
{
    m_bind = std::move(bind);
    for (ChannelWindow *window : madeChannels())
        m_bind(*window);
}

std::vector<ChannelWindow *> ScannerWindows::madeChannels() const
{
    std::vector<ChannelWindow *> made;
    for (const std::unique_ptr<ChannelWindow> &window : m_channels) {
        if (window)
            made.push_back(window.get());
    }
    return made;
}

ScannerChannels::OutputFactory windowOutputs(ScannerWindows &windows, ScannerLogFile &logFile, ui::UiBridge &bridge)
{
    // The factory holds references, so all three objects must outlive it.
    return [&windows, &logFile, &bridge](int index) -> std::shared_ptr<ChannelOutput> {
        return std::make_shared<ChannelWindowOutput>(windows, index, logFile, bridge);
    };
}

} // namespace qm::scanner::app
