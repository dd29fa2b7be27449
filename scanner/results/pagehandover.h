#pragma once

#include "scanner/results/packetroad.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The synced hand-over of a page runs on a thread of its own while the worker asks
// the device for the next page: the packet buffer answers only once a page is on
// disk, and that wait need not hold up the device. The thread lasts for the
// request's pages: a thread made and ended for each page cost about 2 % of the
// device's pace. One run is in flight at a time, so that pages reach the database
// in the order they were read; the worker waits for the run in flight before it
// hands over the next one or ends its read.
//
//   handOver.start([...] { return road->Send(run, intoBuffer, stop); });
//   ... exchange the next page ...
//   const RunDelivery delivery = handOver.wait();
namespace qm::scanner {

class PageHandOver {
  public:
    using Job = std::function<RunDelivery()>;

    PageHandOver() = default;
    PageHandOver(const PageHandOver &) = delete;
    PageHandOver &operator=(const PageHandOver &) = delete;
    // Lets the run in flight end, then ends the thread.
    ~PageHandOver();

    // Runs the job behind the caller; the run before must have been waited for.
    void start(Job job);
    // A job was started and not waited for.
    bool inFlight() const { return m_inFlight; }
    // The delivery of the job in flight, once it has ended.
    RunDelivery wait();

  private:
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Job> m_job;
    std::optional<RunDelivery> m_delivery;
    bool m_ending = false;
    bool m_inFlight = false; // the caller's thread only
    std::thread m_thread;    // started by the first job
};

} // namespace qm::scanner
