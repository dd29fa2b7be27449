#pragma once

// The time limits of the tests. A sanitized build runs several times slower (the
// thread sanitizer about ten times), so what a test waits for may come late
// without being wrong: the limits a test sets on what takes time (its waits, its
// deadlines, the reply waits it gives a device, and the pauses of an emulated
// device that must stay in step with them) go through here. The factor is the
// build's QUELMAR_TEST_TIME_FACTOR (see cmake/Quelmar.cmake): 1 in a normal
// build, which keeps every limit as written.
#include <chrono>

namespace qm::test {

int timeFactor();

// `limit` stretched by the build's factor.
template <class Rep, class Period>
std::chrono::duration<Rep, Period> timeLimit(std::chrono::duration<Rep, Period> limit)
{
    return limit * timeFactor();
}

// The same in the whole milliseconds that Qt's waits take (QProcess::waitForFinished).
int timeLimitMs(std::chrono::milliseconds limit);

} // namespace qm::test
