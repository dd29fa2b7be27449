/*
 * Checks the emulated device from single records up to whole calls: record bytes, answers to
 * tasks, the check of a reply, conversations over local TCP, and the command line. The
 * conversation tests share one pattern: settingsFor gives quick, repeatable settings, a FakeServer
 * in the same thread frames the messages and answers them by index, and pumpUntil runs the event
 * loop until a condition holds. Neither side gets its socket or timer events unless that loop
 * runs. The messages the server kept and the device's stats are then compared with what the
 * settings should lead to.
 */
#include "emulators/callingin/callingin.h"
#include "emulators/callingin/device.h"
#include "emulators/callingin/records.h"

#include "common/crc16.h"
#include "common/devicepacket.h"
#include "common/timecodes.h"
#include "common/wallclock.h"
#include "netserver/packetframer.h"
#include "testsupport/eventpump.h"
#include "testsupport/timezone.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qm::callingin {
namespace {

using namespace std::chrono_literals;
using qm::test::pumpUntil;
namespace Packet = DevicePacket;

void ensureApplication()
{
    // Qt allows one application object in a process, and sockets and timers need it for their
    // events, so the first test to come here makes it and later ones share it.
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps a reference to argc and the pointer argv, so both must live as long
    // as it does; hence the statics. The application itself is left standing until the process
    // ends.
    static int argc = 1;
    static char name[] = "callingin_tests";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return wallClock(QDate(year, month, day), QTime(hour, minute));
}

// Builds a task block: the code, the whole block's length as two bytes with the low one first,
// then the parameters. One stamp of 3 bytes gives length 6, two give 9. The high length byte is
// fixed at zero, so parameters may take at most 252 bytes.
QByteArray block(std::uint8_t code, const QByteArray &parameters)
{
    return QByteArray(1, char(code)) + char(3 + parameters.size()) + '\0' + parameters;
}

// The time must be one that DeviceMinutes can hold, as the result is dereferenced unchecked.
QByteArray stamp(const QDateTime &time)
{
    return *DeviceMinutes::pack(time);
}

// Headers from here differ in nothing but the serial, so a difference between the records of two
// such devices comes from the serial.
Packet::Header header(std::uint32_t serial)
{
    return {45, 26, 0, serial, 7};
}

TEST(CallingInRecords, EveryKindHasItsLengthStampAndCrc)
{
    // The odd minute matters: buildRecord stamps the time as given, without rounding it to the day
    // or hour, and recordTime must give back 10:07 for daily and hourly records too.
    const QDateTime time = at(2023, 3, 15, 10, 7);
    for (const DeviceRecordKind &kind : kDeviceRecordKinds) {
        const std::optional<QByteArray> record = buildRecord(kind.letter, time, header(1005));
        ASSERT_TRUE(record) << kind.letter;
        EXPECT_EQ(record->size(), recordKindOfLetter(kind.letter)->length) << kind.letter;
        // A CRC taken over a record together with the CRC at its end comes out as zero.
        EXPECT_EQ(CalcCrc16(*record), 0) << kind.letter;
        EXPECT_EQ(recordTime(*record), time) << kind.letter;
    }
    EXPECT_EQ(std::uint8_t((*buildRecord('s', time, header(1)))[0]), 5);
    // The serial shifts the record's position and seeds its run history, so two devices differ
    // even for the same hour.
    EXPECT_NE(buildRecord('r', time, header(1)), buildRecord('r', time, header(2)));
    EXPECT_FALSE(buildRecord('x', time, header(1)));
    // The day before 2000 began has no minute count in DeviceMinutes, so no record can be stamped
    // with it.
    EXPECT_FALSE(buildRecord('d', at(1999, 12, 31), header(1)));
}

TEST(CallingInRecords, TasksAreAnsweredWithTheRecordsTheyAskFor)
{
    const QDateTime now = at(2023, 3, 15, 10, 7);
    const auto times = [](const std::optional<QList<QByteArray>> &records) {
        QList<QDateTime> list;
        for (const QByteArray &record : *records)
            list.append(*recordTime(record));
        return list;
    };
    // Gives the type number at the start of each record as a digit, not its letter: daily records
    // read '1', hourly '2', static '5'.
    const auto letters = [](const std::optional<QList<QByteArray>> &records) {
        QByteArray types;
        for (const QByteArray &record : *records)
            types.append(char('0' + record[0]));
        return types;
    };

    const auto day = recordsForTask(block(3, stamp(at(2023, 3, 14))), now, header(1));
    EXPECT_EQ(times(day), QList<QDateTime>{at(2023, 3, 14)});
    EXPECT_EQ(letters(day), "1");

    // A range steps by whole days from its first stamp and keeps that stamp's time of day, so
    // 10:00 stays 10:00. Both ends are included.
    const auto days = recordsForTask(block(3, stamp(at(2023, 3, 10, 10)) + stamp(at(2023, 3, 12, 10))), now, header(1));
    EXPECT_EQ(times(days), (QList<QDateTime>{at(2023, 3, 10, 10), at(2023, 3, 11, 10), at(2023, 3, 12, 10)}));

    const auto hours =
        recordsForTask(block(0x20, stamp(at(2023, 3, 15, 6)) + stamp(at(2023, 3, 15, 8))), now, header(1));
    EXPECT_EQ(times(hours), (QList<QDateTime>{at(2023, 3, 15, 6), at(2023, 3, 15, 7), at(2023, 3, 15, 8)}));
    EXPECT_EQ(letters(hours), "222");

    const auto statics = recordsForTask(block(5, {}), now, header(1));
    EXPECT_EQ(letters(statics), "5");
    EXPECT_EQ(times(statics), QList<QDateTime>{now});

    // Gas parameters make a block of 3 + 29 = 32 bytes. The answer is an empty list, which means a
    // task taken with nothing to send; nullopt would mean that the block is no task.
    EXPECT_EQ(recordsForTask(block(6, QByteArray(29, '\0')), now, header(1)), QList<QByteArray>());

    // The range spans 8761 hourly stamps with both ends. The list stops at the limit and so holds
    // the earliest 744 hours.
    const auto year = recordsForTask(block(0x20, stamp(at(2022, 1, 1)) + stamp(at(2023, 1, 1))), now, header(1));
    EXPECT_EQ(year->size(), kMaxTaskRecords);

    // Three ways to be no task: a length of 7, which the daily code does not have; an unknown
    // code; and a length field of 4 on a block of 3 bytes.
    EXPECT_FALSE(recordsForTask(block(3, QByteArray(4, '\0')), now, header(1)));
    EXPECT_FALSE(recordsForTask(block(9, {}), now, header(1)));
    EXPECT_FALSE(recordsForTask(QByteArray("\x05\x04\x00", 3), now, header(1)));
}

TEST(CallingInRecords, DaysAskedForAcrossAShiftOfTheClocksAreEachAnswered)
{
    const qm::test::TimeZoneForTest newYork("America/New_York");
    const QDateTime now = at(2023, 11, 10, 10, 7);
    // New York's clocks go forward on the first date and back on the second. Steps of 24 elapsed
    // hours would reach 11:00 on 12 March and 11:00 on 13 March, past `to`, and the last day would
    // be missing.
    for (const QDate shift : {QDate(2023, 3, 12), QDate(2023, 11, 5)}) {
        const QDateTime from = wallClock(shift.addDays(-1), QTime(10, 0));
        const QDateTime to = wallClock(shift.addDays(1), QTime(10, 0));
        const std::optional<QList<QByteArray>> records = recordsForTask(block(3, stamp(from) + stamp(to)), now, header(1));
        ASSERT_TRUE(records);
        QList<QDateTime> times;
        for (const QByteArray &record : *records)
            times.append(*recordTime(record));
        EXPECT_EQ(times, (QList<QDateTime>{from, from.addDays(1), to})) << shift.toString(Qt::ISODate).toStdString();
    }
}

// A device's archive keeps what it recorded: a record sent again, in the answer to a
// task that asks for it or in the first message after the device called anew, has
// the bytes it was first sent with, whatever the time zone the emulator runs in.
TEST(CallingInRecords, ARecordSentAgainHasTheBytesItWasFirstSentWith)
{
    // Berlin's clocks go back on this date, so its day has 25 hours there, while the device's
    // clock face still counts 24.
    const QDateTime now = at(2026, 10, 25, 10, 7);
    const Packet::Header device = header(30001);
    QList<QByteArray> first;
    for (const char letter : QByteArray("drLua"))
        for (const QDateTime &time : recordTimesBetween(letter, {}, now))
            first.append(*buildRecord(letter, time, device));
    // Guards against comparing near-empty lists. By the rules of recordTimesBetween there are 39
    // records: 1 day, 34 hours, 1 alarm summary, 2 of 'u' and 1 of 'a'.
    ASSERT_GT(first.size(), 24);

    for (const char *zoneName : {"UTC", "Europe/Berlin", "Asia/Yekaterinburg"}) {
        const qm::test::TimeZoneForTest zone(zoneName);
        QList<QByteArray> again;
        // Five minutes later, at 10:12, no further hour has ended and no daily event has come, so
        // the same times must result.
        for (const char letter : QByteArray("drLua"))
            for (const QDateTime &time : recordTimesBetween(letter, {}, now.addSecs(300)))
                again.append(*buildRecord(letter, time, device));
        EXPECT_EQ(again, first) << zoneName;
    }
    // These are the ends of the hourly range in the first message. The task reaches the same 34
    // hours by another path, stepping forward from unpacked stamps instead of back from the last
    // ended hour.
    const QDateTime lastHour = at(2026, 10, 25, 9);
    const QDateTime firstHour = at(2026, 10, 24);
    const std::optional<QList<QByteArray>> hours =
        recordsForTask(block(0x20, stamp(firstHour) + stamp(lastHour)), now, device);
    ASSERT_TRUE(hours);
    for (const QByteArray &hour : *hours)
        EXPECT_TRUE(first.contains(hour)) << recordTime(hour)->toString(Qt::ISODate).toStdString();
}

TEST(CallingInDevice, ChecksThatAReplyAnswersItsMessage)
{
    const QByteArray message = *Packet::buildMessage({45, 26, 1, 1005, 7}, QByteArray(16, '\x10'));
    const QByteArray task = block(5, {});
    // Changes one byte and seals the reply anew, so that a refusal is due to that byte and not to
    // the CRC. The reply is taken by value, which leaves the caller's bytes alone.
    const auto resealed = [](QByteArray reply, int at, char value) {
        reply[at] = value;
        reply.chop(2);
        AppendCrc16(reply);
        return reply;
    };
    const struct {
        const char *name;
        QByteArray reply;
        bool good;
    } cases[] = {
        {"plain reply", Packet::buildReply(message), true},
        {"reply with a task", Packet::buildReply(message, task), true},
        {"start byte of a device", resealed(Packet::buildReply(message), 0, '\x96'), false},
        {"another serial", resealed(Packet::buildReply(message), 9, '\x01'), false},
        {"another line", resealed(Packet::buildReply(message), 8, '\x02'), false},
        {"task flag 2", resealed(Packet::buildReply(message), 31, '\x02'), false},
        {"task flag without a task", resealed(Packet::buildReply(message), 31, '\x01'), false},
        {"unknown task", Packet::buildReply(message, block(9, {})), false},
        {"bad CRC", Packet::buildReply(message).left(33) + 'x', false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallingInDevice::checkReply(message, c.reply).isEmpty(), c.good) << c.name;
}

// A server that frames device messages and answers as the test says; the messages
// whose index is in `cutOff` are answered by closing the connection.
class FakeServer {
  public:
    using Answer = std::function<std::optional<QByteArray>(int index, const QByteArray &message)>;

    // Port 0 lets the system pick a free port. A fixed port lets a test bring the server up where
    // a device is already calling.
    explicit FakeServer(Answer answer, quint16 port = 0) : answer_(std::move(answer))
    {
        server_.listen(QHostAddress::LocalHost, port);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server_.nextPendingConnection();
            // Each connection has its own framer, held by its readyRead handler, so that the start
            // of a message left by a cut-off call cannot mix with the bytes of the next call.
            auto framer = std::make_shared<netserver::PacketFramer>(Packet::kDeviceStart, 1s, 60s,
                                                                    netserver::PacketFramer::Clock::now());
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, framer] {
                QByteArray bytes = socket->readAll();
                // One read may hold part of a message or several of them. Each pass removes what
                // the framer consumed; the loop ends only because the framer takes bytes on every
                // pass.
                while (!bytes.isEmpty()) {
                    const auto step = framer->feed(bytes, netserver::PacketFramer::Clock::now());
                    bytes.remove(0, step.consumed);
                    if (!step.frame)
                        continue;
                    // The message is kept before anything is decided about it, so its index is the
                    // size less one, and messages that are cut off or left unanswered count too.
                    messages.append(*step.frame);
                    if (cutOff.contains(int(messages.size()) - 1)) {
                        socket->abort();
                        return;
                    }
                    // No answer means silence on an open connection, which leaves the device to
                    // its reply timeout.
                    if (const auto reply = answer_(int(messages.size()) - 1, *step.frame))
                        socket->write(*reply);
                }
            });
        });
    }

    quint16 port() const { return server_.serverPort(); }
    // In order of arrival over all connections, repeats included: a message sent again on a new
    // call gets the next index.
    QList<QByteArray> messages;
    QSet<int> cutOff;

  private:
    QTcpServer server_;
    Answer answer_;
};

