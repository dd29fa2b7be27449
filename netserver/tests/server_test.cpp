#include "netserver/tests/support.h"

#include "common/captions.h"
#include "common/crc16.h"
#include "common/devicepacket.h"
#include "common/packetanswers.h"
#include "common/ringnotices.h"
#include "common/timecodes.h"
#include "common/wallclock.h"
#include "emulators/callingin/device.h"
#include "emulators/callingin/records.h"
#include "emulators/standins/launcher.h"
#include "netserver/texts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>

#include <memory>

#include <unistd.h>

namespace qm::netserver::test {
namespace {

// The result of pack is dereferenced unchecked, so callers must pass a date and hour that
// DeviceMinutes can express. Two stamps joined make the from-to period that the 'D' and 'r'
// requests carry.
QByteArray stamp(int year, int month, int day, int hour = 0)
{
    return *DeviceMinutes::pack(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

// The first byte is set before the CRC is appended, because the CRC has to cover it; changing a
// byte after that would leave the record with a CRC that no longer fits.
QByteArray hourlyRecord()
{
    QByteArray record(74, '\x11');
    record[0] = 2;
    AppendCrc16(record);
    return record;
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison proves
// something only when the expected bytes are not empty or the file is known to exist.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using NetServerTest = ServerTest;

TEST_F(NetServerTest, AMessageIsStoredByThePacketBufferBeforeTheDeviceIsAnswered)
{
    startServer();
    TestDevice device(port_);
    ASSERT_TRUE(device.isConnected());
    const QByteArray message = deviceMessage(1005, 0, hourlyRecord());
    device.send(message);
    const std::optional<QByteArray> reply = device.reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, DevicePacket::buildReply(message));

    // The stand-in records a message before it answers; the reply came after that.
    const QList<winmsg::Message> stored = bufferRecord();
    // An ASSERT, not an EXPECT, because the lines below index stored[0] and must not run on an
    // empty list.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].msg, WM_COPYDATA);
    EXPECT_EQ(stored[0].wParam, 0u);
    EXPECT_EQ(stored[0].dwData, NET_PACKET_TAG);
    EXPECT_EQ(stored[0].data, message);
    EXPECT_EQ(stored[0].senderPid, ::getpid());
    EXPECT_EQ(server_->clientCount(), 1);
}

// The good message goes over the same connection as the broken one, which shows that a bad CRC
// costs the device that one message and not its connection.
TEST_F(NetServerTest, ABadCrcGetsNoReplyAndTheNextMessageIsServed)
{
    startServer();
    TestDevice device(port_);
    QByteArray broken = deviceMessage(1005, 0, hourlyRecord());
    // Flipping one bit keeps the message at its full length, so the CRC is what fails and not the
    // framing.
    broken[40] = char(broken[40] ^ 0x40);
    device.send(broken);
    // Silence can be shown only by waiting it out; the 500 ms also give the server time to forward
    // the message wrongly before the record is found empty.
    EXPECT_FALSE(device.reply(500ms));
    EXPECT_TRUE(bufferRecord().isEmpty());

    const QByteArray message = deviceMessage(1005, 0);
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));
    EXPECT_EQ(bufferRecord().size(), 1);
}

TEST_F(NetServerTest, APacketBufferThatRefusesLeavesTheDeviceUnanswered)
{
    installBuffer({QStringLiteral("--result"), QStringLiteral("-1,0")});
    LogCapture log(lcNetServer());
    startServer();
    sendTask(1005, taskRequest(1, 's'));
    TestDevice device(port_);
    const QByteArray message = deviceMessage(1005, 0);
    device.send(message);
    ASSERT_TRUE(pumpUntil([&] { return bufferRecord().size() == 1; }));
    EXPECT_FALSE(device.reply(300ms));
    EXPECT_EQ(server_->tasks().pending(), 1); // the task waits for a reply that goes out
    EXPECT_TRUE(log.contains(QStringLiteral("did not store a message of serial 1005")));

    // The device sends again; now it is stored and answered, with the task.
    device.send(message);
    // An 's' request reaches the device as a task block with code 5 and no data; 'd' and 'D'
    // requests become code 3 followed by their stamps.
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message, taskBlockOf(5, {})));
    EXPECT_EQ(bufferRecord().size(), 2);
    EXPECT_EQ(server_->tasks().pending(), 0);
}

