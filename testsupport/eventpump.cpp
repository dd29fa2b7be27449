#include "testsupport/eventpump.h"

#include "testsupport/timelimit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace qm::test {

bool pumpUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const auto limit = timeLimit(timeout);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (done())
            return true;
        if (timer.elapsed() >= limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending: without a pause the
        // wait would spin a core that the programs under test need.
        QThread::msleep(1);
    }
}

bool pumpWhileProgressing(const std::function<bool()> &done, const std::function<long long()> &progress,
                          std::chrono::milliseconds stall)
{
    bool finished = false;
    for (;;) {
        const long long before = progress();
        const bool moved = pumpUntil(
            [&] {
                finished = done();
                return finished || progress() != before;
            },
            stall);
        if (finished || !moved)
            return finished;
    }
}

} // namespace qm::test
