// The alarm sender: the limit alarms of a local alarm packet are counted in SendAv
// and reach the sender "Gravik" as one AlarmSenderMessage once the packet is
// stored; a missing sender is started as "Gravik 1", minimised, and waited for
// until a deadline. The sender here is the emulators' gravik, which records what it
// gets.
#include "adapter/declarations/livetables.h"
#include "adapter/tests/eventsupport.h"
#include "common/captions.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"
#include "platform/dbf/twin.h"
#include "platform/tables/query.h"

#include <QFile>

#include <csignal>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

constexpr int kComputer = 7;
constexpr int kRun = 2;
constexpr int kPipe = 72; // firmware 30: avarija counts its alarms

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Val is 1.0 in each record, a value that none of the expected messages contains: their floats
// come from the pipe's row in mgnov, not from the alarm.
QByteArray alarmRecord(const QDateTime &when, int code, int parameter = 0)
{
    return eventRecord(events::alarm13, 13, timelayouts::kMdyHms, when,
                       {{"T_Avar", code}, {"T_Param", parameter}, {"Val", 1.0f}});
}

// Counts from midnight of one day, so the 300 alarms of the longest packet have distinct,
// ascending times from 00:00 to 04:59.
QDateTime minute(int n)
{
    return QDateTime(QDate(2025, 6, 14), QTime(0, 0)).addSecs(60 * n);
}

class AlarmSending : public EventTest {
  protected:
    void SetUp() override
    {
        EventTest::SetUp();
        programs = inHome(QStringLiteral("programs"));
        ASSERT_TRUE(QDir().mkpath(programs));
        savedPrograms = qgetenv("QUELMAR_PROGRAMS_DIR");
        qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(programs));
        // The sender notes its start hint and arguments, then runs the alarm-sender stand-in.
        writeSender("echo \"$QUELMAR_SHOW_WINDOW $@\" >> '" + inHome(QStringLiteral("gravik.args")).toUtf8() +
                    "'\nexec '" QUELMAR_GRAVIK "' \"$@\" --record '" + inHome(QStringLiteral("gravik.log")).toUtf8() +
                    "'\n");