// A packet buffer whose ring is full keeps the message in its dead-letter file and
// says so: the device is answered, with its task, and the server tells it once until
// the ring takes messages again.
TEST_F(NetServerTest, AMessageSetAsideByAFullRingIsAnsweredWithItsTask)
{
    installBuffer({QStringLiteral("--result"), QString::number(PACKET_SET_ASIDE) + QStringLiteral(",1,0")});
    LogCapture log(lcNetServer());
    startServer();
    QList<std::pair<bool, int>> told;
    QObject::connect(server_.get(), &NetServer::bufferFull, [&told](bool full, int setAside) {
        told.append({full, setAside});
    });
    sendTask(1005, taskRequest(1, 's'));
    TestDevice device(port_);
    const QByteArray message = deviceMessage(1005, 0);
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message, taskBlockOf(5, {})));
    EXPECT_EQ(server_->tasks().pending(), 0);

    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));
    EXPECT_EQ(bufferRecord().size(), 3);
    // The count runs on through the full period, 1 and then 2, and the notice that the ring is
    // free again repeats the final 2 instead of going back to 0. Two signals say full, yet the log
    // line below is written once, at the start of the period.
    EXPECT_EQ(told, (QList<std::pair<bool, int>>{{true, 1}, {true, 2}, {false, 2}}));
    EXPECT_EQ(log.count(QStringLiteral("the packet buffer's ring is full")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("the packet buffer's ring takes messages again")));
}

// A device gone before the packet buffer kept its message was not answered: the
// message is not counted with those kept and answered, and the log says so.
TEST_F(NetServerTest, AMessageSetAsideForADeviceGoneMeanwhileIsNotToldAnswered)
{
    installBuffer({QStringLiteral("--result"), QString::number(PACKET_SET_ASIDE)});
    LogCapture log(lcNetServer());
    startServer();
    QList<std::pair<bool, int>> told;
    QObject::connect(server_.get(), &NetServer::bufferFull, [&told](bool full, int setAside) {
        told.append({full, setAside});
    });
    // Held by pointer so that the test can hang up at a chosen moment: the connection is closed
    // right after the send, before the event loop is pumped for an answer.
    auto device = std::make_unique<TestDevice>(port_);
    device->send(deviceMessage(1005, 0));
    device.reset();
    ASSERT_TRUE(pumpUntil([&] { return log.contains(QStringLiteral("was not answered")); }));
    EXPECT_EQ(bufferRecord().size(), 1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("their devices answered")));
}

// The packet buffer tells its calling-in ring full in its home folder: a server
// started while it holds tells it full with what was set aside, counts on, and
// tells it free as soon as the packet buffer does, without a message stored.
TEST_F(NetServerTest, ABufferRingStillFullAtStartIsToldUntilThePacketBufferTellsItFree)
{
    RingNotices rings(homeDir());
    const QString ring = QString::fromLatin1(RingNotices::kCallingInRing);
    ASSERT_TRUE(rings.keepFull(ring, 3));
    installBuffer({QStringLiteral("--result"), QString::number(PACKET_SET_ASIDE)});
    // The server is made but not yet started, so that the signal is connected before
    // tellBufferFullFromBefore emits it. With startServer the first notice could pass unseen.
    makeServer();
    QList<std::pair<bool, int>> told;
    QObject::connect(server_.get(), &NetServer::bufferFull, [&told](bool full, int setAside) {
        told.append({full, setAside});
    });
    ASSERT_TRUE(server_->EnsureBufferWindow());
    server_->tellBufferFullFromBefore();
    ASSERT_TRUE(server_->listen());
    EXPECT_EQ(told, (QList<std::pair<bool, int>>{{true, 3}}));

    TestDevice device(port_);
    const QByteArray message = deviceMessage(1005, 0);
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));
    // The count goes on from the 3 kept in the home folder: one more message set aside makes 4.
    EXPECT_EQ(told.last(), (std::pair<bool, int>{true, 4}));

    ASSERT_TRUE(rings.keepTakesAgain(ring));
    // No message is sent here. The third notice has to come from the server noticing the changed
    // file while events are pumped, and it carries the count of 4 unchanged.
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 3; }));
    EXPECT_EQ(told.last(), (std::pair<bool, int>{false, 4}));
}

TEST_F(NetServerTest, APacketBufferThatDiesLeavesTheDeviceUnansweredAndOneNewIsStarted)
{
    installBuffer({QStringLiteral("--crash-at"), QStringLiteral("1")});
    // The devices' messages start it here, not the server's own watch.
    bufferRestart_.first = 60s;
    startServer();
    const QString caption = QString::fromUtf16(Caption::PacketBuffer);
    TestDevice first(port_);
    first.send(deviceMessage(1005, 0));
    EXPECT_FALSE(first.reply(1s));
    // The old window must be gone before the next messages are sent; otherwise the server could
    // still find it and there would be no missing packet buffer to replace.
    EXPECT_TRUE(pumpUntil([&] { return winmsg::FindWindow({}, caption) == 0; }));

    // Three devices send at once while the packet buffer is missing: one is started.
    installBuffer();
    std::vector<std::unique_ptr<TestDevice>> devices;
    for (std::uint32_t serial = 2001; serial <= 2003; ++serial) {
        devices.push_back(std::make_unique<TestDevice>(port_));
        devices.back()->send(deviceMessage(serial, 0));
    }
    // Replies are read only after all three messages were sent, so that the server has them in
    // hand together. The index is the serial less 2001, so serial 2003 is devices[2].
    for (std::uint32_t serial = 2001; serial <= 2003; ++serial)
        EXPECT_EQ(devices[serial - 2001]->reply(), DevicePacket::buildReply(deviceMessage(serial, 0)));
    EXPECT_EQ(winmsg::EnumWindows({}, caption).size(), 1);
    EXPECT_EQ(bufferRecord().size(), 4);
}

