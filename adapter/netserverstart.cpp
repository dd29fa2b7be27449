/*
 * Decides whether the network server has to run, launches it minimised and follows the launch
 * until its window appears or the deadline passes. The window caption is both the test for a
 * running server and the sign that a launch worked. The flag starting_ spans the time between the
 * launch and the waiter's answer, and failures leave through fail(), which logs and signals them.
 */
#include "adapter/netserverstart.h"

#include "adapter/log.h"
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
    : QObject(parent), windowDeadline_(windowDeadline)
{
}

bool NetworkServerStart::startIfNeeded(const ombrel::Ombrel &ini)
{
    return anyComputerCallsIn(ini) && start(ini);
}

bool NetworkServerStart::start(const ombrel::Ombrel &ini)
{
    // This comes before the window test: while a launch is on its way the window may not exist
    // yet, and the test alone would let a second server start.
    if (starting_)
        return true;
    // False here means that the server already has its window; neither signal follows.
    if (winmsg::FindWindow(QString(), serverCaption()) != 0)
        return false;
    const QString command = networkServerCommand(ini);
    const process::Started started = process::startCommandLine(command, winmsg::ShowCommand::Minimize);
    if (!started) {
        // failed() is emitted inside this call, before the caller sees the false.
        fail(QStringLiteral("cannot start the network server \"%1\": %2").arg(command, started.error));
        return false;
    }
    starting_ = true;
    auto *waiter = new process::WindowWaiter(QString(), serverCaption(), windowDeadline_, this);
    connect(waiter, &process::WindowWaiter::found, this, [this, waiter] {
        // The waiter is still emitting its signal here, so it is deleted later and not at once.
        // The flag is cleared before windowFound() goes out, so a slot that calls start() is not
        // told that a launch is still on its way.
        waiter->deleteLater();
        starting_ = false;
        emit windowFound();
    });
    connect(waiter, &process::WindowWaiter::timedOut, this, [this, waiter, command] {
        waiter->deleteLater();
        starting_ = false;
        fail(QStringLiteral("the network server \"%1\" started but its window %2 did not appear within %3 s")
                 .arg(command, serverCaption())
                 .arg(std::chrono::duration<double>(windowDeadline_).count()));
    });
    return true;
}

void NetworkServerStart::fail(const QString &reason)
{
    qCWarning(lcAdapter).noquote() << reason;
    emit failed(reason);
}

} // namespace qm::adapter