        senderOptions.deadline = 10s;
        configure({}, "Send_Avar=1\n");
        writeOmbrel("[qor7]\ntype=mirelda\n");
        putIdent(kPipe, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 300}});
        // Three different values, each exact as a float, so the bytes in a message show which
        // column was taken: 1.5 is 0000c03f, 2.25 is 00001040 and -10 is 000020c1.
        putRow(QStringLiteral("mgnov"), {{QStringLiteral("N_QorNit"), kPipe},
                                         {QStringLiteral("PerPress"), 1.5},
                                         {QStringLiteral("StPress"), 2.25},
                                         {QStringLiteral("Temp"), -10.0}});
    }

    void TearDown() override
    {
        // The sender is a process of its own and does not end with the packet. It is found by its
        // window caption, so one without a window has to be ended by the test itself.
        standin::endWindowOwners(QString::fromUtf16(Caption::AlarmSender));
        qputenv("QUELMAR_PROGRAMS_DIR", savedPrograms);
        EventTest::TearDown();
    }

    // Replaces the program the adapter will start. A failed ASSERT leaves only this function, and
    // the calling test goes on.
    void writeSender(const QByteArray &script) const
    {
        QFile file(QDir(programs).filePath(QStringLiteral("gravik")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The data of each message the sender got.
    QList<QByteArray> received() const
    {
        QList<QByteArray> messages;
        for (const winmsg::Message &message : standin::readRecord(inHome(QStringLiteral("gravik.log")))) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used
            // in a function that returns a list.
            EXPECT_EQ(message.msg, WM_COPYDATA);
            EXPECT_EQ(message.wParam, 0u);
            EXPECT_EQ(message.dwData, 0u);
            messages.append(message.data);
        }
        return messages;
    }

    // Rows come in the order they were added. A blank field becomes -1, which no count can be, so
    // it stays distinct from 0.
    QList<QList<int>> sendAvRows() const
    {
        tables::Query rows(adapter->databases().work,
                           QStringLiteral("SELECT Cod_p, Cod_a, vixod, vozvrat, prVix, prVoz FROM {SendAv} ORDER BY rowid"));
        rows.open();
        QList<QList<int>> found;
        for (bool more = rows.first(); more; more = rows.next()) {
            QList<int> row;
            for (int i = 0; i < rows.columnCount(); ++i)
                row.append(rows.field(i).isNull() ? -1 : rows.field(i).asInt());
            found.append(row);
        }
        return found;
    }

    std::int32_t sendAlarms(const QByteArray &records) const { return sendPacket('a', kRun, kComputer, records); }

    QString programs;
    QByteArray savedPrograms;
};

TEST_F(AlarmSending, EachCountGoesWithTheValueOfItsParameter)
{
    // Bit 7 of the code tells vixod from vozvrat: 0x82 and 2 count in the same row, one in each
    // field. 0x97 opens the row of Cod_p 0 and Cod_a 2. Code 32 goes by its parameter: 1 gives
    // Cod_p 1, while 0xA0, the same code with bit 7, has parameter 5 and is not counted. Neither
    // is 0x10.
    const QByteArray packet = alarmRecord(minute(0), 0x82) + alarmRecord(minute(1), 2) + alarmRecord(minute(2), 0x97) +
                              alarmRecord(minute(3), 32, 1) + alarmRecord(minute(4), 0xA0, 5) +
                              alarmRecord(minute(5), 0x10);
    EXPECT_EQ(sendAlarms(packet), PacketIntake::kStored);

    // Cod_p, Cod_a, vixod, vozvrat, prVix, prVoz (−1: blank).
    EXPECT_EQ(sendAvRows(), (QList<QList<int>>{{2, 1, 1, 1, 0, 0}, {0, 2, 1, -1, 0, 0}, {1, 1, -1, 1, 0, 0}}));
    // Five header bytes, then nine for each row: Cod_p, run, Cod_a, vixod, vozvrat and a
    // little-endian float. 5 + 3 * 9 is 32, and 32 + 2 gives 0x22. A blank count goes out as 0.
    EXPECT_EQ(received(), (QList<QByteArray>{hex("dd 07 22 17 01"
                                                 " 02 02 01 01 01 0000c03f"    // differential pressure: PerPress 1.5
                                                 " 00 02 02 01 00 00001040"    // pressure: StPress 2.25
                                                 " 01 02 01 00 01 000020c1")})) // temperature: Temp −10
        << "the size + 2 in byte 2: 34";

    QFile arguments(inHome(QStringLiteral("gravik.args")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The script appends to this file, so the exact match also shows that the sender was started
    // only once.
    EXPECT_EQ(arguments.readAll(), QByteArray("6 1\n")) << "started minimised with the argument 1";
}

TEST_F(AlarmSending, ThreeHundredAlarmsFillOneRowTo255AndGoOnInANewOne)
{
    QByteArray packet;
    for (int i = 0; i < 300; ++i)
        packet += alarmRecord(minute(i), 0x82);
    EXPECT_EQ(sendAlarms(packet), PacketIntake::kStored);
    // A count takes one byte in the message, so 300 is split into 255 (ff) and 45 (2d); prVix is 1
    // in the full row. Two rows make 23 bytes, and 23 + 2 is 0x19.
    EXPECT_EQ(sendAvRows(), (QList<QList<int>>{{2, 1, 255, -1, 1, 0}, {2, 1, 45, -1, 0, 0}}));
    EXPECT_EQ(received(), (QList<QByteArray>{hex("dd 07 19 17 01 02 02 01 ff 00 0000c03f 02 02 01 2d 00 0000c03f")}));
}

TEST_F(AlarmSending, EveryPacketSendsItsOwnCountsOnlyAndAPacketWithoutAnyAnEmptyMessage)
{
    EXPECT_EQ(sendAlarms(alarmRecord(minute(0), 0x82)), PacketIntake::kStored);
    EXPECT_EQ(sendAlarms(alarmRecord(minute(1), 0x10)), PacketIntake::kStored);
    // The count of the first packet is gone although the second one added none; its message is the
    // bare header.
    EXPECT_TRUE(sendAvRows().isEmpty());
    ASSERT_EQ(received().size(), 2);
    EXPECT_EQ(received()[1], hex("dd 07 07 17 01")) << "cbData 5, byte 2 = 7";
}

TEST_F(AlarmSending, NothingGoesToTheSenderWhileSendAvarIsOff)
{
    configure({}, "Send_Avar=0\n");
    EXPECT_EQ(sendAlarms(alarmRecord(minute(0), 0x82)), PacketIntake::kStored);
    EXPECT_FALSE(adapter->databases().work.exists(QStringLiteral("SendAv")));
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(AlarmSending, ASenderThatShowsNoWindowIsGivenUpAtTheDeadline)
{
    const QString pidFile = inHome(QStringLiteral("gravik.pid"));
    // exec keeps the process number, so the one written by the shell is that of the sleep, which
    // outlasts the deadline by far.
    writeSender("echo $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 30\n");
    senderOptions.deadline = 300ms;
    configure({}, "Send_Avar=1\n");
    LogCapture log(lcAdapter());
    EXPECT_EQ(sendAlarms(alarmRecord(minute(0), 0x82)), PacketIntake::kStored);
    EXPECT_EQ(rowCount(QStringLiteral("avar"), kPipe), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("the alarm sender showed no window within 300 ms")));

    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t sleeper = pid_t(pid.readAll().trimmed().toInt());
    // An empty or unreadable number becomes 0, and kill with 0 would signal the test's own process
    // group.
    ASSERT_GT(sleeper, 0);
    ::kill(sleeper, SIGKILL);
}

TEST_F(AlarmSending, ASenderThatCannotBeStartedCostsThePacketNothing)
{
    QFile::remove(QDir(programs).filePath(QStringLiteral("gravik")));
    LogCapture log(lcAdapter());
    EXPECT_EQ(sendAlarms(alarmRecord(minute(0), 0x82)), PacketIntake::kStored);
    EXPECT_EQ(rowCount(QStringLiteral("avar"), kPipe), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("the alarm sender Gravik.exe cannot be started")));
}

TEST_F(AlarmSending, AFailingFoxProCopyCostsNeitherTheWatchedAlarmsNorTheCounts)
{
    // Comes before the folder is made, since its path is read from the adapter's settings. Code
    // 130 is 0x82, so the same two alarms are both watched and counted.
    configure("DBF=1\nDbf_Path=c:\\dbf\n", "Send_Avar=1\nControl_Avar=130\nDBF_Types=a\n");
    // A folder where the copy's file belongs: it can be neither written nor made anew.
    ASSERT_TRUE(QDir().mkpath(dbf::twinPath(adapter->settings().Dbf_Path, QStringLiteral("avar"))));
    LogCapture log(lcAdapter());
    EXPECT_EQ(sendAlarms(alarmRecord(minute(0), 0x82) + alarmRecord(minute(1), 0x82)), PacketIntake::kStored);
    EXPECT_TRUE(log.contains(QStringLiteral("its FoxPro copy avar failed")));
    EXPECT_EQ(rowCount(QStringLiteral("avar"), kPipe), 2);
    EXPECT_EQ(spy.alarms.size(), 2u) << "both alarms reach the alarm window";
    EXPECT_EQ(sendAvRows(), (QList<QList<int>>{{2, 1, 2, -1, 0, 0}}));
    EXPECT_EQ(received(), (QList<QByteArray>{hex("dd 07 10 17 01 02 02 01 02 00 0000c03f")}));
}

TEST_F(AlarmSending, AMessageTakesTheFirst27RowsOfSendAv)
{
    const tables::Database &work = adapter->databases().work;
    CreatSendAv(work);
    tables::Table sendAv = work.open(QStringLiteral("SendAv"));
    // Each row can be told by its numbers: Cod_p runs through 0, 1, 2, Cod_a alternates between 1
    // and 2, and vozvrat is vixod + 100.
    for (int i = 0; i < 30; ++i) {
        sendAv.append();
        sendAv.field(u"Cod_p").setInt(i % 3);
        sendAv.field(u"Cod_a").setInt(1 + i % 2);
        sendAv.field(u"vixod").setInt(i);
        sendAv.field(u"vozvrat").setInt(100 + i);
        sendAv.post();
    }
    // The floats are picked by Cod_p: 0 takes 2.25, 1 takes -10 and 2 takes 1.5. With 27 rows the
    // size is 5 + 27 * 9 = 248, and 248 + 2 = 250 still fits byte 2; a 28th row would make it 259.
    const QByteArray message = AlarmSenderMessage(work, 1005, 3, {2.25f, -10.0f, 1.5f});
    ASSERT_EQ(message.size(), 248);
    EXPECT_EQ(message.left(5), hex("dd ed fa 17 01")) << "1005 & 0xFF, 248 + 2";
    EXPECT_EQ(message.mid(5, 9), hex("00 03 01 00 64 00001040"));
    EXPECT_EQ(message.right(9), hex("02 03 01 1a 7e 0000c03f")) << "row 27: Cod_p 2, vixod 26, vozvrat 126";
}

} // namespace
} // namespace qm::adapter::test
