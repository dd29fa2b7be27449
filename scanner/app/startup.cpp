/*
 * Decides from the command line what to start, finds or launches the adapter, opens the poll
 * history, and at the end tells the adapter to quit. The adapter is recognised by its window
 * caption alone. Failures while starting are shown in a message box, but those of the later
 * restarts in KeepAdapter go to the log.
 */
#include "scanner/app/startup.h"

#include "common/captions.h"
#include "common/messages.h"
#include "common/pollhistorymap.h"
#include "platform/process/process.h"
#include "platform/ui/messagebox.h"
#include "scanner/app/windowtexts.h"

#include <QLoggingCategory>

namespace qm::scanner::app {

namespace {

Q_LOGGING_CATEGORY(lcScannerStart, "qm.scanner.start")

QString adapterCaption() { return QString::fromUtf16(Caption::Adapter); }

void tell(const QString &text, QStringView caption) { ui::messageBox(nullptr, text, caption.toString()); }

} // namespace

StartRule startRuleOf(const QStringList &arguments)
{
    // The joined text must match exactly: "0" hides the window, but "0" followed by "1" gives "0
    // 1" and falls to the last rule. A single empty argument counts as no arguments.
    const QString line = arguments.join(QLatin1Char(' '));
    if (line.isEmpty())
        return {true, true};
    if (line == QLatin1String("0"))
        return {true, false};
    return {false, true};
}

std::optional<winmsg::Hwnd> FindOrStartAdapter(const ombrel::Ombrel &ini, bool start, std::chrono::milliseconds wait)
{
    const winmsg::Hwnd running = winmsg::FindWindow(QString(), adapterCaption());
    // A missing adapter with start unset gives an optional that holds 0, not an empty one; callers
    // must tell the two apart.
    if (running != 0 || !start)
        return running;
    const QString command = ini.modules().read(ombrel::modules::kalmet);
    if (!process::startCommandLine(command)) {
        tell(command, text::kCannotStartProcess);
        return std::nullopt;
    }
    const winmsg::Hwnd started = process::WaitForWindow(QString(), adapterCaption(), wait);
    if (started == 0) {
        tell(adapterCaption(), text::kCannotFindWindow);
        return std::nullopt;
    }
    // Only an adapter started here is minimised; one already running returned above with its
    // window untouched.
    winmsg::ShowWindow(started, winmsg::ShowCommand::Minimize);
    return started;
}

bool OpenPollHistory(const ombrel::Ombrel &ini, CPollHistory &history)
{
    const QString path = PollHistoryMap::filePath(ini);
    if (history.Map(path))
        return true;
    tell(path, text::kCannotOpenFile);
    return false;
}

std::unique_ptr<process::ProgramKeeper> KeepAdapter(const ombrel::Ombrel &ini)
{
    const QString command = ini.modules().read(ombrel::modules::kalmet);
    auto keeper = std::make_unique<process::ProgramKeeper>(
        QStringLiteral("the adapter"), adapterCaption(),
        [command]() -> pid_t {
            const process::Started started = process::startCommandLine(command, winmsg::ShowCommand::Minimize);
            if (!started)
                qCWarning(lcScannerStart).noquote()
                    << QStringLiteral("cannot start the adapter \"%1\": %2").arg(command, started.error);
            return started.pid;
        },
        process::ProgramKeeper::Pauses{}, lcScannerStart());
    keeper->keep();
    return keeper;
}

void QuitAdapterUnlessBufferRuns(winmsg::Hwnd adapter)
{
    if (adapter == 0 || winmsg::FindWindow(QString(), QString::fromUtf16(Caption::PacketBuffer)) != 0)
        return;
    // The message is posted, not sent, so this returns without waiting for the adapter to end.
    winmsg::PostMessage(adapter, WM_QUIT, 0, 0);
}

} // namespace qm::scanner::app
