// The demo started again on its workspace (scripts/run --check, which polls every
// computer and takes the calls of those that call in): what the operator saved in
// ombrel.ini and Tarvenix.ini between the starts is still there, and the addresses
// and ports are those of the emulators and the network server of the new start.
#include "platform/profile/profile.h"
#include "testsupport/timelimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct DemoRun {
    int exitCode = -1;
    QString output;
};

DemoRun startDemo(const QString &home)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUELMAR_DEMO_HOME"), home);
    environment.insert(QStringLiteral("QUELMAR_BUILD_DIR"), QStringLiteral(DEMO_BUILD_DIR));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(DEMO_SOURCE_DIR "/scripts/run"), {QStringLiteral("--check")});
    if (!run.waitForFinished(qm::test::timeLimitMs(420s)))
        run.kill();
    run.waitForFinished();
    return {run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1, QString::fromUtf8(run.readAllStandardOutput())};
}

// What an emulator of the run serves on ("/dev/pts/3", "127.0.0.1:40123"), as it said.
QString servedOn(const QString &home, const char *emulator)
{
    QFile out(QDir(home).filePath(QStringLiteral("run/%1.out").arg(QLatin1String(emulator))));
    if (!out.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpressionMatch served =
        QRegularExpression(QStringLiteral("^(?:pty|tcp) (\\S+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(out.readAll()));
    return served.captured(1);
}

TEST(DemoKeepsConfiguration, TheOperatorsKeysStayAndTheAddressesAreThisStarts)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const DemoRun first = startDemo(home.path());
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.output);

    // As the configuration program and the viewer's settings save them.
    qm::profile::IniFile ombrel(QDir(home.path()).filePath(QStringLiteral("ombrel.ini")));
    qm::profile::IniFile tarvenix(QDir(home.path()).filePath(QStringLiteral("Tarvenix.ini")));
    ASSERT_TRUE(ombrel.writeString(QStringLiteral("qor2"), QStringLiteral("name"), QStringLiteral("ГРС Южная-2")));
    ASSERT_TRUE(ombrel.writeString(QStringLiteral("groups"), QStringLiteral("korrtime"), QStringLiteral("7")));
    ASSERT_TRUE(tarvenix.writeString(QStringLiteral("Firma"), QStringLiteral("Name_F"), QStringLiteral("ГРО Озёрная")));

    const DemoRun second = startDemo(home.path());
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.output);
    EXPECT_EQ(ombrel.readString(QStringLiteral("qor2"), QStringLiteral("name")), QStringLiteral("ГРС Южная-2"));
    EXPECT_EQ(ombrel.readString(QStringLiteral("groups"), QStringLiteral("korrtime")), QStringLiteral("7"));
    EXPECT_EQ(tarvenix.readString(QStringLiteral("Firma"), QStringLiteral("Name_F")), QStringLiteral("ГРО Озёрная"));
    EXPECT_EQ(tarvenix.readString(QStringLiteral("Files"), QStringLiteral("Base_Path")), QStringLiteral("base"));

    EXPECT_EQ(ombrel.readString(QStringLiteral("ports"), QStringLiteral("com1")), servedOn(home.path(), "mirelda"));
    EXPECT_EQ(ombrel.readString(QStringLiteral("ports"), QStringLiteral("com2")), servedOn(home.path(), "tarvenix"));
    EXPECT_EQ(QStringLiteral("127.0.0.1:") + ombrel.readString(QStringLiteral("qor1005"), QStringLiteral("PORT")),
              servedOn(home.path(), "cosvari"));
    const QRegularExpressionMatch server =
        QRegularExpression(QStringLiteral("call in to the network server on 127\\.0\\.0\\.1:(\\d+)")).match(second.output);
    ASSERT_TRUE(server.hasMatch()) << qPrintable(second.output);
    EXPECT_EQ(ombrel.readString(QStringLiteral("SERV_PAR"), QStringLiteral("portserv")), server.captured(1));
}

} // namespace
