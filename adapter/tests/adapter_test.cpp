// The adapter's window and start: its settings and databases, the settings notice,
// the messages that no part takes yet, the network server's start and the end.
#include "adapter/core/adapter.h"
#include "adapter/tests/support.h"
#include "common/captions.h"
#include "common/messages.h"
#include "platform/process/process.h"
#include "platform/tables/error.h"
#include "platform/winmsg/tests/support.h"

#include <QProcess>
#include <QSignalSpy>

#include <vector>

#include <csignal>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;
using winmsg::test::pumpUntil;

// Swallows every alert, so the tests can make an adapter without an operator's window. The fixture
// owns one and the adapters take it by reference; as locals of a test body they end before it
// does.
class NoAlerts : public Alerts {
  public:
    void flowOutOfBounds(const FlowViolation &) override {}
    void watchedAlarm(const WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool) override {}
    void tableMadeAnew(const QString &, const QString &) override {}
    void chromatographStatus(const QStringList &) override {}
};

// A partner's window in this test program that notes what it receives.
class StandIn {
  public:
    explicit StandIn(const char16_t *caption) : window_(QString(), QString::fromUtf16(caption))
    {
        // The handler keeps `this`, so a StandIn must stay where it was made. It answers 0 to
        // every message.
        window_.setHandler([this](const winmsg::Message &m) {
            received.push_back(m);
            return 0;
        });
    }
    std::vector<winmsg::Message> received;

  private:
    // Declared after `received` and therefore destroyed before it: the handler cannot run on a
    // vector that is already gone.
    winmsg::Window window_;
};

QString caption(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Gives each test an application that can handle messages, on top of the home folder of
// AdapterTest, and sees to it that no server program is carried over into the next test.
class Kalmet : public AdapterTest {
  protected:
    void SetUp() override
    {
        // Comes first, so the application is there for whatever the base class and the tests set
        // up.
        winmsg::test::ensureApplication();
        AdapterTest::SetUp();
    }
    void TearDown() override
    {
        // A network server that a test started must not outlive it.
        postQuitToPartners();
        // Quitting takes time in another process, hence the wait of up to 5 s. The result is not
        // checked: a server still there afterwards does not fail the test here.
        pumpUntil([] { return winmsg::FindWindow(QString(), caption(Caption::NetServer)) == 0; }, 5s);
        AdapterTest::TearDown();
    }

    // Runs winmsgtool with the arguments while this program handles its messages.
    QString runTool(const QStringList &arguments) const
    {
        QProcess tool;
        tool.start(QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QStringLiteral("winmsgtool")),
                   arguments);
        EXPECT_TRUE(tool.waitForStarted());
        // Messages have to be pumped while the tool runs: it may be waiting for an answer from a
        // window of this very process, and a blocking wait would leave both sides waiting.
        EXPECT_TRUE(pumpUntil([&] { return tool.state() == QProcess::NotRunning; }));
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    void writeComplex(const QByteArray &ombrel) const
    {
        // Each call replaces both files, so a test can change the configuration halfway through by
        // calling it again.
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[view]\nnakopl=7\n");
        writeHomeFile(QStringLiteral("ombrel.ini"), ombrel);
    }

    NoAlerts alerts;
};

// Follows values from the two ini files into the adapter: the window, the settings, the folders of
// the databases and the table password.
TEST_F(Kalmet, OpensItsWindowWithTheSettingsAndDatabasesOfTheFiles)
{
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\nTablePassword=secret\n"
                                                  "[view]\nnakopl=7\n");
    writeHomeFile(QStringLiteral("ombrel.ini"), "[groups]\nlog=1\n");
    // Base_Path is written as a drive path, and the check further down expects it as the folder
    // `base` under the test's home.
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));

    TAdapter adapter(alerts);
    ASSERT_NE(adapter.window().hwnd(), 0u);
    EXPECT_EQ(winmsg::FindWindow(QStringLiteral("TAdapter"), caption(Caption::Adapter)), adapter.window().hwnd());
    EXPECT_EQ(adapter.settings().nakopl, 7);
    EXPECT_TRUE(adapter.settings().log);
    EXPECT_EQ(adapter.status().title(), caption(Caption::Adapter));
    EXPECT_EQ(adapter.databases().varpel.database().folder(), inHome(QStringLiteral("base")));
    EXPECT_EQ(adapter.databases().work.folder(), homePath());
    EXPECT_EQ(adapter.databases().types.folder(), inHome(QStringLiteral("Types")));

    // The tables it creates carry the password of the settings.
    ASSERT_EQ(adapter.databases().varpel.Creat(QStringLiteral("hour1")), LiveTables::CreatResult::Created);
    // Opened without the password the table must throw; the same folder opened with it, below,
    // must not. Together they show that the password was really set on the file.
    EXPECT_THROW(tables::Database(inHome(QStringLiteral("base"))).open(QStringLiteral("hour1")), tables::Error);
    tables::Options known;
    known.passwords = {QStringLiteral("secret")};
    EXPECT_NO_THROW(tables::Database(inHome(QStringLiteral("base")), known).open(QStringLiteral("hour1")));
}

