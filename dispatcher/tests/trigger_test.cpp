/*
 * Tests the remote trigger from the text of its line up to the poll request it puts into a queue.
 * The parser and the name and address helpers are checked with plain values, while the listener is
 * driven over loopback connections by Peer, with ScannerStandIn recording what the scanner would
 * get. The listener works on its own thread, so a test first collects the reply and then pumps
 * until the signal or the scanner's message has come. Apart from one test that keeps the default
 * timings, quick() shortens the pauses.
 */
#include "dispatcher/tests/fixture.h"
#include "dispatcher/triggerline.h"
#include "dispatcher/triggerlistener.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

namespace qm::dispatcher::test {
namespace {

// The digits of a number end at the first other character, so "5-7" is 5 and -7, while "5,7" fails
// because no number can start with a comma. The last two rows pass the int limit, once in each
// position.
TEST(ParseTriggerLine, ReadsTwoNumbersAtTheStart)
{
    const struct {
        const char *text;
        std::optional<TriggerLine> line;
    } cases[] = {
        {"5 7\r\n", TriggerLine{5, 7}},
        {"  261\t9", TriggerLine{261, 9}},
        {"5 7 and more", TriggerLine{5, 7}},
        {"-3 +4", TriggerLine{-3, 4}},
        {"5\r\n7", TriggerLine{5, 7}},
        {"5-7", TriggerLine{5, -7}},
        {"5", std::nullopt},
        {"5 ", std::nullopt},
        {"x 7", std::nullopt},
        {"5,7", std::nullopt},
        {"57", std::nullopt},
        {"", std::nullopt},
        {"- 5 7", std::nullopt},
        {"99999999999 1", std::nullopt},
        {"1 2147483648", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseTriggerLine(QByteArray(c.text)), c.line) << c.text;
}

TEST(TriggerLine, NamesTheGroupByTheLowByteAndTheScannerGetsThePeersAddress)
{
    EXPECT_EQ(TriggerGroupName(5), QStringLiteral("grIP5"));
    // 261 is 0x105, so its low byte is 5; -1 has all its bits set, which leaves 255.
    EXPECT_EQ(TriggerGroupName(261), QStringLiteral("grIP5"));
    EXPECT_EQ(TriggerGroupName(-1), QStringLiteral("grIP255"));
    EXPECT_EQ(TriggerPeerParam(QHostAddress(QStringLiteral("10.1.2.3"))), 10u << 24 | 1u << 16 | 2u << 8 | 3u);
    // An IPv4 address mapped into IPv6 still counts as IPv4; a plain IPv6 address has no such form
    // and gives 0.
    EXPECT_EQ(TriggerPeerParam(QHostAddress(QStringLiteral("::ffff:10.1.2.3"))), 0x0A010203u);
    EXPECT_EQ(TriggerPeerParam(QHostAddress(QStringLiteral("2001:db8::1"))), 0u);
}

// One peer: sends `text` (unless empty) and reads until the listener disconnects.
struct Peer {
    // Waits for the connection, so peers connect in the order they are constructed, which the
    // tests on serving order rely on.
    explicit Peer(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket.waitForConnected(5000));
    }
    void send(const QByteArray &text)
    {
        socket.write(text);
        // Hands the bytes to the system at once; otherwise they would wait for the event loop to
        // run.
        socket.flush();
    }
    // What came back before the listener closed the connection.
    QByteArray reply()
    {
        pumpUntil([&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        return received + socket.readAll();
    }

    QTcpSocket socket;
    // A member, so that bytes a test has already taken from the socket still count in reply().
    QByteArray received;
};

class TriggerTest : public DispatcherTest {
protected:
    static TriggerTimings quick()
    {
        TriggerTimings timings;
        // This one must not be 0: a peer's bytes can arrive after its connection is accepted, and
        // without any waiting time it would be cut off before them.
        timings.readDeadline = 300ms;
        timings.replyLinger = 0ms;
        timings.triggerDelay = 0ms;
        timings.afterTrigger = 0ms;
        return timings;
    }
};

TEST_F(TriggerTest, ALineIsAnsweredAndFiresItsGroupAndTellsTheScanner)
{
    ScannerStandIn scanner;
    TriggerListener listener(quick());
    QSignalSpy triggered(&listener, &TriggerListener::triggered);
    // Port 0 lets the system choose, so the status text has to show the port that was really
    // bound.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    EXPECT_EQ(listener.statusText(), QStringLiteral("127.0.0.1 : %1").arg(listener.port()));

    Peer peer(listener.port());
    peer.send("5 7\r\n");
    EXPECT_EQ(peer.reply(), QByteArray("200 OK\r\n"));
    ASSERT_TRUE(pumpUntil([&] { return !scanner.triggers.empty(); }));
    // The listener hands the name over before it sends to the scanner, so the signal is expected
    // by the time the scanner has its message.
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered[0][0].toString(), QStringLiteral("grIP5"));
    EXPECT_EQ(scanner.triggers[0], std::pair(7u, 0x7F000001u));
}

TEST_F(TriggerTest, TheTriggeredNameReachesTheQueuesAndFiresThatGroup)
{
    // The group carries the name that 261 gives, and its entry "12:1" with param "c" leads to the
    // word(12, 1, 'c') expected at the end.
    write([&](ombrel::Batch &b) {
        addComputer(b, 12, 1);
        b.groups().write(ombrel::groups::order, QStringLiteral("1"));
        b.gr(1).write(ombrel::gr::name, QStringLiteral("grIP5"));
        b.gr(1).write(ombrel::gr::param, QStringLiteral("c"));
        b.gr(1).write(ombrel::gr::qor, QStringLiteral("12:1"));
    });
    // The clock lambda reads this by reference, so ++second below moves the queues' time on by one
    // second.
    int second = 100;
    const auto queues = makeQueues([&] { return QDateTime(QDate(2024, 3, 1), QTime(0, 0).addSecs(second)); });
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({})));
    queues->SetAutoMode(true);
    // Declared after queues and so destroyed before it, which keeps the signal's receiver alive as
    // long as the listener.
    TriggerListener listener(quick());
    QObject::connect(&listener, &TriggerListener::triggered, queues.get(), &RequestQueueWindow::SetPendingTriggerName);
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));

    Peer peer(listener.port());
    peer.send("261 0\n");
    EXPECT_EQ(peer.reply(), QByteArray("200 OK\r\n"));
    // The reply says nothing about the trigger: the name arrives later from the listener's thread,
    // and ScheduleStep must not run before it.
    ASSERT_TRUE(pumpUntil([&] { return queues->PendingTriggerName() == QStringLiteral("grIP5"); }));
    ++second;
    queues->ScheduleStep();
    EXPECT_EQ(queues->QueuedRequestCount(), 1);
    EXPECT_EQ(queues->channelQueue(0).head().word, word(12, 1, 'c'));
}

