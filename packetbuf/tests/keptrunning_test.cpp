// The programs of the road keep each other running: the packet buffer keeps the
// adapter, the adapter the network server, the server the packet buffer, with or
// without a device calling.

#include "packetbuf/tests/road.h"

#include "common/captions.h"
#include "testsupport/timelimit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <map>

#include <sys/stat.h>

namespace qm::packetbuf::test {
namespace {

using KeptRunningTest = RoadTest;

using Process = pid_t (*)();

// Kills the program once `keeper` watches it, and returns once another process shows
// its window; how long that took, or nothing when it did not come in `within`.
std::optional<std::chrono::milliseconds> killedAndBack(Process process, Process keeper,
                                                       std::chrono::milliseconds within = 10s)
{
    const pid_t killed = process();
    if (killed == 0 || !pumpUntil([&] { return watches(keeper(), killed); }) || ::kill(killed, SIGKILL) != 0)
        return std::nullopt;
    QElapsedTimer sinceKill;
    sinceKill.start();
    if (!pumpUntil([&] { return process() != 0 && process() != killed; }, within))
        return std::nullopt;
    return std::chrono::milliseconds(sinceKill.elapsed());
}

// A device that calls in and sends one message: how long since `since` until it is
// answered, or nothing when it is not within the time. Returns once it hung up.
std::optional<std::chrono::milliseconds> answeredWithin(const std::unique_ptr<callingin::CallingInDevice> &device,
                                                        const QElapsedTimer &since, std::chrono::milliseconds within)
{
    const bool answered =
        pumpUntil([&] { return device->stats().answered == 1; }, within - std::chrono::milliseconds(since.elapsed()));
    const std::chrono::milliseconds took(since.elapsed());
    pumpUntil([&] { return device->isFinished(); });
    return answered ? std::optional(took) : std::nullopt;
}

// No device calls: the adapter is killed and comes back; then the network server is
// killed, and a device that calls at once is answered within ten seconds. The packet
// buffer killed last comes back too, and the next device is answered.
TEST_F(KeptRunningTest, AdapterBackWithoutTrafficAndAKilledServerAnswersADeviceWithinTenSeconds)
{
    const Fleet fleet{70501, 2, 1, "r"};
    startRoad(RoadEnd::Kalmet, fleet, {false, true});

    const std::optional<std::chrono::milliseconds> adapterBack =
        killedAndBack(&RoadTest::kalmetProcess, &RoadTest::bufferProcess);
    ASSERT_TRUE(adapterBack) << "the adapter is not back";

    const pid_t server = serverProcess();
    ASSERT_NE(server, 0);
    ASSERT_TRUE(pumpUntil([&] { return watches(kalmetProcess(), server); })) << "the new adapter keeps the server";
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    QElapsedTimer sinceServerKill;
    sinceServerKill.start();
    const auto first = startDevices({fleet.first, 1, 1, fleet.kinds});
    const std::optional<std::chrono::milliseconds> answered = answeredWithin(first[0], sinceServerKill, 10s);
    ASSERT_TRUE(answered) << "the device is not answered within 10 s of the server's kill";
    EXPECT_NE(serverProcess(), server);

    const std::optional<std::chrono::milliseconds> bufferBack =
        killedAndBack(&RoadTest::bufferProcess, &RoadTest::serverProcess);
    ASSERT_TRUE(bufferBack) << "the packet buffer is not back";
    QElapsedTimer sinceBufferBack;
    sinceBufferBack.start();
    const auto second = startDevices({fleet.first + 1, 1, 1, fleet.kinds});
    EXPECT_TRUE(answeredWithin(second[0], sinceBufferBack, 10s));
    std::printf("back after a kill without traffic: the adapter in %lld ms; the device answered %lld ms after the "
                "server's kill; the packet buffer back in %lld ms\n",
                static_cast<long long>(adapterBack->count()), static_cast<long long>(answered->count()),
                static_cast<long long>(bufferBack->count()));
    std::fflush(stdout);
    for (const char16_t *caption : {Caption::Adapter, Caption::NetServer, Caption::PacketBuffer})
        EXPECT_EQ(winmsg::EnumWindows({}, QString::fromUtf16(caption)).size(), 1) << "one of each";
}

// A second network server in the same workspace could not listen, yet a keeper
// might watch it instead of the one that does: it ends at once and says why.
TEST_F(KeptRunningTest, OneServerASecondNetworkServerEndsAtOnceAndSaysSo)
{
    startRoad();
    const pid_t first = serverProcess();
    ASSERT_NE(first, 0);

    const std::unique_ptr<QProcess> second = launchServer(QProcess::SeparateChannels);
    ASSERT_TRUE(second->waitForFinished(qm::test::timeLimitMs(5s)));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(second->readAllStandardError())
                    .contains(QStringLiteral("another network server runs in this workspace (process %1); this one ends")
                                  .arg(first)));
    EXPECT_EQ(winmsg::EnumWindows({}, QString::fromUtf16(Caption::NetServer)).size(), 1);
    EXPECT_EQ(serverProcess(), first);
    EXPECT_TRUE(serverListens());
}

class KeepersNeverMultiplyTest : public RoadTest {
  protected:
    // A failed check may leave programs that the window records cannot find.
    void TearDown() override
    {
        for (const auto &[name, pids] : roadProcesses(homeDir())) {
            for (const pid_t pid : pids)
                ::kill(pid, SIGKILL);
        }
        RoadTest::TearDown();
    }
    // The program a process runs in `home`; empty for any other.
    static QString roadProgramOf(pid_t pid, const QString &home)
    {
        const QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
        const QString cwd = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
        return cwd == home && roadPrograms().contains(name) ? name : QString();
    }
    static pid_t parentOf(pid_t pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // "pid (comm) state ppid ...", comm without spaces here.
        return pid_t(stat.readAll().split(' ').value(3).toInt());
    }
    // The processes of each road program that work in this test's home, by program.
    // A program's own fork on its way to start a partner is not a second one.
    static std::map<QString, QList<pid_t>> roadProcesses(const QString &home)
    {
        std::map<QString, QList<pid_t>> found;
        const QString canonicalHome = QFileInfo(home).canonicalFilePath();
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = pid_t(entry.toInt(&number));
            if (!number)
                continue;
            const QString name = roadProgramOf(pid, canonicalHome);
            if (!name.isEmpty() && roadProgramOf(parentOf(pid), canonicalHome) != name)
                found[name].append(pid);
        }
        return found;
    }
    // One process of each road program, and no other of them in this home.
    bool oneOfEach() const
    {
        const std::map<QString, QList<pid_t>> running = roadProcesses(homeDir());
        return running.size() == 3 &&
               std::all_of(running.cbegin(), running.cend(), [](const auto &program) { return program.second.size() == 1; });
    }
    // The runtime folder of the programs and of this test, named by `name`.
    void useRuntimeFolder(const QString &name)
    {
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(name));
    }
    QString beside(const char *name) const
    {
        return QDir(QFileInfo(homeDir()).path()).filePath(QString::fromLatin1(name));
    }
};