DeviceSettings settingsFor(quint16 port)
{
    DeviceSettings settings;
    settings.port = port;
    settings.header = header(1005);
    settings.kinds = "r";
    settings.messages = 2;
    settings.interval = 0ms;
    settings.replyTimeout = 200ms;
    // The clock stands still, so both regular messages carry the same record, that of the hour
    // from 09:00.
    settings.clock = [] { return at(2023, 3, 15, 10, 7); };
    return settings;
}

TEST(CallingInDevice, AnswersATaskInItsNextMessage)
{
    ensureApplication();
    const QByteArray days = stamp(at(2023, 3, 12, 10)) + stamp(at(2023, 3, 13, 10));
    FakeServer server([&](int index, const QByteArray &message) {
        return Packet::buildReply(message, index == 0 ? block(3, days) : QByteArray());
    });
    CallingInDevice device(settingsFor(server.port()));
    device.start();
    ASSERT_TRUE(pumpUntil([&] { return device.isFinished(); }));

    // The answer to the task is a message of its own and does not count towards the two regular
    // ones.
    ASSERT_EQ(server.messages.size(), 3);
    // A regular message, the two days asked for, then the second regular message.
    const auto recordsOf = [](const QByteArray &message) { return message.mid(32, message.size() - 34); };
    // The last whole hour before 10:07 began at 09:00. Records start at byte 32 and two bytes of
    // CRC follow them, which explains the 34 in recordsOf.
    EXPECT_EQ(recordsOf(server.messages[0]), *buildRecord('r', at(2023, 3, 15, 9), header(1005)));
    EXPECT_EQ(recordsOf(server.messages[1]), *buildRecord('d', at(2023, 3, 12, 10), header(1005)) +
                                                 *buildRecord('d', at(2023, 3, 13, 10), header(1005)));
    EXPECT_EQ(recordsOf(server.messages[2]), recordsOf(server.messages[0]));
    EXPECT_EQ(device.stats().tasks, QList<QByteArray>{block(3, days)});
    EXPECT_EQ(device.stats().answered, 3);
    EXPECT_EQ(device.stats().lost, 0);
    EXPECT_FALSE(device.stats().hungUpByServer);
}

