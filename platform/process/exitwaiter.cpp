#include "platform/process/exitwaiter.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <cstring>

#include <sys/syscall.h>
#include <unistd.h>

namespace qm::process {

namespace {

// A descriptor that becomes readable when the process ends, child or not.
int openPidFd(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

} // namespace

ExitWaiter::ExitWaiter(pid_t pid, QObject *parent) : QObject(parent)
{
    if (pid > 0)
        pidFd_ = openPidFd(pid);
    if (pidFd_ < 0) {
        // Gone already, or not to be watched: a caller waiting for it would wait
        // for ever, so it counts as ended.
        if (pid <= 0)
            qWarning("ExitWaiter: no process to watch");
        else if (errno != ESRCH)
            qWarning("ExitWaiter: cannot watch process %d: %s", int(pid), std::strerror(errno));
        QTimer::singleShot(0, this, &ExitWaiter::finish);
        return;
    }
    exit_ = new QSocketNotifier(pidFd_, QSocketNotifier::Read, this);
    connect(exit_, &QSocketNotifier::activated, this, &ExitWaiter::finish);
}

ExitWaiter::~ExitWaiter()
{
    if (pidFd_ >= 0)
        ::close(pidFd_);
}

void ExitWaiter::finish()
{
    if (done_)
        return;
    done_ = true;
    if (exit_)
        exit_->setEnabled(false);
    emit ended();
}

} // namespace qm::process