// Two ways of failing lead to two different problem texts: the program cannot be started at all,
// or it starts and ends without opening the window the server waits for.
TEST_F(NetServerTest, APacketBufferThatCannotBeHadIsReported)
{
    const struct {
        const char *name;
        bool launcher;
        QString text;
        QString caption;
        bool information;
    } cases[] = {
        {"no such program", false, QString::fromUtf16(Text::CannotStartBuffer), QString(), false},
        {"ends without a window", true, QStringLiteral("Trebusk"), QStringLiteral("Не могу найти окно"), true},
    };
    // The launcher is removed in each round, so the first case finds no program whatever was
    // installed earlier. The second case installs one whose result option is no number, and it
    // ends without a window.
    for (const auto &c : cases) {
        const QString launcher = QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QStringLiteral("trebusk"));
        QFile::remove(launcher);
        if (c.launcher)
            installBuffer({QStringLiteral("--result"), QStringLiteral("not a number")});
        // A server of its own for each case, made after the launcher is in its final state, with a
        // fresh spy, so that exactly one problem is expected each time.
        NetServer server(ini(), {homeDir(), {5s, 5s}});
        QSignalSpy problems(&server, &NetServer::problem);
        EXPECT_FALSE(server.EnsureBufferWindow()) << c.name;
        ASSERT_EQ(problems.size(), 1) << c.name;
        EXPECT_EQ(problems[0][0].toString(), c.text) << c.name;
        EXPECT_EQ(problems[0][1].toString(), c.caption) << c.name;
        EXPECT_EQ(problems[0][2].toBool(), c.information) << c.name;
    }
}

TEST_F(NetServerTest, TwoTasksForOneDeviceGoOutWithTwoRepliesInOrder)
{
    startServer();
    const QByteArray day = stamp(2023, 3, 14);
    sendTask(1005, taskRequest(1, 'd', day));
    sendTask(1005, taskRequest(1, 's'));
    sendTask(1005, taskRequest(2, 's'));
    EXPECT_EQ(server_->grid().taskLines(), 3);

    TestDevice device(port_);
    const QByteArray message = deviceMessage(1005, 0);
    // The clock is set before the send because the grid stamps the task with the time its reply
    // goes out: 10:25:00 here and, 60 seconds on, 10:26:00 for the second task.
    now_ = QDateTime(QDate(2023, 3, 15), QTime(10, 25));
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message, taskBlockOf(3, day)));
    now_ = now_.addSecs(60);
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message, taskBlockOf(5, {})));
    // Run 1 has nothing left, so this reply is a bare one although a task of the same serial is
    // still pending.
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));

    // Run 2's task waits for a message of line 1.
    EXPECT_EQ(server_->tasks().pending(), 1);
    const TaskGrid &grid = server_->grid();
    EXPECT_EQ(grid.line(1)[TaskGrid::SentAt], QStringLiteral("15.03.23 10:25:00"));
    EXPECT_EQ(grid.line(2)[TaskGrid::SentAt], QStringLiteral("15.03.23 10:26:00"));
    EXPECT_EQ(grid.line(3)[TaskGrid::SentAt], QString());
    const QByteArray ofLine1 = deviceMessage(1005, 1);
    device.send(ofLine1);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(ofLine1, taskBlockOf(5, {})));
}