// A folder of files must exist for packets to be stored; on a table server the
// folder is a schema that its first table makes.
TEST_F(Kalmet, OnlyAMissingFolderOfFilesIsWarnedOf)
{
    const struct {
        const char *files;
        bool warned;
    } cases[] = {
        {"[Files]\nBase_Path=c:\\base\n", true},
        {"[Files]\nBase_Path=c:\\base\nTableServer=host=127.0.0.1 port=1 dbname=none\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.files);
        writeHomeFile(QStringLiteral("Tarvenix.ini"), c.files);
        // Set up before the adapter, because the warning is expected from its constructor.
        LogCapture log(lcAdapter());
        TAdapter adapter(alerts);
        EXPECT_EQ(log.contains(QStringLiteral("the folder of the live tables")), c.warned);
        // One flag serves both checks: the case that warns is the one on files, and the case on a
        // server must stay silent although its folder is missing as well.
        EXPECT_EQ(adapter.databases().varpel.database().onServer(), !c.warned);
    }
}

TEST_F(Kalmet, TheSettingsNoticeFromTheConfiguratorRereadsItsKeys)
{
    writeComplex("[groups]\n");
    TAdapter adapter(alerts);
    QSignalSpy reread(&adapter, &TAdapter::settingsReread);
    // Written after the adapter has read the first file, so a 9 can only come from the notice.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[view]\nnakopl=9\nCykl=5\n");

    // The notice is sent from another process, as the configurator would send it; the tool prints
    // the window's answer.
    EXPECT_EQ(runTool({QStringLiteral("send"), QStringLiteral("--caption"), caption(Caption::Adapter),
                       QStringLiteral("--msg"), QString::number(WM_SETTINGS_CHANGED)}),
              QStringLiteral("answered 0"));
    EXPECT_EQ(reread.count(), 1);
    EXPECT_EQ(adapter.settings().nakopl, 9);
    // The same file says Cykl=5, yet the setting stands at 3600: the notice does not bring that
    // value in.
    EXPECT_EQ(adapter.settings().Cykl, 3600);
}

// Without a handler both kinds of message get kNotHandled, so the sender can tell them from stored
// ones; once a route is set, its handler's answer and the packet's bytes are what count.
TEST_F(Kalmet, PacketsAndQueriesThatNoPartTakesAreNotStored)
{
    writeComplex("[groups]\n");
    TAdapter adapter(alerts);
    const winmsg::Hwnd hwnd = adapter.window().hwnd();

    // The sender must get an answer at all before its value means anything, which is why
    // answered() is asserted first.
    const winmsg::SendResult packet = winmsg::SendCopyData(hwnd, NET_PACKET_TAG, 12345, QByteArray(20, 'x'));
    ASSERT_TRUE(packet.answered());
    EXPECT_EQ(packet.result, TAdapter::kNotHandled);
    const winmsg::SendResult query = winmsg::SendMessage(hwnd, WM_LAST_RECORD_QUERY, 0, 0x03ED0164);
    ASSERT_TRUE(query.answered());
    EXPECT_EQ(query.result, TAdapter::kNotHandled);

    QByteArray seen;
    // The handler writes to `seen` by reference and its 0 becomes the sender's result.
    adapter.route(WM_COPYDATA, [&](const winmsg::Message &m) {
        seen = m.data;
        return 0;
    });
    EXPECT_EQ(winmsg::SendCopyData(hwnd, NET_PACKET_TAG, 12345, QByteArrayLiteral("record")).result, 0);
    EXPECT_EQ(seen, QByteArrayLiteral("record"));
}

// Two windows of this program take the captions of the partners, so the quit messages can be
// examined without stopping a real program.
TEST_F(Kalmet, TheEndTellsTheNetworkServerAndThePacketBufferToQuit)
{
    writeComplex("[groups]\n");
    TAdapter adapter(alerts);
    StandIn server(Caption::NetServer);
    StandIn buffer(Caption::PacketBuffer);

    adapter.shutdown();
    // Posted messages arrive only while this program handles its queue, so the test pumps until
    // both windows have one.
    ASSERT_TRUE(pumpUntil([&] { return !server.received.empty() && !buffer.received.empty(); }));
    for (const StandIn *partner : {&server, &buffer}) {
        // Exactly one each: a partner told twice would fail here.
        ASSERT_EQ(partner->received.size(), 1u);
        const winmsg::Message &quit = partner->received.front();
        EXPECT_EQ(quit.msg, WM_QUIT);
        EXPECT_EQ(quit.wParam, 0u);
        EXPECT_EQ(quit.lParam, 0u);
        EXPECT_FALSE(quit.sent) << "posted, not sent";
    }
}

// The modules key names winmsgtool, which opens a window with the server's class and caption.
// Section qor3 does not call in and qor30 does, so one computer is enough to start the server.
TEST_F(Kalmet, StartsTheNetworkServerOfTheModulesKeyWhenAComputerCallsIn)
{
    writeComplex("[modules]\nhalvorn=winmsgtool listen --class THalvorn --caption HALVORN\n"
                 "[qor3]\nIPServ=0\n[qor30]\nIPServ=1\n");
    TAdapter adapter(alerts);
    // The spy is attached after the constructor, so the test relies on windowFound coming only
    // once messages are handled.
    QSignalSpy found(&adapter.networkServerStart(), &NetworkServerStart::windowFound);
    ASSERT_TRUE(pumpUntil([&] { return found.count() == 1; }));
    const QList<winmsg::WindowInfo> servers = winmsg::EnumWindows(QString(), caption(Caption::NetServer));
    // Exactly one window proves that the server was not started twice, and the class shows it is
    // the program from the modules key.
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers.front().className, QStringLiteral("THalvorn"));

    adapter.shutdown();
    EXPECT_TRUE(pumpUntil([] { return winmsg::FindWindow(QString(), caption(Caption::NetServer)) == 0; }))
        << "the server quits when the adapter ends";
}