// The records a task asks for go at once; the next regular message waits its interval.
TEST(CallingInDevice, AnswersATaskAtOnceAndKeepsItsIntervalForRegularMessages)
{
    ensureApplication();
    FakeServer server([&](int index, const QByteArray &message) {
        return Packet::buildReply(message, index == 0 ? block(5, {}) : QByteArray());
    });
    DeviceSettings settings = settingsFor(server.port());
    // Far longer than the test waits, so a second message within 5 seconds can only be the answer
    // to the task.
    settings.interval = 60s;
    CallingInDevice device(settings);
    device.start();
    ASSERT_TRUE(pumpUntil([&] { return server.messages.size() == 2; }, 5s));
    EXPECT_EQ(std::uint8_t(server.messages[1][Packet::kPayloadAt]), 5) << "the static record";
    // The condition never holds, so this just runs the event loop for 300 ms to give a message
    // sent too early time to arrive.
    pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(server.messages.size(), 2) << "the second regular message waits";
}

TEST(CallingInDevice, GoesAwayOnTheLineWithoutTakingItForALostCall)
{
    ensureApplication();
    FakeServer server([](int, const QByteArray &message) { return Packet::buildReply(message); });
    DeviceSettings settings = settingsFor(server.port());
    settings.interval = 60s;
    auto device = std::make_unique<CallingInDevice>(settings);
    QStringList notes;
    QObject::connect(device.get(), &CallingInDevice::note, [&](const QString &line) { notes.append(line); });
    device->start();
    ASSERT_TRUE(pumpUntil([&] { return device->stats().answered == 1; }, 5s));

    // Notes made while the device called and got its reply are allowed; from here on, only its
    // destruction could add one.
    notes.clear();
    // Destroying the device ends a connection that is still open, which must not be reported as a
    // lost call.
    device.reset();
    EXPECT_EQ(notes, QStringList());
}