// Fifty emulated devices call at the same time and send three messages each. Two of them have a
// task waiting, and each of those sends one more message in answer to it.
TEST_F(NetServerTest, ManyCallingInDevicesAreServedAtOnceAndTakeTheirTasks)
{
    startServer();
    // Two stamps, 10 and 12 March at 10:00, are the ends of one period; the device must answer
    // with a record for each of the three days in it.
    const QByteArray days = stamp(2023, 3, 10, 10) + stamp(2023, 3, 12, 10);
    sendTask(1001, taskRequest(1, 'D', days));
    sendTask(1002, taskRequest(1, 's'));
    constexpr int kDevices = 50;
    constexpr int kMessages = 3;
    std::vector<std::unique_ptr<callingin::CallingInDevice>> devices;
    for (std::uint32_t serial = 1001; serial < 1001 + kDevices; ++serial) {
        callingin::DeviceSettings settings = deviceSettings(serial, kMessages);
        settings.kinds = "rL";
        devices.push_back(std::make_unique<callingin::CallingInDevice>(settings));
        devices.back()->start();
    }
    ASSERT_TRUE(pumpUntil(
        [&] { return std::all_of(devices.begin(), devices.end(), [](const auto &d) { return d->isFinished(); }); },
        30s));

    for (const auto &device : devices) {
        const callingin::DeviceStats &stats = device->stats();
        const std::uint32_t serial = device->settings().header.serial;
        // Serials 1001 and 1002 were given tasks and so have 3 + 1 = 4 messages answered, the
        // other 48 devices have 3.
        EXPECT_EQ(stats.answered, kMessages + (serial <= 1002 ? 1 : 0)) << serial;
        EXPECT_EQ(stats.lost + stats.badReplies + stats.resent, 0) << serial;
        EXPECT_FALSE(stats.hungUpByServer) << serial;
    }
    EXPECT_EQ(devices[0]->stats().tasks, QList<QByteArray>{taskBlockOf(3, days)});
    EXPECT_EQ(devices[1]->stats().tasks, QList<QByteArray>{taskBlockOf(5, {})});
    EXPECT_EQ(server_->tasks().pending(), 0);

    const QList<winmsg::Message> stored = bufferRecord();
    // 50 devices with 3 messages make 150, and the answers to the two tasks bring it to 152. A
    // smaller number would mean a message answered but not stored.
    EXPECT_EQ(stored.size(), kDevices * kMessages + 2);
    const DevicePacket::Header asker{45, 26, 0, 1001, 7};
    // Built with the same emulator code the device uses, for 10, 11 and 12 March in that order,
    // then wrapped as a single message: the three records come back together and not one by one.
    const QByteArray asked = *callingin::buildRecord('d', wallClock(QDate(2023, 3, 10), QTime(10, 0)), asker) +
                             *callingin::buildRecord('d', wallClock(QDate(2023, 3, 11), QTime(10, 0)), asker) +
                             *callingin::buildRecord('d', wallClock(QDate(2023, 3, 12), QTime(10, 0)), asker);
    // Searched for and not indexed, since the order in which fifty devices' messages are stored is
    // not fixed.
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(),
                            [&](const winmsg::Message &m) { return m.data == deviceMessage(1001, 0, asked); }));
}

TEST_F(NetServerTest, ReceiptLinesAreWrittenByteForByte)
{
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::wr_receipt, 1);
    ASSERT_TRUE(ini().apply(batch));
    startServer();
    sendTask(1005, taskRequest(1, 'd', stamp(2023, 3, 15)));
    sendTask(1005, taskRequest(2, 'r', stamp(2023, 3, 15, 10) + stamp(2023, 3, 15, 13)));
    TestDevice device(port_);
    // Moved on after the tasks arrived and before the device calls, so that the time of arrival
    // and the time of sending differ in the receipts. The date also gives the file names their
    // 230315.
    now_ = QDateTime(QDate(2023, 3, 15), QTime(10, 25));
    device.send(deviceMessage(1005, 0));
    ASSERT_TRUE(device.reply());

    const QString folder = QDir(homeDir()).filePath(QStringLiteral("Receipt_files"));
    // Compared as hex so that the expected bytes do not depend on the encoding of this source file
    // and a mismatch can be read in the test's output.
    EXPECT_EQ(fileBytes(QDir(folder).filePath(QStringLiteral("rec_230315_in.txt"))).toHex(),
              "31352e30332e32332031303a32303a33302020d1e5f02e4e20313030353b20206e20313b2020d7f2e5ede8e520f1f3f2eef7edfb"
              "f520e4e0ededfbf5202831352e30332e3233290d"
              "31352e30332e32332031303a32303a33302020d1e5f02e4e20313030353b20206e20323b2020d7f2e5ede8e520f7e0f1eee2fb78"
              "20e4e0ededfbf5202831352e30332e3233203130202d2031352e30332e3233203133290d");
    EXPECT_EQ(fileBytes(QDir(folder).filePath(QStringLiteral("rec_230315_out.txt"))).toHex(),
              "31352e30332e32332031303a32303a33302020d1e5f02e4e20313030353b20206e20313b2020d7f2e5ede8e520f1f3f2eef7edfb"
              "f520e4e0ededfbf5202831352e30332e3233292020cef2eff02e2031352e30332e32332031303a32353a30300d");
}

// The folder is created even with receipts off; only the files must be missing.
TEST_F(NetServerTest, ReceiptsAreOffByDefault)
{
    startServer();
    sendTask(1005, taskRequest(1, 's'));
    const QDir folder(QDir(homeDir()).filePath(QStringLiteral("Receipt_files")));
    EXPECT_TRUE(folder.exists());
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
}

