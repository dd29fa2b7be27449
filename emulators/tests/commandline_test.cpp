// Every program of the complex tells its usage on --help and ends with 0; a
// program with a window that takes no options names what it does not know.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString program(const char *name)
{
    return qEnvironmentVariable("QUELMAR_PROGRAMS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runProgram(const char *name, const QStringList &arguments)
{
    QProcess process;
    process.start(program(name), arguments);
    if (!process.waitForFinished(20000))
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
                                    "lumetra",    "ulmaro",    "sorvane",   "setupstub"};
    for (const char *name : programs) {
        const Outcome help = runProgram(name, {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << name << ": " << qPrintable(help.err);
        // The first line gives the usage: "usage: NAME ..." or the command line itself.
        const QString first = help.out.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(first.startsWith(QLatin1String("usage"), Qt::CaseInsensitive) ||
                    first.startsWith(QLatin1String(name)))
            << name << ": " << qPrintable(help.out);
        EXPECT_FALSE(help.err.contains(QLatin1String("Unknown option"))) << name;
    }
}

TEST(CommandLine, AWindowProgramNamesTheArgumentsItDoesNotKnow)
{
    QTemporaryDir home;
    QProcess configurator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUELMAR_HOME"), home.path());
    environment.insert(QStringLiteral("QUELMAR_CONFIG_DIR"), home.path());
    configurator.setProcessEnvironment(environment);
    configurator.setWorkingDirectory(home.path());
    configurator.start(program("sorvane"), {QStringLiteral("--verbose")});
    QString err;
    for (int i = 0; i < 100 && !err.contains(QLatin1Char('\n')); ++i) {
        configurator.waitForReadyRead(200);
        err += QString::fromLocal8Bit(configurator.readAllStandardError());
    }
    configurator.kill();
    configurator.waitForFinished();
    EXPECT_TRUE(err.contains(QLatin1String("sorvane: takes no arguments; \"--verbose\" is not known and left aside")))
        << qPrintable(err);
}

} // namespace