TEST(CallingInDevice, RegularMessagesCarryTheRecordsItIsGiven)
{
    ensureApplication();
    FakeServer server([](int, const QByteArray &message) { return Packet::buildReply(message); });
    DeviceSettings settings = settingsFor(server.port());
    settings.kinds = "dr";
    settings.messages = 1;
    QList<QDateTime> asked;
    settings.record = [&asked](char letter, const QDateTime &time) {
        asked.append(time);
        // A record the function does not give is left out, so the message carries the bytes for
        // 'd' alone, though both kinds were asked for.
        return letter == 'd' ? std::optional(QByteArray("day")) : std::nullopt;
    };
    CallingInDevice device(settings);
    device.start();
    ASSERT_TRUE(pumpUntil([&] { return device.isFinished(); }));

    ASSERT_EQ(server.messages.size(), 1);
    EXPECT_EQ(server.messages[0].mid(32, server.messages[0].size() - 34), QByteArray("day"));
    // The daily record of the day, the hourly one of the hour before.
    EXPECT_EQ(asked, (QList<QDateTime>{at(2023, 3, 15, 0, 0), at(2023, 3, 15, 9, 0)}));
}

// A field device sends what it made since it called before, each record once: the
// day after its midnight, the hours as they end, its daily intervention as it comes.
TEST(CallingInDevice, WithOnlyNewRecordsEachRecordGoesOnce)
{
    ensureApplication();
    FakeServer server([](int, const QByteArray &message) { return Packet::buildReply(message); });
    DeviceSettings settings = settingsFor(server.port());
    settings.kinds = "dru";
    settings.onlyNew = true;
    settings.messages = 4;
    const QList<QDateTime> calls = {at(2023, 3, 15, 8, 30), at(2023, 3, 15, 8, 59), at(2023, 3, 15, 10, 7),
                                    at(2023, 3, 16, 0, 20)};
    // Each reading moves the clock to the next call and then stays at the last. The expected times
    // hold only if the device reads its clock once for each regular message.
    settings.clock = [calls, call = 0]() mutable { return calls.value(call++, calls.last()); };
    QList<QPair<char, QDateTime>> sent;
    settings.record = [&sent](char letter, const QDateTime &time) {
        sent.append({letter, time});
        return std::optional(QByteArray(1, letter));
    };
    CallingInDevice device(settings);
    device.start();
    ASSERT_TRUE(pumpUntil([&] { return device.isFinished(); }));

    // The first message: the last whole day with all its hours, today's hours so far.
    QList<QPair<char, QDateTime>> expected = {{'d', at(2023, 3, 14)}};
    for (int hour = 0; hour <= 23; ++hour)
        expected += {{'r', at(2023, 3, 14, hour)}};
    // At 08:30 the last hour to have ended is the one from 07:00.
    for (int hour = 0; hour <= 7; ++hour)
        expected += {{'r', at(2023, 3, 15, hour)}};
    // The event of 09:05 on the 15th has not come yet. Records follow the order of `kinds`, so it
    // stands after the hours.
    expected += {{'u', at(2023, 3, 14, 9, 5)}};
    // The third message, at 10:07: the hour from 08:00 ended at 09:00, just after the message of
    // 08:59, and so falls to this one.
    expected += {{'r', at(2023, 3, 15, 8)}, {'r', at(2023, 3, 15, 9)}, {'u', at(2023, 3, 15, 9, 5)}};
    // The fourth message, at 00:20: the 15th has ended, and with it the hours from 10:00 on.
    expected += {{'d', at(2023, 3, 15)}};
    for (int hour = 10; hour <= 23; ++hour)
        expected += {{'r', at(2023, 3, 15, hour)}};
    EXPECT_EQ(sent, expected);
    // Nothing new at 08:59: a message without records, which the server answers all the same.
    ASSERT_EQ(server.messages.size(), 4);
    EXPECT_EQ(server.messages[1].size(), Packet::kMinLength);
}

