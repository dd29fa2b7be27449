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

} // namespace qm::test
