// Links through the data-link program, against its stand-in (datalinkemu) with
// emulated flow computers behind it.
#include "scanner/links/datalink.h"

#include "common/captions.h"
#include "common/messages.h"
#include "emulators/device/deviceemulator.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"
#include "linkfixture.h"
#include "platform/paths/paths.h"
#include "scanner/frames/datalinkexchange.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/links/link.h"
#include "scanner/links/linkreply.h"
#include "testsupport/eventpump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <atomic>
#include <thread>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;
using qm::test::pumpUntil;
using emulators::DeviceEmulator;
using emulators::DeviceIdentity;
using emulators::DeviceModel;
using emulators::Protocol;

constexpr int kChannel = 100;

// Qt keeps references to argc and argv for as long as the application object lives, so they are
// static. The object is created once and shared by the tests that follow.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "scanner_dialogue_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// Flow computers 5 and 6 behind the data-link program; the scanner's channel
// windows take its answers.
class DataLinks : public testing::LinkHome {
protected:
    void SetUp() override
    {
        LinkHome::SetUp();
        application();
        ASSERT_TRUE(runtime.isValid());
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        for (const int address : {5, 6})
            computers.addDevice(std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, address, 30, 1, false}));
        // The port is known only once the emulator listens. configure() and startInstance() pass
        // it on to the data-link program.
        devicePort = computers.startTcp();
        replies = std::make_shared<LinkReplies>();
        // The endpoints are opened before the environment hands the replies to any channel, since
        // a request carries the channel's endpoint as the place to answer to.
        ASSERT_TRUE(replies->OpenEndpoints());
        environment->linkReplies = replies;
    }
    void TearDown() override
    {
        for (const auto &process : instances) {
            // kill() returns at once, so the wait makes sure the process has ended before the next
            // test looks for windows.
            process->kill();
            process->waitForFinished(5000);
        }
        // Instances that Connect() started are not in the list above and are found by their window
        // caption instead.
        standin::endWindowOwners(QString::fromUtf16(Caption::DataLink));
        // The environment and the fixture each hold a reference. Both go while the variable still
        // names the runtime directory.
        environment->linkReplies.reset();
        replies.reset();
        qunsetenv("QUELMAR_RUNTIME_DIR");
        LinkHome::TearDown();
    }

    // ombrel.ini: [modules] zoltrane runs the stand-in with `options`, and the
    // computers on their COM numbers.
    void configure(const QString &computers, const QString &options = {})
    {
        // The parameter hides the emulator member of the same name: here computers is ini text. It
        // is appended after the arg() calls, so a percent sign in it is not taken for a
        // placeholder. The record path and the options go into one arg() call for the same reason.
        writeIni(QStringLiteral("[modules]\nzoltrane=datalinkemu --device 127.0.0.1:%1 --record %2 %3\n")
                     .arg(devicePort)
                     .arg(recordPath(), options)
                 + computers);
    }
    static QString moscad(int com) { return QStringLiteral("com=%1\nconnect=MOSCAD\n").arg(com); }
    QString recordPath() const { return path("datalink.log"); }
    // Holds what the instance started through configure() got. Instances from startInstance() run
    // without a record file.
    QList<winmsg::Message> received() const { return standin::readRecord(recordPath()); }

    // An instance for `com` that this test starts itself.
    winmsg::Hwnd startInstance(int com)
    {
        auto process = std::make_unique<QProcess>();
        process->start(paths::programPath(QStringLiteral("datalinkemu")),
                       {QStringLiteral("--device"), QStringLiteral("127.0.0.1:%1").arg(devicePort),
                        QString::number(com)});
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(process->waitForStarted(5000));
        instances.push_back(std::move(process));
        winmsg::Hwnd window = 0;
        // The window appears some time after the process starts, so it is polled for. On a timeout
        // the result stays 0, which callers have to check.
        pumpUntil([&] { return (window = FindLinkWindow(com)) != 0; });
        return window;
    }

    // Reads the settings before connecting, as the link depends on them. A failed step marks the
    // test as failed, but the channel is still returned.
    std::unique_ptr<CChannel> connected(int number)
    {
        auto channel = std::make_unique<CChannel>(kChannel, output, environment);
        EXPECT_TRUE(channel->ReadComputerSettings(number));
        EXPECT_TRUE(channel->link().Connect());
        return channel;
    }

    // Builds the request and exchanges it on a worker thread, while this thread
    // handles the channel windows' messages as the scanner's UI thread does.
    static int exchangeOnWorker(CChannel &channel, char letter = 'i', const std::function<void()> &meanwhile = {})
    {
        channel.SetRequest(1, letter, false, {});
        EXPECT_TRUE(BuildRequestFrame(channel, {}));
        // -1 means the worker is still running; Exchange itself gives 0 or 1 in these tests.
        std::atomic<int> result{-1};
        // Exchange waits for the answer on its own thread. If it ran on this one, nothing would
        // handle the window messages that bring the answer.
        std::thread worker([&] { result = Exchange(channel); });
        if (meanwhile)
            meanwhile();
        EXPECT_TRUE(pumpUntil([&] { return result != -1; }, 20s));
        // The worker refers to the local result and to the caller's channel, so it must end before
        // this function returns, even when the wait above has timed out.
        worker.join();
        return result;
    }
    // Counts status lines equal to the whole text, not lines that contain it.
    int statusCount(const char *text) const { return static_cast<int>(output->status().count(QString::fromUtf8(text))); }

    QTemporaryDir runtime;
    DeviceEmulator computers;
    std::uint16_t devicePort = 0;
    std::shared_ptr<LinkReplies> replies;
    std::vector<std::unique_ptr<QProcess>> instances;
};