TEST_F(NetServerTest, RefusedAndDroppedTasksGoToTheLog)
{
    LogCapture log(lcNetServer());
    startServer();
    // The added "x" makes the data one byte longer than the single stamp a 'd' request takes, so
    // the request is refused before it reaches the table.
    sendTask(1005, taskRequest(1, 'd', stamp(2023, 3, 15) + "x"));
    EXPECT_TRUE(log.contains(QStringLiteral("data length does not fit the letter")));
    sendTask(1005, taskRequest(1, 's'));
    // An identical request, while the first is pending, changes nothing: one pending task and no
    // refusal in the log.
    sendTask(1005, taskRequest(1, 's'));
    EXPECT_FALSE(log.contains(QStringLiteral("refused: the same task is pending"))) << "queued already, one row";
    EXPECT_EQ(server_->tasks().pending(), 1);
    server_->clearTasks();
    EXPECT_TRUE(log.contains(QStringLiteral("task 's' of serial 1005 run 1 dropped: cleared by the operator")));
    EXPECT_EQ(server_->grid().taskLines(), 0);
    EXPECT_EQ(server_->tasks().pending(), 0);
}

// A device with many gaps asks for more days than the table holds: the requests it
// loses are told once per device and period, with their count and what holds the
// table; a period still open is told when the server ends.
TEST_F(NetServerTest, AFullTaskTableIsToldOncePerSerialAndPeriod)
{
    LogCapture log(lcNetServer());
    // Asks for consecutive days, each a different stamp, because repeating a pending request would
    // not take another row of the table.
    const auto askDays = [this](std::uint32_t serial, int from, int count) {
        for (int day = from; day < from + count; ++day)
            sendTask(serial, taskRequest(1, 'd', *DeviceMinutes::pack(QDateTime(QDate(2023, 1, 1).addDays(day), {}))));
    };
    const QString full = QStringLiteral("task table full");

    refusalPeriod_ = 1h;
    startServer();
    // The table holds 200 rows, so 230 requests fill it and leave 30 refused. All 5 of serial 1006
    // are then refused as well, and the log names serial 1005 as the holder of the rows.
    askDays(1005, 0, TaskTable::kRows + 30);
    askDays(1006, 0, 5);
    EXPECT_EQ(log.count(full), 0) << "the period is still open";
    // Ending the server closes both periods, an hour before they would run out, and gives one line
    // for each serial.
    server_.reset();
    EXPECT_EQ(log.count(full), 2) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("task table full: 30 task requests of serial 1005 refused since 10:20:30 "
                                            "(the 200 pending tasks: 200 of serial 1005)")));
    EXPECT_TRUE(log.contains(QStringLiteral("task table full: 5 task requests of serial 1006 refused since 10:20:30")));

    // Each period is told when it ends; a refusal after it begins the next one.
    refusalPeriod_ = 300ms;
    startServer();
    // Exactly fills the new server's table without a refusal, so the next request, of serial 1006,
    // is the first one refused. The log capture spans both servers, hence 2 + 1 = 3 lines.
    askDays(1005, 0, TaskTable::kRows);
    askDays(1006, 0, 1);
    ASSERT_TRUE(pumpUntil([&] { return log.count(full) == 3; }, 5s));
    EXPECT_TRUE(log.contains(QStringLiteral("task table full: 1 task request of serial 1006 refused since 10:20:30")));
    // The period runs out in real time, 300 ms, while the time in the log is read from now_.
    // Adding 120 seconds turns 10:20:30 into 10:22:30 and shows that a new period took its own
    // starting time.
    now_ = now_.addSecs(120);
    askDays(1006, 1, 1);
    ASSERT_TRUE(pumpUntil([&] { return log.count(full) == 4; }, 5s));
    EXPECT_TRUE(log.contains(QStringLiteral("task table full: 1 task request of serial 1006 refused since 10:22:30")));
}

// The timer's handler is called by hand at 10:45, 10:55 and 11:45 on the test's clock, so no real
// hour passes. The task must survive the first window and be dropped from table and grid in the
// next hour's.
TEST_F(NetServerTest, HourlyClearingDropsPendingTasksOnTheSecondWindow)
{
    LogCapture log(lcNetServer());
    startServer();
    sendTask(1005, taskRequest(1, 's'));
    now_ = QDateTime(QDate(2023, 3, 15), QTime(10, 45));
    server_->TimerClearTimer();
    EXPECT_EQ(server_->tasks().pending(), 1);
    now_ = now_.addSecs(600);
    server_->TimerClearTimer();
    now_ = QDateTime(QDate(2023, 3, 15), QTime(11, 45));
    server_->TimerClearTimer();
    EXPECT_EQ(server_->tasks().pending(), 0);
    EXPECT_EQ(server_->grid().taskLines(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("task 's' of serial 1005 run 1 dropped: hourly clearing")));
}

