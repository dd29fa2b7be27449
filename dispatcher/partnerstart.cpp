/*
 * Launches a program from a command line, then lets a window waiter report by signal whether the
 * window came. Either signal ends the wait first and is then passed on to the owner. A failure
 * sets the deadline that start() checks before it launches anything again.
 */
#include "dispatcher/partnerstart.h"

#include "dispatcher/log.h"
#include "platform/process/process.h"
#include "platform/process/windowwaiter.h"

#include <algorithm>

namespace qm::dispatcher {

PartnerStart::PartnerStart(QString caption, Pauses pauses, QObject *parent)
    : QObject(parent), m_caption(std::move(caption)), m_pauses(pauses)
{
}

bool PartnerStart::start(const QString &commandLine)
{
    if (isStarting() || !m_retryAt.hasExpired())
        return false;
    const process::Started started = process::startCommandLine(commandLine);
    if (!started) {
        fail(QStringLiteral("cannot start \"%1\": %2").arg(commandLine, started.error));
        return false;
    }
    qCInfo(lcDispatcher, "started \"%s\" for the window \"%s\"", qPrintable(commandLine), qPrintable(m_caption));
    m_waiter = new process::WindowWaiter(QString(), m_caption, m_pauses.windowWait, this);
    connect(m_waiter, &process::WindowWaiter::found, this, [this](winmsg::Hwnd hwnd) {
        endWait();
        m_retryPause = std::chrono::milliseconds{0};
        emit windowFound(hwnd);
    });
    connect(m_waiter, &process::WindowWaiter::timedOut, this, [this] {
        endWait();
        fail(QStringLiteral("the window \"%1\" did not come within %2 ms of the start")
                 .arg(m_caption)
                 .arg(m_pauses.windowWait.count()));
        emit windowMissing();
    });
    return true;
}

void PartnerStart::endWait()
{
    // This runs inside a signal of the waiter itself, so deletion is left to the event loop.
    // Clearing the pointer makes isStarting() false before the owner's slots run.
    m_waiter->deleteLater();
    m_waiter = nullptr;
}

void PartnerStart::fail(const QString &what)
{
    // With the default pauses, failures in a row wait 1, 2, 4, 8, 16 and 32 s, then 60 s, since 64
    // s is above the longest.
    m_retryPause = m_retryPause.count() == 0 ? m_pauses.firstRetry : std::min(m_retryPause * 2, m_pauses.longestRetry);
    m_retryAt = QDeadlineTimer(m_retryPause);
    qCWarning(lcDispatcher, "%s; next start in %lld ms", qPrintable(what),
              static_cast<long long>(m_retryPause.count()));
}

} // namespace qm::dispatcher