TEST(CallingInDevice, SendsAgainWhenNoReplyComesAndGivesUpAtItsLimit)
{
    ensureApplication();
    // The first message is answered on its second send; the next one never.
    FakeServer server([](int index, const QByteArray &message) -> std::optional<QByteArray> {
        // Index 1 is the second send of the first message, as the server counts sends and not
        // distinct messages.
        if (index == 1)
            return Packet::buildReply(message);
        return std::nullopt;
    });
    CallingInDevice device(settingsFor(server.port()));
    device.start();
    ASSERT_TRUE(pumpUntil([&] { return device.isFinished(); }));

    ASSERT_EQ(server.messages.size(), 5); // 2 sends of the first, 3 of the second
    EXPECT_EQ(server.messages[0], server.messages[1]);
    EXPECT_EQ(server.messages[2], server.messages[4]);
    EXPECT_EQ(device.stats().sent, 5);
    // One repeat of the first message and two of the second, which is given up after the default
    // limit of 3 sends.
    EXPECT_EQ(device.stats().resent, 3);
    EXPECT_EQ(device.stats().answered, 1);
    EXPECT_EQ(device.stats().lost, 1);
}

// Gives a port where calls are refused: the system picks a free one, and the probe stops listening
// when it goes out of scope.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST(CallingInDevice, CallsAgainWhenRefusedOrCutOffAndSendsTheUnansweredMessageAgain)
{
    ensureApplication();
    DeviceSettings settings = settingsFor(closedPort());
    settings.callPause = 100ms;
    // The clock moves on an hour with each reading. A message made anew would therefore differ
    // from the one cut off, which shows whether the device kept its bytes.
    settings.clock = [hour = 10]() mutable { return at(2023, 3, 15, hour++); }; // messages that differ
    CallingInDevice device(settings);
    device.start();
    // Refused while no server listens; the server that comes cuts the first message off.
    ASSERT_TRUE(pumpUntil([&] { return device.stats().calledAgain >= 1; }));
    FakeServer server([](int, const QByteArray &message) { return Packet::buildReply(message); }, settings.port);
    // serverPort gives 0 when listening failed, so this stops the test if the port could not be
    // had again.
    ASSERT_EQ(server.port(), settings.port);
    // Set in time, as no connection is handled until the event loop runs again below.
    server.cutOff = {0};
    ASSERT_TRUE(pumpUntil([&] { return device.isFinished(); }));

    ASSERT_EQ(server.messages.size(), 3);
    EXPECT_EQ(server.messages[1], server.messages[0]);
    EXPECT_NE(server.messages[2], server.messages[0]);
    EXPECT_EQ(device.stats().answered, 2);
    EXPECT_EQ(device.stats().lost, 0);
    // At least one call after a refusal and one after the cut-off; more refusals may come before
    // the server listens.
    EXPECT_GE(device.stats().calledAgain, 2);
    EXPECT_FALSE(device.stats().hungUpByServer);
}