// A site keeps the runtime folder elsewhere and links it: the folder the link
// leads to is private, so the road runs, each program killed comes back, and one
// process of each is left.
TEST_F(KeepersNeverMultiplyTest, KeepersNeverMultiplyThroughALinkedRuntimeFolder)
{
    const QString folder = beside("private-run");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(folder, beside("linked-run")));
    useRuntimeFolder(beside("linked-run"));

    startRoad(RoadEnd::Kalmet, Fleet{70601, 1, 1, "r"}, {false, true});
    ASSERT_TRUE(pumpUntil([&] { return kalmetProcess() && serverProcess() && bufferProcess(); }));
    EXPECT_FALSE(QDir(folder).entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty())
        << "the programs meet in the folder the link leads to";
    for (const auto &[process, keeper] : {std::pair{&RoadTest::kalmetProcess, &RoadTest::bufferProcess},
                                          std::pair{&RoadTest::serverProcess, &RoadTest::kalmetProcess},
                                          std::pair{&RoadTest::bufferProcess, &RoadTest::serverProcess}}) {
        const pid_t killed = process();
        ASSERT_TRUE(pumpUntil([&] { return watches(keeper(), killed); })) << "kept: " << killed;
        ASSERT_EQ(::kill(killed, SIGKILL), 0);
        ASSERT_TRUE(pumpUntil([&] { return process() != 0 && process() != killed; })) << "back after " << killed;
    }
    // A start on its way forks the program that starts it for a moment: the count
    // settles once each is what it starts.
    EXPECT_TRUE(pumpUntil([&] { return oneOfEach(); }));
}

// A runtime folder the programs refuse (reached through a link, yet open to
// others): each road program says why once and ends before it starts a partner,
// so nothing is left to multiply.
TEST_F(KeepersNeverMultiplyTest, KeepersNeverMultiplyWhenTheRuntimeFolderIsRefused)
{
    const QString folder = beside("open-run");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(folder, beside("linked-run")));
    useRuntimeFolder(beside("linked-run"));

    for (const QString &program : roadPrograms()) {
        QProcess started;
        started.setWorkingDirectory(homeDir());
        started.start(QDir(programsDir()).filePath(program));
        ASSERT_TRUE(started.waitForStarted(5000)) << program.toStdString();
        ASSERT_TRUE(pumpUntil([&] { return started.state() == QProcess::NotRunning; })) << program.toStdString();
        const QString said = QString::fromLocal8Bit(started.readAllStandardError());
        EXPECT_EQ(said.count(QStringLiteral("is missing or open to other users; no windows")), 1)
            << program.toStdString() << ": " << said.toStdString();
        EXPECT_TRUE(roadProcesses(homeDir()).empty()) << program.toStdString() << " left programs running";
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{})
        << "nothing was made in a folder open to others";
    EXPECT_EQ(QFileInfo(folder).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther)
        << "a folder reached through a link is not changed";
}

} // namespace
} // namespace qm::packetbuf::test
