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

} // namespace qm::test