// Follows one server through four kills, a close by hand and a kill after stopWatching, counting
// windows found and restarts planned at each stage.
TEST_F(Kalmet, AServerItStartedIsStartedAgainWhenItEndsUnlessTheComplexShutsDown)
{
    writeComplex("[modules]\nhalvorn=winmsgtool listen --class THalvorn --caption HALVORN\n[qor30]\nIPServ=1\n");
    // Short pauses keep the test quick: the first is 50 ms and the cap is 200 ms.
    NetworkServerStart start(5s, {50ms, 200ms, 60s});
    QSignalSpy found(&start, &NetworkServerStart::windowFound);
    QSignalSpy restarts(&start, &NetworkServerStart::restartPlanned);
    ASSERT_TRUE(start.startIfNeeded(ombrel::Ombrel::forReader(ombrel::Reader::Adapter)));
    ASSERT_TRUE(pumpUntil([&] { return found.count() == 1; }));
    // Looks the window up anew at each call, since every restart gives another process. With no
    // window it returns a default-made entry, so each kill has to come after windowFound.
    const auto server = [] { return winmsg::EnumWindows(QString(), caption(Caption::NetServer)).value(0); };

    // Killed four times young: the pause doubles up to its cap.
    for (int deaths = 1; deaths <= 4; ++deaths) {
        ASSERT_EQ(::kill(server().pid, SIGKILL), 0);
        // The first start counted one window and each restart adds one, so after the second death
        // the count must be 3.
        ASSERT_TRUE(pumpUntil([&] { return found.count() == deaths + 1; })) << deaths;
    }
    QList<long long> pauses;
    for (const QList<QVariant> &planned : restarts)
        pauses.append(planned.at(0).toLongLong());
    // Doubling gives 50, 100, 200 and then 400, which the cap brings back to 200.
    EXPECT_EQ(pauses, (QList<long long>{50, 100, 200, 200}));

    // Closed by hand too: the devices that call in need it.
    ASSERT_TRUE(winmsg::PostMessage(server().hwnd, WM_CLOSE, 0, 0));
    // One first start, four restarts after kills and one after the close make 6.
    ASSERT_TRUE(pumpUntil([&] { return found.count() == 6; }));

    // Killed while the complex shuts down: it stays ended.
    start.stopWatching();
    ASSERT_EQ(::kill(server().pid, SIGKILL), 0);
    // The condition never holds, so this simply handles messages for 300 ms, longer than the 200
    // ms cap: a restart still planned would show up.
    pumpUntil([] { return false; }, 300ms);
    // Four kills and one close; the last kill has added none.
    EXPECT_EQ(restarts.count(), 5);
    EXPECT_EQ(winmsg::FindWindow(QString(), caption(Caption::NetServer)), 0u);
}