TEST_F(TriggerTest, AnUnreadableLineIsAnsweredAndFiresNothing)
{
    ScannerStandIn scanner;
    TriggerListener listener(quick());
    QSignalSpy triggered(&listener, &TriggerListener::triggered);
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    {
        Peer peer(listener.port());
        peer.send("fire group five\r\n");
        // The reply goes out before the line is parsed, so an unreadable line gets the same one.
        EXPECT_EQ(peer.reply(), QByteArray("200 OK\r\n"));
    }
    // The listener serves the next peer only after the first exchange is done.
    Peer next(listener.port());
    next.send("1 2\n");
    EXPECT_EQ(next.reply(), QByteArray("200 OK\r\n"));
    // One signal, naming grIP1, shows that the first line fired nothing, as its exchange was over
    // before this one began.
    ASSERT_TRUE(pumpUntil([&] { return triggered.count() == 1; }));
    EXPECT_EQ(triggered[0][0].toString(), QStringLiteral("grIP1"));
    pumpUntil([&] { return !scanner.triggers.empty(); });
    EXPECT_EQ(scanner.triggers.size(), 1u);
}

TEST_F(TriggerTest, ALineWithoutLineEndCountsAtTheDeadlineOrWhenThePeerLeaves)
{
    TriggerListener listener(quick());
    QSignalSpy triggered(&listener, &TriggerListener::triggered);
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    {
        Peer waiting(listener.port());
        // With no line end the listener waits out its 300 ms and then takes what it has as the
        // line.
        waiting.send("3 4");
        EXPECT_EQ(waiting.reply(), QByteArray("200 OK\r\n"));
    }
    Peer leaving(listener.port());
    leaving.send("6 1");
    // Closing still sends the pending bytes first, so the listener gets "6 1" as the whole line.
    leaving.socket.disconnectFromHost();
    ASSERT_TRUE(pumpUntil([&] { return triggered.count() == 2; }));
    EXPECT_EQ(triggered[0][0].toString(), QStringLiteral("grIP3"));
    EXPECT_EQ(triggered[1][0].toString(), QStringLiteral("grIP6"));
}

TEST_F(TriggerTest, ASilentPeerIsCutOffWithoutReply)
{
    TriggerListener listener(quick());
    QSignalSpy triggered(&listener, &TriggerListener::triggered);
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    Peer peer(listener.port());
    EXPECT_EQ(peer.reply(), QByteArray());
    EXPECT_EQ(triggered.count(), 0);
}

TEST_F(TriggerTest, PeersAreServedOneAfterAnother)
{
    TriggerTimings timings = quick();
    timings.replyLinger = 150ms;
    TriggerListener listener(timings);
    QSignalSpy triggered(&listener, &TriggerListener::triggered);
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    Peer first(listener.port());
    Peer second(listener.port());
    // The later peer sends first, yet grIP1 must come before grIP2: service follows the order of
    // the connections, not of the lines.
    second.send("2 0\n");
    first.send("1 0\n");
    EXPECT_EQ(first.reply(), QByteArray("200 OK\r\n"));
    EXPECT_EQ(second.reply(), QByteArray("200 OK\r\n"));
    ASSERT_TRUE(pumpUntil([&] { return triggered.count() == 2; }));
    EXPECT_EQ(triggered[0][0].toString(), QStringLiteral("grIP1"));
    EXPECT_EQ(triggered[1][0].toString(), QStringLiteral("grIP2"));
}