TEST_F(DataLinks, TheInstanceOfTheComputersComIsUsed)
{
    // The instance for COM 7 is started first, so taking the first window found would give the
    // wrong one.
    const winmsg::Hwnd com7 = startInstance(7);
    const winmsg::Hwnd com5 = startInstance(5);
    ASSERT_NE(com5, 0u);
    ASSERT_NE(com7, 0u);
    configure(computerSection(5, moscad(5)));
    auto channel = connected(5);
    EXPECT_EQ(channel->connection().linkWindow, com5);
    EXPECT_EQ(channel->connection().openKind, ConnectKind::Moscad);
    EXPECT_EQ(winmsg::EnumWindows(QString::fromUtf16(Caption::DataLinkClass)).size(), 2) << "none started";
}

TEST_F(DataLinks, AnInstanceIsStartedWithTheComNumberWhenNoneServesIt)
{
    const winmsg::Hwnd com7 = startInstance(7);
    configure(computerSection(5, moscad(5)));
    auto channel = connected(5);
    const std::optional<winmsg::WindowInfo> started = winmsg::GetWindowInfo(channel->connection().linkWindow);
    ASSERT_TRUE(started);
    EXPECT_NE(started->hwnd, com7);
    // The window's user value carries the COM number the instance serves. That is how the running
    // COM 7 instance is told apart from the one needed.
    EXPECT_EQ(started->userValue, 5);
    EXPECT_EQ(winmsg::EnumWindows(QString::fromUtf16(Caption::DataLinkClass)).size(), 2);
    EXPECT_TRUE(output->log().filter(QStringLiteral("Zoltrane")).isEmpty());
}

