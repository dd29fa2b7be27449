#include "packetbuf/ringrecords.h"
#include "packetbuf/tests/support.h"

#include "common/captions.h"
#include "common/messages.h"
#include "emulators/standins/launcher.h"
#include "platform/process/process.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <csignal>

namespace qm::packetbuf::test {
namespace {

// The trebusk program, started by the tests as the network server would.
class TrebuskTest : public BufferTest {
  protected:
    // The programs go first: one still running could start a new adapter after the windows of the
    // old one were ended.
    void TearDown() override
    {
        for (const std::unique_ptr<QProcess> &trebusk : trebusks_) {
            trebusk->kill();
            trebusk->waitForFinished(5000);
        }
        standin::endWindowOwners(QString::fromUtf16(Caption::Adapter));
        BufferTest::TearDown();
    }

    // Starts the program with this pause after each record; returns once its
    // window is there.
    QProcess &startTrebusk(int recordPauseMs = 1)
    {
        auto trebusk = std::make_unique<QProcess>();
        trebusk->setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUELMAR_RECORD_PAUSE_MS"), QString::number(recordPauseMs));
        trebusk->setProcessEnvironment(environment);
        trebusk->setWorkingDirectory(homeDir());
        trebusk->start(QStringLiteral(TREBUSK));
        EXPECT_TRUE(trebusk->waitForStarted(5000));
        // The list holds pointers, so a reference returned earlier stays valid when a second start
        // makes the list grow. The restart tests rely on that for the process they killed.
        trebusks_.push_back(std::move(trebusk));
        EXPECT_TRUE(pumpUntil([] { return bufferWindow() != 0; }));
        return *trebusks_.back();
    }

    static winmsg::Hwnd bufferWindow()
    {
        return winmsg::FindWindow(QStringLiteral("TFormMain"), QString::fromUtf16(Caption::PacketBuffer));
    }

    // Gives -2 when no answer came within 5 seconds, so a missing or hanging program cannot be
    // taken for the 0 of an accepted message.
    static std::int32_t handIn(const QByteArray &message)
    {
        const winmsg::SendResult sent = winmsg::SendCopyData(bufferWindow(), 0, NET_PACKET_TAG, message, 5s);
        return sent.answered() ? sent.result : -2;
    }

  private:
    std::vector<std::unique_ptr<QProcess>> trebusks_;
};

TEST_F(TrebuskTest, StartsTheAdapterWhenItIsMissingAndHandsItTheRecords)
{
    ASSERT_TRUE(standin::installLauncher(programsDir(), QStringLiteral("kalmet"),
                                         {QStringLiteral("--caption"), QStringLiteral("KALMET"), QStringLiteral("--record"),
                                          QDir(homeDir()).filePath(QStringLiteral("kalmet.txt"))}));
    startTrebusk();
    EXPECT_NE(winmsg::FindWindow({}, QString::fromUtf16(Caption::Adapter)), 0u);
    EXPECT_EQ(QFileInfo(ringPath(kRtvRing)).size(), 1401000);
    EXPECT_EQ(QFileInfo(ringPath(kScnRing)).size(), 278000);

    const QByteArray record = deviceRecord('r', 1005);
    EXPECT_EQ(handIn(deviceMessage(1005, record)), 0);
    const QByteArray packet = NetRecordHeader{1, 7, 26, 45, 'r'}.bytes() + record;
    // The answer to handIn does not wait for the delivery, hence the polling. The size is compared
    // first because packets[0] must not be read from an empty list.
    EXPECT_TRUE(pumpUntil([&] {
        const QList<winmsg::Message> packets = kalmetPackets();
        return packets.size() == 1 && packets[0].data == packet;
    }));
}

TEST_F(TrebuskTest, KilledWhileDrainingAndStartedAgainItLosesNothing)
{
    startKalmet();
    // A pause of 30 ms after each record stretches the delivery of 20 records to about 600 ms,
    // which leaves time to kill the program halfway.
    QProcess &first = startTrebusk(30);
    constexpr std::uint32_t kMessages = 20;
    for (std::uint32_t serial = 1; serial <= kMessages; ++serial)
        ASSERT_EQ(handIn(deviceMessage(serial, deviceRecord('a', serial))), 0);
    ASSERT_TRUE(pumpUntil([&] { return kalmetPackets().size() >= 5; }));
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(5000));
    const qsizetype beforeRestart = kalmetPackets().size();
    // Shows that the kill came in mid-drain; with all 20 delivered before it, the restart would
    // have nothing left to prove.
    EXPECT_LT(beforeRestart, qsizetype(kMessages));

