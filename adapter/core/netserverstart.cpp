#include "adapter/core/netserverstart.h"

#include "adapter/declarations/log.h"
#include "common/captions.h"
#include "platform/process/exitwaiter.h"
#include "platform/process/process.h"
#include "platform/process/windowwaiter.h"

#include <QTimer>

#include <algorithm>

namespace qm::adapter {

namespace {

constexpr char kDefaultCommand[] = "Halvorn";

QString serverCaption()
{
    return QString::fromUtf16(Caption::NetServer);
}

} // namespace

bool anyComputerCallsIn(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    for (int number : snapshot.computerNumbers()) {
        if (snapshot.qor(number).read(ombrel::qor::IPServ) == 1)
            return true;
    }
    return false;
}

QString networkServerCommand(const ombrel::Ombrel &ini)
{
    const QString command = ini.modules().read(ombrel::modules::halvorn).trimmed();
    return command.isEmpty() ? QString::fromLatin1(kDefaultCommand) : command;
}

NetworkServerStart::NetworkServerStart(std::chrono::milliseconds windowDeadline, QObject *parent)
    : NetworkServerStart(windowDeadline, RestartPauses{}, parent)
{
}

NetworkServerStart::NetworkServerStart(std::chrono::milliseconds windowDeadline, RestartPauses pauses,
                                       QObject *parent)
    : QObject(parent), windowDeadline_(windowDeadline), pauses_(pauses)
{
}

void NetworkServerStart::stopWatching()
{
    watching_ = false;
}

bool NetworkServerStart::startIfNeeded(const ombrel::Ombrel &ini)
{
    return anyComputerCallsIn(ini) && start(ini);
}

bool NetworkServerStart::start(const ombrel::Ombrel &ini)
{
    if (starting_)
        return true;
    ini_ = ini;
    // A server started by an adapter before this one (killed and started again) is
    // watched as one started here.
    if (const QList<winmsg::WindowInfo> running = winmsg::EnumWindows(QString(), serverCaption()); !running.isEmpty()) {
        watch(running.front().pid);
        return false;
    }
    const QString command = networkServerCommand(ini);
    const process::Started started = process::startCommandLine(command, winmsg::ShowCommand::Minimize);
    if (!started) {
        fail(QStringLiteral("cannot start the network server \"%1\": %2").arg(command, started.error));
        return false;
    }
    starting_ = true;
    watch(started.pid);
    auto *waiter = new process::WindowWaiter(QString(), serverCaption(), windowDeadline_, this);
    windowWaiter_ = waiter;
    connect(waiter, &process::WindowWaiter::found, this, [this] {
        endWindowWait();
        emit windowFound();
    });
    connect(waiter, &process::WindowWaiter::timedOut, this, [this, command] {
        endWindowWait();
        fail(QStringLiteral("the network server \"%1\" started but its window %2 did not appear within %3 s")
                 .arg(command, serverCaption())
                 .arg(std::chrono::duration<double>(windowDeadline_).count()));
    });
    return true;
}

void NetworkServerStart::endWindowWait()
{
    if (windowWaiter_) {
        windowWaiter_->disconnect(this);
        windowWaiter_->deleteLater();
    }
    windowWaiter_ = nullptr;
    starting_ = false;
}

void NetworkServerStart::watch(pid_t pid)
{
    if (pid == watched_)
        return;
    watched_ = pid;
    alive_.start();
    auto *waiter = new process::ExitWaiter(pid, this);
    connect(waiter, &process::ExitWaiter::ended, this, [this, waiter, pid] {
        waiter->deleteLater();
        serverEnded(pid);
    });
}

void NetworkServerStart::serverEnded(pid_t pid)
{
    watched_ = 0;
    // A server that ends before its window appeared is no start on its way any more:
    // the requests that wait for its window fail as with a window that never came.
    const bool windowAwaited = windowWaiter_ != nullptr;
    endWindowWait();
    if (windowAwaited)
        fail(QStringLiteral("the network server (process %1) ended before its window %2 appeared")
                 .arg(pid)
                 .arg(serverCaption()));
    if (!watching_ || !ini_)
        return;
    const auto lived = std::chrono::milliseconds(alive_.elapsed());
    restartPause_ = lived < pauses_.youngLife && restartPause_.count() > 0
                        ? std::min(restartPause_ * 2, pauses_.longest)
                        : pauses_.first;
    qCWarning(lcAdapter).noquote()
        << QStringLiteral("the network server (process %1) ended after %2 s; started again in %3 s")
               .arg(pid)
               .arg(std::chrono::duration<double>(lived).count(), 0, 'f', 1)
               .arg(std::chrono::duration<double>(restartPause_).count(), 0, 'f', 1);
    emit restartPlanned(restartPause_.count());
    QTimer::singleShot(restartPause_, this, [this] {
        if (watching_)
            start(*ini_);
    });
}

void NetworkServerStart::fail(const QString &reason)
{
    qCWarning(lcAdapter).noquote() << reason;
    emit failed(reason);
}

} // namespace qm::adapter
