/*
 * Keeps one program running in a cycle: keep() finds the owner of its window or starts it, watch()
 * has an ExitWaiter report that process's end, and processEnded() leads to planRestart(), whose
 * single-shot timer calls keep() again. The last pause is remembered, so that the next failure can
 * double it.
 */
#include "platform/process/programkeeper.h"

#include "platform/process/exitwaiter.h"
#include "platform/winmsg/winmsg.h"

#include <algorithm>

namespace qm::process {

namespace {

QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(std::chrono::duration<double>(duration).count(), 'f', 1);
}

} // namespace

ProgramKeeper::ProgramKeeper(QString name, QString caption, Start start, Pauses pauses, const QLoggingCategory &log,
                             QObject *parent)
    : QObject(parent), name_(std::move(name)), caption_(std::move(caption)), start_(std::move(start)),
      pauses_(pauses), log_(log)
{
    restart_.setSingleShot(true);
    // The pause is the rule a restart keeps: a coarse timer may end it a twentieth early.
    restart_.setTimerType(Qt::PreciseTimer);
    connect(&restart_, &QTimer::timeout, this, [this] {
        if (keeping_)
            keep();
    });
}

bool ProgramKeeper::keep()
{
    keeping_ = true;
    if (const QList<winmsg::WindowInfo> running = winmsg::EnumWindows(QString(), caption_); !running.isEmpty()) {
        watch(running.front().pid);
        return true;
    }
    if (watched_ != 0)
        return true; // started, its window still to come
    // One that ended young waits its pause whoever asks for it meanwhile.
    if (restart_.isActive())
        return false;
    const pid_t started = start_();
    if (started > 0) {
        watch(started);
        return true;
    }
    planRestart(std::chrono::milliseconds(0), QStringLiteral("%1 could not be started").arg(name_));
    return false;
}

void ProgramKeeper::watch(pid_t pid)
{
    // A repeated keep() must not restart alive_, or a long life would look short.
    if (pid == watched_)
        return;
    // The old waiter lives until the event loop deletes it; disconnected, it can no longer report
    // its process.
    if (waiter_) {
        waiter_->disconnect(this);
        waiter_->deleteLater();
    }
    watched_ = pid;
    alive_.start();
    waiter_ = new ExitWaiter(pid, this);
    connect(waiter_, &ExitWaiter::ended, this, [this, pid] { processEnded(pid); });
}

void ProgramKeeper::stop()
{
    keeping_ = false;
    restart_.stop();
}

void ProgramKeeper::processEnded(pid_t pid)
{
    if (pid != watched_)
        return;
    watched_ = 0;
    waiter_->deleteLater();
    emit ended(pid);
    // Asked after the signal, so that a slot of ended() may still call stop().
    if (!keeping_)
        return;
    const std::chrono::milliseconds lived(alive_.elapsed());
    planRestart(lived, QStringLiteral("%1 (process %2) ended after %3 s").arg(name_).arg(pid).arg(seconds(lived)));
}

void ProgramKeeper::planRestart(std::chrono::milliseconds lived, const QString &why)
{
    // With first 50 ms and longest 200 ms, failed starts (lived 0) wait 50, 100, 200 and 200 ms.
    pause_ = lived < pauses_.youngLife && pause_.count() > 0 ? std::min(pause_ * 2, pauses_.longest) : pauses_.first;
    qCWarning(log_).noquote() << QStringLiteral("%1; started again in %2 s").arg(why, seconds(pause_));
    emit restartPlanned(pause_.count());
    restart_.start(pause_);
}

} // namespace qm::process
