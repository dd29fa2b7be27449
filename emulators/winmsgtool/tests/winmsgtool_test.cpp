/*
 * Checks the number and message parsers by direct calls, and the commands by running the built
 * tool as a child process. In the long test one run of the tool listens while further runs list
 * its window, post, send and copy data to it; the lines it printed are then compared with those
 * calls. The other test looks at the exit codes for a window that is not there and for arguments
 * that cannot be used.
 */
#include "emulators/winmsgtool/winmsgtool.h"

#include "platform/process/process.h"
#include "platform/winmsg/tests/support.h"

#include <QProcess>

namespace qm::winmsgtool {
namespace {

using namespace qm::winmsg::test;

TEST(WinmsgTool, NumbersAndMessageNames)
{
    // Each row gives a text and what the two parsers make of it, nullopt being a refusal. Plain
    // numbers pass both, names only the second. "-1" becomes its 32-bit pattern, 4294967296 is one
    // more than 32 bits hold, and WM_USER+257 is 0x400 + 0x101 = 0x501.
    const struct {
        const char *text;
        std::optional<std::uint32_t> number;
        std::optional<std::uint32_t> message;
    } cases[] = {
        {"1281", 1281, 1281},
        {"0x501", 0x501, 0x501},
        {"-1", 0xFFFFFFFF, 0xFFFFFFFF},
        {"4294967296", std::nullopt, std::nullopt},
        {"WM_USER+257", std::nullopt, 0x501},
        {"wm_copydata", std::nullopt, 0x4A},
        {"WM_CLOSE", std::nullopt, 0x10},
        {"WM_USER+x", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parseNumber(QString::fromLatin1(c.text)), c.number) << c.text;
        EXPECT_EQ(parseMessage(QString::fromLatin1(c.text)), c.message) << c.text;
    }
}

class WinmsgToolTest : public MessagesTest {
  protected:
    // Runs the tool to its end; its first output line.
    static QString tool(const QStringList &arguments, int *exitCode = nullptr)
    {
        QProcess process;
        // WINMSGTOOL has to be a string literal with the program's path, set when the test is
        // compiled, because QStringLiteral joins it to a literal prefix.
        process.start(QStringLiteral(WINMSGTOOL), arguments);
        // This blocks the test process, yet a listener can still answer, since it runs in a
        // process of its own.
        EXPECT_TRUE(process.waitForFinished(10000));
        if (exitCode)
            *exitCode = process.exitCode();
        // Only standard output is read. Usage problems go to the error stream, so for them the
        // result is empty and the exit code tells the story.
        return QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    }
};

TEST_F(WinmsgToolTest, ListensSendsPostsAndCopiesData)
{
    QProcess listener;
    // With --count 3 the listener ends by itself after the three messages below, and --result -1
    // is the answer the senders should see.
    listener.start(QStringLiteral(WINMSGTOOL),
                   {QStringLiteral("listen"), QStringLiteral("--class"), QStringLiteral("TZoltraneForm"),
                    QStringLiteral("--caption"), QStringLiteral("Zoltrane"), QStringLiteral("--user"),
                    QStringLiteral("5"), QStringLiteral("--result"), QStringLiteral("-1"), QStringLiteral("--count"),
                    QStringLiteral("3")});
    QByteArray heard;
    // Output is gathered only while events are handled, so `heard` grows inside pumpUntil and not
    // during the blocking calls to tool().
    QObject::connect(&listener, &QProcess::readyReadStandardOutput, [&] { heard += listener.readAllStandardOutput(); });
    // Messages from two runs of the tool come over two connections: wait for
    // each to be heard before the next, so that the order is known.
    const auto heardLines = [&](int count) { return pumpUntil([&] { return heard.count('\n') >= count; }); };
    const winmsg::Hwnd hwnd = process::WaitForWindow(QStringLiteral("TZoltraneForm"), QStringLiteral("Zoltrane"), 10s);
    ASSERT_NE(hwnd, 0u);

    // The caption is given in small letters and still finds "Zoltrane": the search does not mind
    // the case.
    const QString listed = tool({QStringLiteral("list"), QStringLiteral("--caption"), QStringLiteral("zoltrane")});
    EXPECT_TRUE(listed.startsWith(
        QStringLiteral("0x%1 pid=%2 user=5 hidden").arg(hwnd, 8, 16, QLatin1Char('0')).arg(listener.processId())))
        << listed.toStdString();

    int code = -1;
    EXPECT_EQ(tool({QStringLiteral("post"), QStringLiteral("--hwnd"), QString::number(hwnd), QStringLiteral("--msg"),
                    QStringLiteral("WM_USER+258")},
                   &code),
              QStringLiteral("posted"));
    EXPECT_EQ(code, Ok);
    // The "listening" line is the first, so one message makes two lines and two messages make
    // three.
    ASSERT_TRUE(heardLines(2));
    EXPECT_EQ(tool({QStringLiteral("send"), QStringLiteral("--caption"), QStringLiteral("Zoltrane"),
                    QStringLiteral("--msg"), QStringLiteral("0x501"), QStringLiteral("--wparam"), QStringLiteral("3"),
                    QStringLiteral("--lparam"), QStringLiteral("-2")},
                   &code),
              QStringLiteral("answered -1"));
    EXPECT_EQ(code, Ok);
    ASSERT_TRUE(heardLines(3));
    EXPECT_EQ(
        tool({QStringLiteral("copydata"), QStringLiteral("--class"), QStringLiteral("TZoltraneForm"),
              QStringLiteral("--dwdata"), QStringLiteral("200"), QStringLiteral("--hex"), QStringLiteral("aa0105ff")},
             &code),
        QStringLiteral("answered -1"));

    // The third message fills the count, so the listener's end takes the place of waiting for a
    // fourth line.
    ASSERT_TRUE(listener.waitForFinished(10000));
    // Picks up what was printed last and has not gone through the signal handler.
    heard += listener.readAllStandardOutput();
    const QStringList lines = QString::fromUtf8(heard).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("listening 0x%1").arg(hwnd, 8, 16, QLatin1Char('0')));
    // WM_USER+258 is 0x400 + 0x102 = 0x502; the parameters left out show as 0.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("posted msg=0x502 wParam=0x0 lParam=0x0 pid=")))
        << lines[1].toStdString();
    // The parameter -2 travels as the 32-bit value 0xfffffffe, while the answer -1 came back
    // signed.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("sent msg=0x501 wParam=0x3 lParam=0xfffffffe pid=")))
        << lines[2].toStdString();
    // 200 is 0xc8. Four bytes are below the default dump limit, so no "..." follows them.
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("dwData=0xc8 bytes=4 data=aa0105ff"))) << lines[3].toStdString();
}

TEST_F(WinmsgToolTest, AMissingWindowAndABadCommandAreReported)
{
    int code = -1;
    EXPECT_EQ(tool({QStringLiteral("send"), QStringLiteral("--caption"), QStringLiteral("KALMET"),
                    QStringLiteral("--msg"), QStringLiteral("WM_USER")},
                   &code),
              QStringLiteral("window gone"));
    EXPECT_EQ(code, WindowGone);
    // Without --hwnd, --class or --caption there is no target, which is a usage error and not a
    // missing window.
    tool({QStringLiteral("send"), QStringLiteral("--msg"), QStringLiteral("1")}, &code);
    EXPECT_EQ(code, Usage);
    // Three hex digits do not make whole bytes. The command is refused before anything is sent, so
    // it does not matter whether window 1 exists.
    tool({QStringLiteral("copydata"), QStringLiteral("--hwnd"), QStringLiteral("1"), QStringLiteral("--hex"),
          QStringLiteral("abc")},
         &code);
    EXPECT_EQ(code, Usage);
}

} // namespace
} // namespace qm::winmsgtool
