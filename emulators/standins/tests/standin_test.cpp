#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"

#include "common/messages.h"
#include "platform/process/process.h"
#include "platform/winmsg/tests/support.h"

#include <QDir>

#include <unistd.h>

namespace qm::standin {
namespace {

using namespace qm::winmsg::test;

class StandinTest : public MessagesTest {
  protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        programs_ = QDir(homeDir()).filePath(QStringLiteral("programs"));
        ASSERT_TRUE(QDir().mkpath(programs_));
        qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(programs_));
        record_ = QDir(homeDir()).filePath(QStringLiteral("record.txt"));
    }
    void TearDown() override
    {
        endWindowOwners(QStringLiteral("Trebusk"));
        MessagesTest::TearDown();
    }

    // Starts the stand-in by the name the complex uses and waits for its window.
    winmsg::Hwnd startAsBuffer(const QStringList &more)
    {
        // The options of the test follow the common ones. EXPECT is used because ASSERT returns
        // without a value and would not compile in a function that returns a handle; callers check
        // the handle for 0 instead.
        EXPECT_TRUE(installLauncher(
            programs_, QStringLiteral("trebusk"),
            QStringList{QStringLiteral("--caption"), QStringLiteral("Trebusk"), QStringLiteral("--record"), record_} +
                more));
        EXPECT_TRUE(process::start({QStringLiteral("Trebusk.exe")}));
        return process::WaitForWindow({}, QStringLiteral("Trebusk"), 10s);
    }

    QString programs_;
    QString record_;
};

TEST_F(StandinTest, RecordsEveryMessageAndAnswersInTurn)
{
    const winmsg::Hwnd hwnd = startAsBuffer({QStringLiteral("--result"), QStringLiteral("-1,0")});
    ASSERT_NE(hwnd, 0u);
    // The length is given because the data holds a zero byte, at which a plain literal would be
    // cut. The 15 bytes are 14 characters and the literal's closing zero.
    const QByteArray data("\x96R\x00\x01 it's data", 15);
    const winmsg::SendResult first = winmsg::SendCopyData(hwnd, 0, NET_PACKET_TAG, data);
    const winmsg::SendResult second = winmsg::SendMessage(hwnd, WM_USER + 5, 7, 9);
    const winmsg::SendResult third = winmsg::SendCopyData(hwnd, 1, SCAN_PACKET_TAG, QByteArray());
    ASSERT_TRUE(first.answered() && second.answered() && third.answered());
    // The list "-1,0" serves the first two messages in turn; the third, past its end, is answered
    // 0 as well.
    EXPECT_EQ(first.result, -1);
    EXPECT_EQ(second.result, 0);
    EXPECT_EQ(third.result, 0);

    const QList<winmsg::Message> got = readRecord(record_);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].msg, WM_COPYDATA);
    EXPECT_EQ(got[0].dwData, NET_PACKET_TAG);
    EXPECT_EQ(got[0].data, data);
    EXPECT_EQ(got[0].senderPid, ::getpid());
    EXPECT_TRUE(got[0].sent);
    EXPECT_EQ(got[1].msg, WM_USER + 5);
    EXPECT_EQ(got[1].wParam, 7u);
    EXPECT_EQ(got[1].lParam, 9u);
    EXPECT_EQ(got[2].wParam, 1u);
    EXPECT_EQ(got[2].dwData, SCAN_PACKET_TAG);
    EXPECT_TRUE(got[2].data.isEmpty());
}

TEST_F(StandinTest, CrashesOnTheMessageItIsToldWithoutAnswering)
{
    const winmsg::Hwnd hwnd = startAsBuffer({QStringLiteral("--crash-at"), QStringLiteral("2")});
    ASSERT_NE(hwnd, 0u);
    EXPECT_TRUE(winmsg::SendCopyData(hwnd, 0, NET_PACKET_TAG, "one").answered());
    const winmsg::SendResult second = winmsg::SendCopyData(hwnd, 0, NET_PACKET_TAG, "two");
    EXPECT_EQ(second.status, winmsg::SendStatus::WindowGone);
    EXPECT_EQ(readRecord(record_).size(), 2);
    EXPECT_TRUE(pumpUntil([&] { return !winmsg::IsWindow(hwnd); }));
}

TEST_F(StandinTest, ClosesOnWmClose)
{
    const winmsg::Hwnd hwnd = startAsBuffer({});
    ASSERT_NE(hwnd, 0u);
    // WM_CLOSE is answered like other messages; the window may go a little later, so its end is
    // waited for.
    EXPECT_TRUE(winmsg::SendMessage(hwnd, WM_CLOSE, 0, 0).answered());
    EXPECT_TRUE(pumpUntil([&] { return !winmsg::IsWindow(hwnd); }));
}

TEST(Standin, RefusesAWrongCommandLine)
{
    // An empty command line and a result that is not a number both end in Usage.
    EXPECT_EQ(run({}), Usage);
    EXPECT_EQ(run({QStringLiteral("--caption"), QStringLiteral("X"), QStringLiteral("--result"), QStringLiteral("a")}),
              Usage);
}

} // namespace
} // namespace qm::standin
