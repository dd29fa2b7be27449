/*
 * Passes one job at a time from the caller to a lasting thread and the delivery back, through two
 * optional slots under one mutex: start fills the first, serve empties it, runs the job and fills
 * the second, and wait empties that.
 */
#include "scanner/results/pagehandover.h"

#include <utility>

namespace qm::scanner {

PageHandOver::~PageHandOver()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PageHandOver::start(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_job = std::move(job);
        m_delivery.reset();
    }
    m_inFlight = true;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { serve(); });
    m_changed.notify_all();
}

RunDelivery PageHandOver::wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_delivery.has_value(); });
    m_inFlight = false;
    return *std::exchange(m_delivery, std::nullopt);
}

void PageHandOver::serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_job.has_value() || m_ending; });
        // A job still in the slot runs even after the end was asked for; the thread leaves only
        // when the slot is empty.
        if (!m_job)
            return;
        Job job = std::move(*std::exchange(m_job, std::nullopt));
        // Unlocked while the job runs, so that the destructor can set its flag meanwhile.
        lock.unlock();
        RunDelivery delivery = job();
        lock.lock();
        m_delivery = std::move(delivery);
        m_changed.notify_all();
    }
}

} // namespace qm::scanner
