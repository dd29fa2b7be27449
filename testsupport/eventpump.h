#pragma once

// Waiting in a test for what the event loop brings: window messages, socket
// data, a finished process, a worker's queued signal.
#include <chrono>
#include <functional>

namespace qm::test {

// Runs the event loop until `done` holds or the time (stretched in a sanitized
// build, see timelimit.h) is up; returns `done`'s last answer. `done` is asked
// once per turn and its answer returned as given: a state that held for a moment
// (a socket count, say) must not be asked again and missed.
bool pumpUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the event loop until `done` holds, for as long as the work goes on: `stall`
// (stretched as above) is the bound between two changes of `progress` (a count of
// the work done), not on the whole, which takes as long as the machine's pace makes
// it. Returns `done`'s last answer.
bool pumpWhileProgressing(const std::function<bool()> &done, const std::function<long long()> &progress,
                          std::chrono::milliseconds stall = std::chrono::seconds(30));

} // namespace qm::test