// With all 200 slots held, a newcomer is let in at the cost of a connection that has not completed
// a message. Age decides among those, and having completed a message protects the oldest one here.
TEST_F(NetServerTest, The201stConnectionTakesTheSlotOfTheOldestThatCompletedNoMessage)
{
    LogCapture log(lcNetServer());
    startServer();
    std::vector<std::unique_ptr<TestDevice>> devices;
    for (int i = 0; i < 200; ++i)
        devices.push_back(std::make_unique<TestDevice>(port_));
    // All 200 must be accepted before the newcomer connects; otherwise it would find a free slot
    // and nobody would have to give way.
    ASSERT_TRUE(pumpUntil([&] { return server_->clientCount() == 200; }));
    // The oldest has sent a message: the next oldest is the first to give way.
    const QByteArray first = deviceMessage(3000, 0);
    devices[0]->send(first);
    ASSERT_EQ(devices[0]->reply(), DevicePacket::buildReply(first));

    TestDevice extra(port_);
    EXPECT_TRUE(devices[1]->closedByServer(2s));
    const QByteArray message = deviceMessage(3001, 0);
    extra.send(message);
    EXPECT_EQ(extra.reply(), DevicePacket::buildReply(message));
    EXPECT_TRUE(devices[0]->isConnected() && devices[2]->isConnected());
    // One closed and one accepted: the number of clients stays at the limit.
    EXPECT_EQ(server_->clientCount(), 200);
    EXPECT_TRUE(log.contains(QStringLiteral("completed no message; it gives way")));
}

// With a limit of 2 for each address, each further connection from this one replaces another of
// its own. An idle connection goes first; among those that completed a message, the one quiet
// longest goes, but not while a message is coming in.
TEST_F(NetServerTest, APeerAtItsLimitReplacesItsOwnIdleAndQuietConnectionsOnly)
{
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::peer_limit, 2);
    // A message may pause between its bytes while the others connect.
    batch.servPar().write(ombrel::serv_par::bt_wait, 10000);
    ASSERT_TRUE(ini().apply(batch));
    startServer();
    TestDevice first(port_);
    const QByteArray message = deviceMessage(1005, 0);
    first.send(message);
    ASSERT_EQ(first.reply(), DevicePacket::buildReply(message));
    TestDevice second(port_);
    ASSERT_TRUE(pumpUntil([&] { return server_->clientCount() == 2; }));

    // The second connection has sent nothing and gives way, although the first is older, because
    // the first has completed a message.
    TestDevice third(port_);
    EXPECT_TRUE(second.closedByServer(2s));
    third.send(message);
    ASSERT_EQ(third.reply(), DevicePacket::buildReply(message));
    // Both connections of the address have completed a message: the one quiet the
    // longest gives way, unless its next message is coming in.
    first.send(message.left(10));
    pumpUntil([] { return false; }, 300ms); // the server reads them
    // The first connection completed its message before the third did and would be the one to go,
    // but 10 bytes of its next message are in. So the third gives way, and the first can send the
    // rest and be answered.
    TestDevice fourth(port_);
    EXPECT_TRUE(third.closedByServer(2s));
    first.send(message.mid(10));
    EXPECT_EQ(first.reply(), DevicePacket::buildReply(message));
    EXPECT_TRUE(fourth.isConnected());
}

// Every slot is held when a newcomer connects while a device's first message is
// coming in: the device keeps its slot and is answered; an idle connection gives way.
TEST_F(NetServerTest, SlotKeptByADevicesFirstMessageComingInWhileEverySlotIsHeld)
{
    ombrel::Batch batch;
    // The message may pause between its bytes while the newcomer connects.
    batch.servPar().write(ombrel::serv_par::bt_wait, 10000);
    ASSERT_TRUE(ini().apply(batch));
    startServer();
    std::vector<std::unique_ptr<TestDevice>> devices;
    for (int i = 0; i < 200; ++i)
        devices.push_back(std::make_unique<TestDevice>(port_));
    ASSERT_TRUE(pumpUntil([&] { return server_->clientCount() == 200; }));
    const QByteArray message = deviceMessage(3000, 0, hourlyRecord());
    devices[0]->send(message.left(20));
    pumpUntil([] { return false; }, 300ms); // the server reads them

    TestDevice newcomer(port_);
    // The oldest connection has completed no message either, but the 20 bytes it has sent protect
    // it, so the choice falls on the next oldest.
    EXPECT_TRUE(devices[1]->closedByServer(2s));
    devices[0]->send(message.mid(20));
    EXPECT_EQ(devices[0]->reply(), DevicePacket::buildReply(message));
    EXPECT_TRUE(newcomer.isConnected());
    EXPECT_EQ(server_->clientCount(), 200);
}