// A server found running is not started a second time but is watched all the same, so its death
// leads to a restart.
TEST_F(Kalmet, AServerThatAnEarlierAdapterStartedIsStartedAgainWhenItEnds)
{
    const QByteArray command = "winmsgtool listen --class THalvorn --caption HALVORN";
    writeComplex("[modules]\nhalvorn=" + command + "\n[qor30]\nIPServ=1\n");
    // The adapter that started it was killed; this one finds it running.
    ASSERT_TRUE(process::startCommandLine(QString::fromLatin1(command), winmsg::ShowCommand::Minimize));
    const auto server = [] { return winmsg::EnumWindows(QString(), caption(Caption::NetServer)).value(0); };
    // The window must be up before startIfNeeded looks for it; otherwise a second server would be
    // started beside this one.
    ASSERT_TRUE(pumpUntil([&] { return server().hwnd != 0; }));
    NetworkServerStart start(5s, {50ms, 200ms, 60s});
    QSignalSpy found(&start, &NetworkServerStart::windowFound);
    // False means that nothing was started, not that nothing is watched; the kill below shows the
    // difference.
    EXPECT_FALSE(start.startIfNeeded(ombrel::Ombrel::forReader(ombrel::Reader::Adapter)));
    EXPECT_FALSE(start.startIfNeeded(ombrel::Ombrel::forReader(ombrel::Reader::Adapter))) << "watched once";

    const pid_t first = server().pid;
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(pumpUntil([&] { return found.count() == 1; }));
    // Another pid proves a new process, and the single window below proves that the second call
    // did not add a second watch with a restart of its own.
    EXPECT_NE(server().pid, first);
    EXPECT_EQ(winmsg::EnumWindows(QString(), caption(Caption::NetServer)).size(), 1);
    start.stopWatching();
}

// The tool's list command ends without opening a window, so each start dies before it can be
// found.
TEST_F(Kalmet, AServerThatEndsBeforeItsWindowAppearsIsStartedAgain)
{
    writeComplex("[modules]\nhalvorn=winmsgtool list\n[qor30]\nIPServ=1\n");
    // The 10 s allowed for a window exceed the 5 s this test waits, so the restarts counted come
    // from the deaths and not from that limit.
    NetworkServerStart start(10s, {50ms, 100ms, 60s});
    QSignalSpy restarts(&start, &NetworkServerStart::restartPlanned);
    QSignalSpy failed(&start, &NetworkServerStart::failed);
    ASSERT_TRUE(start.startIfNeeded(ombrel::Ombrel::forReader(ombrel::Reader::Adapter)));
    EXPECT_TRUE(pumpUntil([&] { return restarts.count() >= 3; }, 5s)) << restarts.count() << " restarts";
    start.stopWatching();
    // Each death before the window fails the requests that waited for that start.
    EXPECT_GE(failed.count(), 3);
}

// Each half removes one condition: first no computer calls in, then one does but a window with the
// server's caption already exists.
TEST_F(Kalmet, StartsNoServerWhileOneRunsOrNoComputerCallsIn)
{
    NetworkServerStart start(1s);
    writeComplex("[modules]\nhalvorn=winmsgtool listen --caption HALVORN\n[qor5]\nIPServ=0\n");
    EXPECT_FALSE(start.startIfNeeded(ombrel::Ombrel::forReader(ombrel::Reader::Adapter)));

    writeComplex("[modules]\nhalvorn=winmsgtool listen --caption HALVORN\n[qor5]\nIPServ=1\n");
    // A window of this process is enough, as the search goes by caption.
    StandIn running(Caption::NetServer);
    EXPECT_FALSE(start.startIfNeeded(ombrel::Ombrel::forReader(ombrel::Reader::Adapter)));
    EXPECT_EQ(winmsg::EnumWindows(QString(), caption(Caption::NetServer)).size(), 1);
}