TEST_F(DataLinks, ProgramThatCannotStartOrEndsAtOnce)
{
    // The first program cannot be started at all; the second starts and ends at once because of
    // the unknown option. The two have different log lines.
    struct Case {
        const char *zoltrane;
        QString line;
    } cases[] = {
        // Run as words, never by a shell: the ";" stays part of the program's name.
        {"datalinkemu;touch x", QString::fromUtf8("Не могу запустить процесс datalinkemu;touch")},
        {"datalinkemu --no-such-option", QString::fromUtf8("Ошибка инициализации процесса ")
                                             + paths::programPath(QStringLiteral("datalinkemu"))},
    };
    for (const Case &c : cases) {
        writeIni(QStringLiteral("[modules]\nzoltrane=%1\n").arg(QLatin1String(c.zoltrane))
                 + computerSection(5, moscad(5)));
        auto channel = std::make_unique<CChannel>(kChannel, output, environment);
        ASSERT_TRUE(channel->ReadComputerSettings(5));
        EXPECT_FALSE(channel->link().Connect());
        EXPECT_EQ(output->log().last(), c.line);
    }
    // Each failed Connect reports one drop for computer 5.
    EXPECT_EQ(notices->drops(), (std::vector<int>{5, 5}));
    EXPECT_FALSE(QFile::exists(path("x")));
}

TEST_F(DataLinks, ExchangeOnAChannelAboveThirtyOne)
{
    configure(computerSection(5, moscad(5)));
    auto channel = connected(5);
    channel->SetDumpMode(2);
    ASSERT_EQ(exchangeOnWorker(*channel), 1);
    EXPECT_EQ(channel->GetReplyFrame()[0], 0x55);
    EXPECT_EQ(channel->GetReplyFrame()[1], 5);
    // The reply's function byte is the request's with the high bit set: 0x01 becomes 0x81.
    EXPECT_EQ(channel->GetReplyFrame()[3], 0x81);
    const QStringList log = output->log();
    EXPECT_EQ(log.filter(QString::fromUtf8("Передано в Zoltrane 6 байт")).size(), 1);
    EXPECT_EQ(log.filter(QString::fromUtf8("Принято из Zoltrane")).size(), 1);
    EXPECT_EQ(computers.requests().size(), 1);

    const QList<winmsg::Message> got = received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().msg, WM_COPYDATA);
    EXPECT_EQ(got.first().dwData, LINK_FRAME_TAG);
    // The message names the endpoint of this very channel, which is where the program sends its
    // answer.
    EXPECT_EQ(got.first().wParam, replies->endpoint(kChannel));
    // The data is the bare request frame of 6 bytes, with nothing added around it.
    EXPECT_EQ(got.first().data, QByteArray(reinterpret_cast<const char *>(channel->GetSendFrame()), 6));
    EXPECT_TRUE(pauses().empty());
}

TEST_F(DataLinks, StillTryingThenDone)
{
    configure(computerSection(5, moscad(5)), QStringLiteral("--trying 2"));
    auto channel = connected(5);
    ASSERT_EQ(exchangeOnWorker(*channel), 1);
    // Answers that follow each other at once may meet the worker as one: it shows
    // the "still trying" it sees and nothing else.
    const int trying = statusCount("Zoltrane пытается получить данные");
    EXPECT_GE(trying, 1);
    EXPECT_LE(trying, 2);
    // The successful reply itself adds no status line.
    EXPECT_EQ(output->status().size(), trying);
}

TEST_F(DataLinks, ComputersThatKeepSilentFailTheExchange)
{
    configure(computerSection(5, moscad(5)), QStringLiteral("--reply-wait 100"));
    auto channel = connected(5);
    // The fault is set after connecting, so the link is up and only the computer behind it stays
    // silent. The program then answers that it has no data, and the exchange gives 0 with one
    // status line.
    computers.injectFault(emulators::Fault::Silence);
    EXPECT_EQ(exchangeOnWorker(*channel), 0);
    EXPECT_EQ(output->status(), QStringList{QString::fromUtf8("Zoltrane не может получить данные")});
}