// With the listener's own pauses, each measured from before the listener could
// have started it: a silent peer is cut off no sooner than 4 s after it connected,
// and a served peer holds the next one off for at least 4.5 s.
TEST_F(TriggerTest, ThePausesOfAnExchangeAreNeverCutShort)
{
    TriggerListener listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QElapsedTimer sinceConnect;
    sinceConnect.start();
    {
        Peer silent(listener.port());
        EXPECT_EQ(silent.reply(), QByteArray());
        EXPECT_GE(sinceConnect.elapsed(), 4000);
    }

    Peer first(listener.port());
    Peer second(listener.port());
    QElapsedTimer sinceFirstLine;
    sinceFirstLine.start();
    first.send("1 0\n");
    second.send("2 0\n");
    EXPECT_EQ(first.reply(), QByteArray("200 OK\r\n"));
    // Stops at the first bytes for the second peer; reply() would wait for the disconnect as well
    // and add that peer's own linger to the measured time. The 10 s limit leaves room above the
    // expected 4.5 s.
    ASSERT_TRUE(pumpUntil(
        [&] {
            second.received += second.socket.readAll();
            return !second.received.isEmpty();
        },
        10s));
    EXPECT_GE(sinceFirstLine.elapsed(), 4500);
    EXPECT_EQ(second.reply(), QByteArray("200 OK\r\n"));
}

// A port nobody listens on right now.
quint16 freePort()
{
    QTcpServer probe;
    // The system picks the port, and probe closes it on return, so that a listener can take it.
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

TEST_F(TriggerTest, TheConfigurationDecidesWhetherThereIsAListener)
{
    const quint16 port = freePort();
    // The base configuration below has a usable port and address but no computer, so each row adds
    // its own and then changes at most one of those two settings.
    const struct {
        const char *what;
        std::function<void(ombrel::Batch &)> change;
        bool listens;
    } cases[] = {
        {"no calling-in computer", [&](ombrel::Batch &b) { addComputer(b, 1005, 1); }, false},
        {"only IniType 1",
         [&](ombrel::Batch &b) {
             addComputer(b, 1005, 1, true);
             b.qor(1005).write(ombrel::qor::IniType, 1);
         },
         false},
        {"a later one with IniType 0",
         [&](ombrel::Batch &b) {
             addComputer(b, 1005, 1, true);
             b.qor(1005).write(ombrel::qor::IniType, 1);
             // The search has to go past 1005 and find 1006, whose IniType is not written here and
             // counts as 0.
             addComputer(b, 1006, 1, true);
         },
         true},
        {"a serial number", [&](ombrel::Batch &b) { addComputer(b, 12345678, 1, true); }, true},
        {"port 0",
         [&](ombrel::Batch &b) {
             addComputer(b, 12345678, 1, true);
             b.groups().write(ombrel::groups::portserv, 0);
         },
         false},
        {"port 70000",
         [&](ombrel::Batch &b) {
             addComputer(b, 12345678, 1, true);
             b.groups().write(ombrel::groups::portserv, 70000);
         },
         false},
        {"no address",
         [&](ombrel::Batch &b) {
             addComputer(b, 12345678, 1, true);
             b.groups().write(ombrel::groups::trigger_addr, QStringLiteral("dispatch-host"));
         },
         false},
    };
    for (const auto &c : cases) {
        // Settings of the previous row, such as port 0, would otherwise still be in the file.
        QFile::remove(ini().path());
        write([&](ombrel::Batch &b) {
            b.groups().write(ombrel::groups::portserv, port);
            b.groups().write(ombrel::groups::trigger_addr, QStringLiteral("127.0.0.1"));
            // Runs after the base values, so that a row can overwrite the port or the address.
            c.change(b);
        });
        // Goes at the end of each pass, which frees the port for the next row.
        const auto listener = StartTriggerListener(ini(), quick());
        EXPECT_EQ(listener != nullptr, c.listens) << c.what;
        if (listener) {
            EXPECT_EQ(listener->statusText(), QStringLiteral("127.0.0.1 : %1").arg(port)) << c.what;
            Peer peer(port);
            peer.send("5 7\n");
            EXPECT_EQ(peer.reply(), QByteArray("200 OK\r\n")) << c.what;
        }
    }
}

TEST_F(TriggerTest, APortInUseGivesNoListener)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    TriggerListener listener(quick());
    // Another socket holds the port, so binding fails and the listener keeps no address or port to
    // show.
    EXPECT_FALSE(listener.listen(QHostAddress::LocalHost, holder.serverPort()));
    EXPECT_FALSE(listener.isListening());
    EXPECT_TRUE(listener.statusText().isEmpty());
}

} // namespace
} // namespace qm::dispatcher::test