    startTrebusk();
    const auto serials = [this] {
        QList<std::uint32_t> seen;
        for (const winmsg::Message &m : kalmetPackets())
            seen.append(m.dwData);
        return seen;
    };
    ASSERT_TRUE(pumpUntil([&] {
        const QList<std::uint32_t> seen = serials();
        // Counts different serials, so a record that came twice does not stand in for one still on
        // its way.
        return QSet<std::uint32_t>(seen.begin(), seen.end()).size() == kMessages;
    }));
    // A condition that is never true makes this a plain wait of 200 ms, in which a late repeat can
    // still arrive and be counted.
    pumpUntil([] { return false; }, 200ms);
    // Only the record in delivery when the program died may come twice, and
    // everything came in ring order.
    QList<std::uint32_t> seen = serials();
    EXPECT_LE(seen.size(), qsizetype(kMessages) + 1);
    // std::unique drops only neighbours that are equal: 5 5 6 becomes 5 6, while 5 6 5 stays as it
    // is and fails the comparison below.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    QList<std::uint32_t> expected;
    for (std::uint32_t serial = 1; serial <= kMessages; ++serial)
        expected.append(serial);
    EXPECT_EQ(seen, expected);
}

TEST_F(TrebuskTest, ARingFileCutShortHasItsWholeRecordsDeliveredAfterTheNextStart)
{
    startKalmet();
    QProcess &first = startTrebusk();
    // With the adapter gone the records have to wait in the ring, so all 20 are still there when
    // the program is killed.
    killKalmet();
    constexpr std::uint32_t kMessages = 20;
    for (std::uint32_t serial = 1; serial <= kMessages; ++serial)
        ASSERT_EQ(handIn(deviceMessage(serial, deviceRecord('a', serial))), 0);
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(5000));
    // Cut inside the last message.
    ASSERT_TRUE(QFile::resize(ringPath(kRtvRing), (kMessages - 1) * 1401 + 700));

    startKalmet();
    startTrebusk();
    QList<std::uint32_t> expected;
    for (std::uint32_t serial = 1; serial < kMessages; ++serial)
        expected.append(serial);
    const auto serials = [this] {
        QList<std::uint32_t> seen;
        for (const winmsg::Message &m : kalmetPackets())
            seen.append(m.dwData);
        return seen;
    };
    ASSERT_TRUE(pumpUntil([&] { return serials() == expected; }));
    // Dividing leaves out the few bytes that may follow the 1000 records, so the writer's place
    // behind them does not disturb the check.
    EXPECT_EQ(QFileInfo(ringPath(kRtvRing)).size() / kRtvRing.recordSize, kRingRecords);
    EXPECT_EQ(QDir(homeDir()).entryList({QStringLiteral("buf_rtv.bin.wrong-size-*")}).size(), 1);
}

TEST_F(TrebuskTest, EndsAtOnceOnQuitOrCloseWhileItWaitsForTheAdapter)
{
    for (const std::uint32_t msg : {WM_QUIT, WM_CLOSE}) {
        startKalmet();
        QProcess &trebusk = startTrebusk();
        killKalmet();
        EXPECT_EQ(handIn(deviceMessage(1005, deviceRecord('a', 1005))), 0) << msg;
        // Gives the program time to take up the record and start waiting for the adapter before it
        // is told to end.
        pumpUntil([] { return false; }, 200ms);

        ASSERT_TRUE(winmsg::PostMessage(bufferWindow(), msg, 0, 0)) << msg;
        EXPECT_TRUE(trebusk.waitForFinished(2000)) << msg;
        EXPECT_EQ(trebusk.exitStatus(), QProcess::NormalExit) << msg;
        EXPECT_EQ(trebusk.exitCode(), 0) << msg;
        // The record was not delivered: it waits for the next start.
        EXPECT_EQ(fileBytes(ringPath(kRtvRing)).at(0), 1) << msg;
        // The next pass needs a new ring. With this record left in place, flag 0 would be set
        // whether or not the second message was kept.
        QFile::remove(ringPath(kRtvRing));
    }
}

TEST_F(TrebuskTest, ASecondPacketBufferEndsAtOnce)
{
    startKalmet();
    startTrebusk();
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(TREBUSK));
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 0);
    // The exit code alone does not tell which of the two ended; a single window with this caption
    // shows that one packet buffer is still running.
    EXPECT_EQ(winmsg::EnumWindows({}, QString::fromUtf16(Caption::PacketBuffer)).size(), 1);
}

} // namespace
} // namespace qm::packetbuf::test