// A peer at its limit: of its two answered connections, the one that drips its
// next message for longer than a message may take gives way, though the other was
// answered later and has been quiet since.
TEST_F(NetServerTest, AMessageDrippingBeyondTheGraceKeepsNoSlot)
{
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::peer_limit, 2);
    batch.servPar().write(ombrel::serv_par::bt_wait, 10000);
    ASSERT_TRUE(ini().apply(batch));
    messageGrace_ = 1s;
    LogCapture log(lcNetServer());
    startServer();
    const QByteArray message = deviceMessage(1005, 0);
    TestDevice dripping(port_);
    dripping.send(message);
    ASSERT_EQ(dripping.reply(), DevicePacket::buildReply(message));
    TestDevice quiet(port_);
    quiet.send(message);
    ASSERT_EQ(quiet.reply(), DevicePacket::buildReply(message));

    // Byte by byte, within bt_wait but past the grace.
    QElapsedTimer dripped;
    dripped.start();
    // One byte about every 100 ms for 1.5 seconds makes some 15 bytes, fewer than the shortest
    // frame of 34, so the message stays incomplete. Each gap is far below the 10 seconds of
    // bt_wait, while the whole exceeds the 1 second of grace.
    for (qsizetype i = 0; dripped.elapsed() < 1500; ++i) {
        dripping.send(message.mid(i, 1));
        pumpUntil([] { return false; }, 100ms);
    }
    TestDevice newcomer(port_);
    EXPECT_TRUE(dripping.closedByServer(2s));
    EXPECT_TRUE(quiet.isConnected());
    newcomer.send(message);
    EXPECT_EQ(newcomer.reply(), DevicePacket::buildReply(message));
    EXPECT_TRUE(log.contains(QStringLiteral("has been dripping a message for")));
}

TEST_F(NetServerTest, AMessageForARunBeyondTheComputersRunsIsNeitherForwardedNorAnswered)
{
    ombrel::Batch batch;
    batch.qor(1005).write(ombrel::qor::nrun, 2);
    ASSERT_TRUE(ini().apply(batch));
    LogCapture log(lcNetServer());
    startServer();
    // Taken after the server has started, so that anything it writes at its start does not count
    // as a change made by the messages.
    const QByteArray before = fileBytes(iniPath());
    TestDevice device(port_);
    for (const std::uint8_t line : {std::uint8_t(2), std::uint8_t(200)})
        device.send(deviceMessage(1005, line, hourlyRecord()));
    EXPECT_FALSE(device.reply(500ms));
    const QByteArray second = deviceMessage(1005, 1, hourlyRecord());
    device.send(second);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(second));

    const QList<winmsg::Message> stored = bufferRecord();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].data, second);
    EXPECT_EQ(fileBytes(iniPath()), before);
    EXPECT_TRUE(log.contains(QStringLiteral("a message of serial 1005 names run 201, but the computer has runs 1..2")));
}

// Nothing sent here completes a message, so tm_wait ends the connection after a second, and the
// counts gathered until then must come out as a single line instead of one for each dropped frame.
TEST_F(NetServerTest, AConnectionThatDroppedFramesLeavesOneLineWhenItEnds)
{
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::tm_wait, 1);
    ASSERT_TRUE(ini().apply(batch));
    LogCapture log(lcNetServer());
    startServer();
    TestDevice device(port_);
    QByteArray badCrc = deviceMessage(1005, 0);
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 1);
    // Only the start of a frame, with both length bytes at 0xFF: the length reads 65535 in either
    // byte order, far above 1400, so the server must drop it without waiting for that many bytes.
    QByteArray oversize = deviceMessage(1005, 0).left(6);
    oversize[4] = char(0xFF);
    oversize[5] = char(0xFF);
    // The second bad frame follows the oversize one directly. That it is counted too, making 2 bad
    // CRCs, shows that the server finds the next frame again after a length it cannot use.
    device.send("junk" + badCrc + oversize + badCrc);
    ASSERT_TRUE(device.closedByServer(3s));
    ASSERT_TRUE(pumpUntil([&] { return log.contains(QStringLiteral("dropped:")); }));
    QStringList lines = log.lines();
    lines.removeIf([](const QString &line) { return !line.contains(QLatin1String("dropped:")); });
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("4 bytes outside any frame, 1 frames with a length outside 34..1400, "
                                                 "2 frames with a bad CRC")))
        << lines[0].toStdString();
}

