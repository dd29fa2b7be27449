#include "platform/process/process.h"

#include "platform/paths/paths.h"
#include "platform/winmsg/watch.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace qm::process {

namespace {

// The start hint, as STARTUPINFO's wShowWindow carried it: a ShowCommand number.
constexpr char kShowVariable[] = "QUELMAR_SHOW_WINDOW";

} // namespace

Started start(const QStringList &argv, winmsg::ShowCommand show)
{
    Started started;
    if (argv.isEmpty()) {
        started.error = QStringLiteral("empty command line");
        return started;
    }
    started.program = paths::programPath(argv.first());
    if (started.program.isEmpty()) {
        started.program = argv.first();
        started.error = QStringLiteral("no such program in %1").arg(paths::programsDir());
        return started;
    }
    const QString home = paths::homeDir();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUELMAR_HOME"), home);
    if (show == winmsg::ShowCommand::ShowNormal)
        environment.remove(QLatin1String(kShowVariable));
    else
        environment.insert(QLatin1String(kShowVariable), QString::number(std::uint32_t(show)));

    QProcess process;
    process.setProgram(started.program);
    process.setArguments(argv.mid(1));
    process.setWorkingDirectory(home);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        started.error = process.errorString();
        return started;
    }
    started.pid = pid_t(pid);
    return started;
}

Started startCommandLine(const QString &commandLine, winmsg::ShowCommand show)
{
    return start(splitCommandLine(commandLine), show);
}

winmsg::ShowCommand startupShowCommand()
{
    bool ok = false;
    const uint value = qEnvironmentVariable(kShowVariable).toUInt(&ok);
    for (const winmsg::ShowCommand command : {winmsg::ShowCommand::Hide, winmsg::ShowCommand::Show,
                                              winmsg::ShowCommand::Minimize, winmsg::ShowCommand::Restore}) {
        if (ok && value == std::uint32_t(command))
            return command;
    }
    return winmsg::ShowCommand::ShowNormal;
}

winmsg::Hwnd WaitForWindow(const QString &className, const QString &caption, std::chrono::milliseconds timeout,
                           std::stop_token stop)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    winmsg::WindowWatch watch;
    for (;;) {
        if (const winmsg::Hwnd hwnd = winmsg::FindWindow(className, caption))
            return hwnd;
        if (!watch.waitForChange(deadline, stop))
            return 0;
    }
}

} // namespace qm::process
