// Every program of the complex tells its usage on --help and ends with 0; a
// program with a window that takes no options names what it does not know.
#include "testsupport/timelimit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

using namespace std::chrono_literals;

// With the variable unset the path is just "/name", so the tests need it set to the folder of the
// built programs.
QString program(const char *name)
{
    return qEnvironmentVariable("QUELMAR_PROGRAMS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

struct Outcome {
    // -1 marks a run that did not end by a normal exit, such as a crash, so it cannot pass for the
    // expected 0.
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runProgram(const char *name, const QStringList &arguments)
{
    QProcess process;
    process.start(program(name), arguments);
    if (!process.waitForFinished(qm::test::timeLimitMs(20s)))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(CommandLine, EveryProgramAnswersHelpWithItsUsage)
{
    const char *const programs[] = {"winmsgtool", "standin",   "fennoch",   "gravik",      "wirrel",
                                    "packettool", "deviceemu", "callingin", "datalinkemu", "winrar",
                                    "scanner",    "kalmet",    "halvorn",   "trebusk",     "brennick",
                                    "lumetra",    "ulmaro",    "sorvane",   "setupstub", "demoini"};
    // The checks are EXPECTs that carry the program's name, so one bad program does not hide the
    // results of those after it.
    for (const char *name : programs) {
        const Outcome help = runProgram(name, {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << name << ": " << qPrintable(help.err);
        // The first line gives the usage: "usage: NAME ..." or the command line itself.
        const QString first = help.out.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(first.startsWith(QLatin1String("usage"), Qt::CaseInsensitive) ||
                    first.startsWith(QLatin1String(name)))
            << name << ": " << qPrintable(help.out);
        // A command line parser that was never told of --help would complain with these words,
        // even if a usage text followed.
        EXPECT_FALSE(help.err.contains(QLatin1String("Unknown option"))) << name;
    }
}

TEST(CommandLine, AWindowProgramNamesTheArgumentsItDoesNotKnow)
{
    // Declared before the process, so that the folder is removed only after the process object is
    // gone. Home, configuration and working directory all point here, which keeps the program away
    // from the settings of the machine.
    QTemporaryDir home;
    QProcess configurator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUELMAR_HOME"), home.path());
    environment.insert(QStringLiteral("QUELMAR_CONFIG_DIR"), home.path());
    configurator.setProcessEnvironment(environment);
    configurator.setWorkingDirectory(home.path());
    configurator.start(program("sorvane"), {QStringLiteral("--verbose")});
    // Qt may say something of its own first (a runtime folder it had to choose, say).
    const QLatin1String expected("sorvane: takes no arguments; \"--verbose\" is not known and left aside");
    QString err;
    QElapsedTimer waited;
    waited.start();
    // The program keeps running with its window, so there is no end to wait for. waitForReadyRead
    // watches standard output, the default channel, while the error text gathers beside it; the
    // 200 ms bound brings the loop back to look at it. The text is added up because the line may
    // come in pieces.
    while (!err.contains(expected) && waited.elapsed() < qm::test::timeLimitMs(20s)) {
        configurator.waitForReadyRead(200);
        err += QString::fromLocal8Bit(configurator.readAllStandardError());
    }
    configurator.kill();
    // Waits for the killed process to be gone before its QProcess object is destroyed.
    configurator.waitForFinished();
    EXPECT_TRUE(err.contains(expected)) << qPrintable(err);
}

// A benchmark counts the frames a poll cost by asking the running emulator.
TEST(CommandLine, TheDeviceEmulatorTellsTheFramesItTookOnSigusr1AndRunsOn)
{
    QProcess emulator;
    // Port 0 leaves the choice of a free port to the system, so parallel runs do not collide; the
    // emulator's first line tells which one it got.
    emulator.start(program("deviceemu"),
                   {QStringLiteral("--protocol"), QStringLiteral("mirelda"), QStringLiteral("--address"),
                    QStringLiteral("1"), QStringLiteral("--tcp"), QStringLiteral("0")});
    const auto nextLine = [&emulator] {
        // Bytes may arrive without their line end, so one successful wait is not enough. When a
        // wait fails, the loop ends and whatever has come so far is returned, perhaps nothing.
        while (!emulator.canReadLine() && emulator.waitForReadyRead(qm::test::timeLimitMs(10s))) {
        }
        return QString::fromLatin1(emulator.readLine()).trimmed();
    };
    // This line is read before the first signal is sent, because SIGUSR1 ends a process that has
    // not set a handler for it.
    const QString served = nextLine();
    ASSERT_TRUE(served.startsWith(QLatin1String("tcp 127.0.0.1:"))) << qPrintable(served);
    // Each signal is paired with the reading of one line, which keeps questions and answers in
    // step.
    const auto frames = [&] {
        ::kill(pid_t(emulator.processId()), SIGUSR1);
        return nextLine();
    };
    EXPECT_EQ(frames(), QStringLiteral("frames 0"));

    QTcpSocket line;
    line.connectToHost(QStringLiteral("127.0.0.1"), quint16(served.section(QLatin1Char(':'), 1).toUInt()));
    ASSERT_TRUE(line.waitForConnected(qm::test::timeLimitMs(10s)));
    // The identification request to address 1, with its CRC.
    line.write(QByteArray::fromHex("ffffffffffaa01060c7399"));
    // The reply shows that the frame has been taken, so the count asked for next must include it.
    ASSERT_TRUE(line.waitForReadyRead(qm::test::timeLimitMs(10s)));
    EXPECT_EQ(frames(), QStringLiteral("frames 1"));

    // terminate() sends SIGTERM. Dying of that signal would count as a crash, so a normal exit
    // with 0 shows that the emulator handles it and shuts down by itself.
    emulator.terminate();
    ASSERT_TRUE(emulator.waitForFinished(qm::test::timeLimitMs(10s)));
    EXPECT_EQ(emulator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(emulator.exitCode(), 0);
}

} // namespace