TEST_F(DataLinks, AnotherComputerIsReachedFifteenSecondsLater)
{
    // Both computers are on COM 5, so one instance of the program serves them and the change of
    // computer is all that differs between the exchanges.
    configure(computerSection(5, moscad(5)) + computerSection(6, moscad(5)));
    auto channel = connected(5);
    ASSERT_EQ(exchangeOnWorker(*channel), 1);
    ASSERT_EQ(exchangeOnWorker(*channel), 1);
    EXPECT_TRUE(pauses().empty()) << "the same computer again";
    ASSERT_TRUE(channel->ReadComputerSettings(6));
    ASSERT_TRUE(channel->link().Connect());
    ASSERT_EQ(exchangeOnWorker(*channel), 1);
    // Three exchanges, one pause: it comes before the first request to computer 6 and not between
    // the two to computer 5.
    EXPECT_EQ(pauses(), std::vector<std::chrono::milliseconds>{15000ms});
    EXPECT_EQ(output->log().filter(QString::fromUtf8("Задержка 15 с для нового вычислителя...")).size(), 1);
    EXPECT_EQ(channel->GetReplyFrame()[1], 6);
}

TEST_F(DataLinks, AbortStopsTheWaitAndTellsTheProgramAndCloseEndsIt)
{
    configure(computerSection(5, moscad(5)), QStringLiteral("--trying -1"));
    auto channel = connected(5);
    // Kept now, because the channel forgets its link once it disconnects and the window has to be
    // checked after that.
    const winmsg::Hwnd program = channel->connection().linkWindow;
    QElapsedTimer stopped;
    ASSERT_TRUE(channel->MarkBusy());
    const int result = exchangeOnWorker(*channel, 'i', [&] {
        // Three lines show that the worker is well into its wait before the stop is given.
        EXPECT_TRUE(pumpUntil([&] { return statusCount("Zoltrane пытается получить данные") >= 3; }));
        stopped.start();
        channel->StopThread();
    });
    channel->MarkFree();
    EXPECT_EQ(result, 0);
    // The clock starts just before StopThread and is read after the worker has been joined, so
    // this bounds the whole reaction to the stop.
    EXPECT_LT(stopped.elapsed(), 2000);
    // The program is another process and writes its record in its own time, so the record is
    // polled.
    EXPECT_TRUE(pumpUntil([&] {
        const QList<winmsg::Message> got = received();
        return !got.isEmpty() && got.last().msg == WM_LINK_ABORT;
    }));

    channel->StopAndDisconnect(false);
    EXPECT_TRUE(pumpUntil([&] { return !winmsg::IsWindow(program); }));
    // Read after the window is gone, when the record can no longer grow.
    EXPECT_EQ(received().last().msg, WM_CLOSE);
    EXPECT_EQ(channel->connection().openKind, ConnectKind::None);
}

TEST(LinkReplies, ThoseThatDoNotAnswerTheRequestAreRefused)
{
    // Address 5, function 16 and run byte 1. A matching reply repeats the address and the run byte
    // and has function 16 + 128 = 0x90.
    const std::uint8_t request[] = {0xAA, 5, 7, 16, 1, 0xCC, 0xCC};
    struct Case {
        std::vector<std::uint8_t> reply;
        bool accepted;
    } cases[] = {
        {{0x55, 5, 8, 0x90, 1, 0, 0, 0}, true},
        {{0x55, 6, 8, 0x90, 1, 0, 0, 0}, false}, // another address
        {{0x55, 5, 8, 0x91, 1, 0, 0, 0}, false}, // another function
        {{0x55, 5, 8, 0x90, 2, 0, 0, 0}, false}, // another run byte
        {{0x55, 5, 8, 0x90}, false},             // too short to tell
    };
    // The size is passed apart from the frame: the last reply claims 8 bytes in its length byte
    // but has 4, so there is no run byte to compare.
    for (const Case &c : cases)
        EXPECT_EQ(CheckLinkReply(request, c.reply.data(), static_cast<int>(c.reply.size())), c.accepted);
}

} // namespace
} // namespace qm::scanner
