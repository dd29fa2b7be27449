#include "platform/process/process.h"

#include "platform/paths/paths.h"
#include "platform/winmsg/watch.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace qm::process {

namespace {

// The start hint, as STARTUPINFO's wShowWindow carried it: a ShowCommand number.
constexpr char kShowVariable[] = "QUELMAR_SHOW_WINDOW";

// Sets `process` up to run argv: the program found in the programs folder, running
// in the home folder, which it finds in QUELMAR_HOME too, with `show` as the hint
// for its main window. Returns the executable, or an empty text with `error` set.
QString prepare(QProcess &process, const QStringList &argv, winmsg::ShowCommand show, QString &error)
{
    if (argv.isEmpty()) {
        error = QStringLiteral("empty command line");
        return {};
    }
    const QString program = paths::programPath(argv.first());
    if (program.isEmpty()) {
        error = QStringLiteral("no such program in %1").arg(paths::programsDir());
        return {};
    }
    const QString home = paths::homeDir();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUELMAR_HOME"), home);
    if (show == winmsg::ShowCommand::ShowNormal)
        environment.remove(QLatin1String(kShowVariable));
    else
        environment.insert(QLatin1String(kShowVariable), QString::number(std::uint32_t(show)));
    process.setProgram(program);
    process.setArguments(argv.mid(1));
    process.setWorkingDirectory(home);
    process.setProcessEnvironment(environment);
    return program;
}

RunResult outcomeOf(const QProcess &process, bool killed, std::chrono::milliseconds timeout)
{
    RunResult result;
    if (killed) {
        result.end = RunResult::End::TimedOut;
        result.error = QStringLiteral("no end within %1 s; killed").arg(timeout.count() / 1000.0);
    } else if (process.exitStatus() == QProcess::CrashExit) {
        result.end = RunResult::End::Crashed;
        result.error = process.errorString();
    } else {
        result.end = RunResult::End::Exited;
        result.exitCode = process.exitCode();
    }
    return result;
}

} // namespace

Started start(const QStringList &argv, winmsg::ShowCommand show)
{
    Started started;
    QProcess process;
    started.program = prepare(process, argv, show, started.error);
    if (started.program.isEmpty()) {
        started.program = argv.value(0);
        return started;
    }
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        started.error = process.errorString();
        return started;
    }
    started.pid = pid_t(pid);
    return started;
}

RunResult runToEnd(const QStringList &argv, const QByteArray &input, std::chrono::milliseconds timeout)
{
    RunResult result;
    QProcess process;
    if (prepare(process, argv, winmsg::ShowCommand::ShowNormal, result.error).isEmpty())
        return result;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted()) {
        result.error = process.errorString();
        return result;
    }
    process.write(input);
    process.closeWriteChannel();

    QEventLoop loop;
    bool killed = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the program gets its whole time.
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &process, [&] {
        killed = true;
        process.kill();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcomeOf(process, killed, timeout);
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

void readTimeZoneOnce()
{
    // ":/etc/localtime" is the zone file the C library reads when TZ is unset, and the
    // value that the Qt time zones take for the system zone as well.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

} // namespace qm::process