TEST(CallingInDevice, GivesUpItsMessagesAfterItsLimitOfCallsWithoutAReply)
{
    ensureApplication();
    DeviceSettings settings = settingsFor(closedPort());
    settings.callPause = 20ms;
    settings.callLimit = 3;
    CallingInDevice device(settings);
    device.start();
    ASSERT_TRUE(pumpUntil([&] { return device.isFinished(); }));

    // Three calls in all, of which the first is not a repeat.
    EXPECT_EQ(device.stats().calledAgain, 2);
    // Both regular messages count as lost, though no call got far enough to send one.
    EXPECT_EQ(device.stats().lost, 2);
    EXPECT_EQ(device.stats().sent, 0);
    // The flag is set here although no server ever took a call: it also marks a device that ended
    // because its calls failed.
    EXPECT_TRUE(device.stats().hungUpByServer);
}

TEST(CallingInCommandLine, MakesOneDeviceForEachSerial)
{
    QString problem;
    const auto fleet = parseCommandLine({QStringLiteral("--port"), QStringLiteral("5911"), QStringLiteral("--devices"),
                                         QStringLiteral("3"), QStringLiteral("--serial"), QStringLiteral("70001"),
                                         QStringLiteral("--run"), QStringLiteral("2"), QStringLiteral("--kinds"),
                                         QStringLiteral("dra")},
                                        &problem);
    ASSERT_TRUE(fleet) << problem.toStdString();
    ASSERT_EQ(fleet->size(), 3);
    // Serials count up from the one given: 70001, 70002, 70003.
    EXPECT_EQ(fleet->at(2).header.serial, 70003u);
    EXPECT_EQ(fleet->at(0).header.line, 1);
    EXPECT_EQ(fleet->at(0).kinds, "dra");
    EXPECT_EQ(fleet->at(0).port, 5911);

    // Each list breaks one rule; the empty one lacks the port. In the last, the second device
    // would get serial 100000000, one digit longer than the first.
    const QStringList wrong[] = {
        {},
        {QStringLiteral("--port"), QStringLiteral("0")},
        {QStringLiteral("--port"), QStringLiteral("5911"), QStringLiteral("--run"), QStringLiteral("4")},
        {QStringLiteral("--port"), QStringLiteral("5911"), QStringLiteral("--kinds"), QStringLiteral("sss")},
        {QStringLiteral("--port"), QStringLiteral("5911"), QStringLiteral("--kinds"), QStringLiteral("x")},
        {QStringLiteral("--port"), QStringLiteral("5911"), QStringLiteral("--serial"), QStringLiteral("99999999"),
         QStringLiteral("--devices"), QStringLiteral("2")},
    };
    for (const QStringList &arguments : wrong)
        EXPECT_FALSE(parseCommandLine(arguments, &problem)) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(helpText().contains(QStringLiteral("sent again")));
}

} // namespace
} // namespace qm::callingin