// Covers two failures: a program that cannot be started, and one that runs but never shows the
// expected caption. In neither case may the adapter itself suffer.
TEST_F(Kalmet, AFailedServerStartIsLoggedAndTheAdapterWorksOn)
{
    LogCapture log(lcAdapter());
    writeComplex("[modules]\nhalvorn=c:\\dispatch\\NoSuchServer.exe -m\n[qor7]\nIPServ=1\n");
    TAdapter adapter(alerts);
    EXPECT_NE(adapter.window().hwnd(), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("NoSuchServer"))) << log.lines().join(u'\n').toStdString();

    // Started and running, but no window in time.
    NetworkServerStart start(100ms);
    QSignalSpy failed(&start, &NetworkServerStart::failed);
    writeComplex("[modules]\nhalvorn=winmsgtool listen --caption ELSEWHERE\n[qor7]\nIPServ=1\n");
    // True although the start fails later: the program does run, and the missing window is known
    // only after 100 ms.
    EXPECT_TRUE(start.startIfNeeded(ombrel::Ombrel::forReader(ombrel::Reader::Adapter)));
    ASSERT_TRUE(pumpUntil([&] { return failed.count() == 1; }));
    EXPECT_TRUE(log.contains(QStringLiteral("did not appear")));
    // The program may still be creating its window when the wait gives up.
    winmsg::Hwnd elsewhere = 0;
    // The inner assignment keeps the handle for the close below. That close is needed because
    // TearDown waits only for a window with the server's caption and would leave this program
    // running.
    ASSERT_TRUE(pumpUntil([&] { return (elsewhere = winmsg::FindWindow(QString(), QStringLiteral("ELSEWHERE"))) != 0; }));
    ASSERT_TRUE(winmsg::PostMessage(elsewhere, WM_CLOSE, 0, 0));
    EXPECT_TRUE(pumpUntil([&] { return !winmsg::IsWindow(elsewhere); }));
}

// Checks the search through the sections on a file of its own, without window or home folder.
TEST(NetworkServer, AnyComputerThatCallsIn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto callsIn = [&](const QByteArray &text) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("ombrel.ini"));
        QFile file(path);
        // Truncate drops the previous text, so each call sees only its own sections.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Closed before the file is read by path, since written bytes may still sit in the QFile's
        // buffer.
        file.close();
        return anyComputerCallsIn(ombrel::Ombrel(path, ombrel::Reader::Adapter));
    };
    QByteArray many;
    for (int i = 1; i < 300; ++i)
        many += "[qor" + QByteArray::number(i) + "]\r\nIPServ=0\r\n";
    // The only section that calls in is the last of 300, so a search that stops early would miss
    // it. The next check, without that section, shows that the 299 others do not count.
    EXPECT_TRUE(callsIn(many + "[qor300]\r\nIPServ=1\r\n")) << "the 300th section";
    EXPECT_FALSE(callsIn(many));
    EXPECT_TRUE(callsIn("[qor3]\r\nIPServ=0\r\n[qor30]\r\nIPServ=1\r\n"));
    EXPECT_FALSE(callsIn("[modules]\r\n[qorx]\r\nIPServ=1\r\n")) << "qorx stands for [qor0]";
    // A file without any section means that no computer calls in.
    EXPECT_FALSE(callsIn(""));
}

TEST(NetworkServer, CommandLineIsTheModulesKeyElseHalvorn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("ombrel.ini"));
    const ombrel::Ombrel ini(path, ombrel::Reader::Adapter);
    // The file does not exist yet, so this is the default name.
    EXPECT_EQ(networkServerCommand(ini), QStringLiteral("Halvorn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[modules]\r\nhalvorn=c:\\dispatch\\Halvorn.exe 1\r\n");
    // Closing writes the text out; the next check uses the same `ini` object, which must notice a
    // file made after it.
    file.close();
    EXPECT_EQ(networkServerCommand(ini), QStringLiteral("c:\\dispatch\\Halvorn.exe 1"));
}

} // namespace
} // namespace qm::adapter::test
