/*
 * Decides from ombrel.ini whether the network server is needed and has a ProgramKeeper run it
 * through launch(). Each launch also sets up a WindowWaiter; starting_ and windowWaiter_ describe
 * that wait until the window is found, the deadline passes or the process ends. All three ways go
 * through endWindowWait(), and the last two report through fail().
 */
#include "adapter/core/netserverstart.h"

#include "adapter/declarations/log.h"
#include "common/captions.h"
#include "platform/process/process.h"
#include "platform/process/windowwaiter.h"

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
        // One computer with the value 1 settles it; the remaining sections are not read.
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
    : QObject(parent), windowDeadline_(windowDeadline),
      keeper_(QStringLiteral("the network server"), serverCaption(), [this] { return launch(); }, pauses, lcAdapter())
{
    connect(&keeper_, &process::ProgramKeeper::ended, this, &NetworkServerStart::serverEnded);
    connect(&keeper_, &process::ProgramKeeper::restartPlanned, this, &NetworkServerStart::restartPlanned);
}

void NetworkServerStart::stopWatching()
{
    keeper_.stop();
}

bool NetworkServerStart::startIfNeeded(const ombrel::Ombrel &ini)
{
    return anyComputerCallsIn(ini) && start(ini);
}

bool NetworkServerStart::start(const ombrel::Ombrel &ini)
{
    if (starting_)
        return true;
    // Must be set before keep(), because launch() dereferences it, and it stays set for later
    // restarts.
    ini_ = ini;
    // A server started by an adapter before this one (killed and started again) is
    // kept as one started here.
    keeper_.keep();
    // launch() sets this flag, so it stays false when the command could not be started.
    return starting_;
}

pid_t NetworkServerStart::launch()
{
    const QString command = networkServerCommand(*ini_);
    const process::Started started = process::startCommandLine(command, winmsg::ShowCommand::Minimize);
    if (!started) {
        fail(QStringLiteral("cannot start the network server \"%1\": %2").arg(command, started.error));
        return 0;
    }
    starting_ = true;
    auto *waiter = new process::WindowWaiter(QString(), serverCaption(), windowDeadline_, this);
    windowWaiter_ = waiter;
    connect(waiter, &process::WindowWaiter::found, this, [this] {
        endWindowWait();
        emit windowFound();
    });
    connect(waiter, &process::WindowWaiter::timedOut, this, [this, command] {
        // Ending the wait first clears starting_, so a slot that calls start() directly from
        // failed() is not turned away as if a start were still on its way.
        endWindowWait();
        // The conversion to seconds makes a deadline of 30000 ms read as 30 in the message.
        fail(QStringLiteral("the network server \"%1\" started but its window %2 did not appear within %3 s")
                 .arg(command, serverCaption())
                 .arg(std::chrono::duration<double>(windowDeadline_).count()));
    });
    return started.pid;
}

void NetworkServerStart::endWindowWait()
{
    if (windowWaiter_) {
        // The waiter may be the sender of the signal being handled, so it is deleted later;
        // disconnecting keeps it from ending the wait of a newer start meanwhile.
        windowWaiter_->disconnect(this);
        windowWaiter_->deleteLater();
    }
    // The QPointer would clear itself only at the delayed deletion, and serverEnded() takes a
    // non-null pointer to mean a window is still awaited.
    windowWaiter_ = nullptr;
    starting_ = false;
}

void NetworkServerStart::serverEnded(pid_t pid)
{
    // A server that ends before its window appeared is no start on its way any more:
    // the requests that wait for its window fail as with a window that never came.
    const bool windowAwaited = windowWaiter_ != nullptr;
    endWindowWait();
    if (windowAwaited)
        fail(QStringLiteral("the network server (process %1) ended before its window %2 appeared")
                 .arg(pid)
                 .arg(serverCaption()));
}

void NetworkServerStart::fail(const QString &reason)
{
    qCWarning(lcAdapter).noquote() << reason;
    emit failed(reason);
}

} // namespace qm::adapter