// Two limits work together: bt_wait bounds the gap between bytes, tm_wait the time without a
// completed message. Bytes that keep within the first must not put off the second.
TEST_F(NetServerTest, AConnectionThatCompletesNoMessageWithinTmWaitIsClosed)
{
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::tm_wait, 1);
    batch.servPar().write(ombrel::serv_par::bt_wait, 100);
    ASSERT_TRUE(ini().apply(batch));
    startServer();

    // A device drips the start of a message, byte by byte, never finishing it.
    TestDevice dripping(port_);
    const QByteArray message = deviceMessage(1005, 0);
    QElapsedTimer elapsed;
    elapsed.start();
    qsizetype dripped = 0;
    pumpUntil(
        [&] {
            // Sends byte n once (n + 1) * 80 ms have passed, so byte 0 goes at 80 ms and byte 1 at
            // 160 ms, inside the 100 ms of bt_wait. The second condition holds back the last byte,
            // so the message can never be completed.
            if (elapsed.elapsed() / 80 > dripped && dripped < message.size() - 1)
                dripping.send(message.mid(dripped++, 1));
            return !dripping.isConnected();
        },
        5s);
    EXPECT_FALSE(dripping.isConnected());
    // The server's clock started at its accept, a moment before ours.
    EXPECT_GE(elapsed.elapsed(), 900);
    EXPECT_LT(elapsed.elapsed(), 2500);

    // A device that completes a message now and then keeps its connection, until it falls silent.
    // Its pauses keep in step with tm_wait, so a sanitized build does not stretch them.
    TestDevice served(port_);
    // Three messages with pauses of 500 ms last about 1.5 seconds, longer than tm_wait, so the
    // connection can still be open afterwards only if each completed message starts the wait anew.
    for (int i = 0; i < 3; ++i) {
        served.send(message);
        ASSERT_TRUE(served.reply());
        const QDeadlineTimer pause(500ms);
        pumpUntil([&] { return pause.hasExpired(); });
    }
    EXPECT_TRUE(served.isConnected());
    EXPECT_TRUE(served.closedByServer(2s));
}

// The window message that frees a slot is honoured only from the server's own process. Posted by
// another program, it must leave a log line and the client's connection as it was.
TEST_F(NetServerTest, ASlotReleaseFromAnotherProgramIsIgnored)
{
    LogCapture log(lcNetServer());
    startServer();
    TestDevice device(port_);
    ASSERT_TRUE(pumpUntil([&] { return server_->clientCount() == 1; }));
    QProcess tool;
    tool.start(QStringLiteral(WINMSGTOOL),
               {QStringLiteral("post"), QStringLiteral("--caption"), QStringLiteral("HALVORN"), QStringLiteral("--msg"),
                QStringLiteral("WM_USER"), QStringLiteral("--wparam"), QStringLiteral("0"), QStringLiteral("--lparam"),
                QStringLiteral("1")});
    // Events are pumped while the tool runs, instead of blocking on the process, so that the
    // server in this same thread keeps working. The posted message may be handled after the tool
    // has ended, hence the second wait, on the log.
    ASSERT_TRUE(pumpUntil([&] { return tool.state() == QProcess::NotRunning; }));
    EXPECT_TRUE(pumpUntil([&] { return log.contains(QStringLiteral("slot release from process")); }));
    EXPECT_EQ(server_->clientCount(), 1);
    const QByteArray message = deviceMessage(1005, 0);
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));
}

// Changed settings are applied to a running server. Devices keep their connections unless the port
// itself changes, since then the server has to listen anew.
TEST_F(NetServerTest, ANewPortClosesAllConnectionsOtherSettingsDoNot)
{
    NetServer &server = startServer();
    QSignalSpy ports(&server, &NetServer::portChanged);
    TestDevice device(port_);
    ASSERT_TRUE(pumpUntil([&] { return server.clientCount() == 1; }));

    ServSettings changed = server.settings();
    changed.tmWait = 30;
    changed.writeReceipts = true;
    server.applySettings(changed);
    // Must be checked before the port changes: it shows that the new tm_wait and receipt setting
    // alone neither hang up on the device nor emit portChanged.
    EXPECT_FALSE(device.closedByServer(300ms));
    EXPECT_TRUE(ports.isEmpty());

    changed.port = freePort();
    server.applySettings(changed);
    EXPECT_TRUE(device.closedByServer());
    ASSERT_EQ(ports.size(), 1);
    EXPECT_EQ(ports[0][0].toInt(), changed.port);
    EXPECT_EQ(server.port(), changed.port);
    // Connects to the new port to show that the server is serving there and not merely reporting
    // the number.
    TestDevice moved(quint16(changed.port));
    const QByteArray message = deviceMessage(1005, 0);
    moved.send(message);
    EXPECT_EQ(moved.reply(), DevicePacket::buildReply(message));
}

// Another socket takes the port first, so listen must return false and emit one problem.
TEST_F(NetServerTest, APortInUseIsReported)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, port_));
    NetServer server(ini(), {homeDir(), {}});
    QSignalSpy problems(&server, &NetServer::problem);
    EXPECT_FALSE(server.listen());
    ASSERT_EQ(problems.size(), 1);
    // Only the beginning, with the port number, is compared; what follows the colon is left open,
    // so the test does not depend on the wording of the reason.
    EXPECT_TRUE(problems[0][0].toString().startsWith(QStringLiteral("Порт %1: ").arg(port_)));
}

} // namespace
} // namespace qm::netserver::test
