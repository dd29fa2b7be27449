/*
 * Tests the path of a task from the adapter's request bytes to the pending table, and two helpers
 * beside it, the date text and the hourly clearing of the grid. parseTaskRequest turns a request
 * into a TaskRow or a refusal. TaskTable then finds a place for the row, finds it again by serial
 * and line, and drops it after failed tries. The rows come from the same small builders
 * throughout, so a change to the request layout starts there.
 */
#include "netserver/datetext.h"
#include "netserver/hourlyclearing.h"
#include "netserver/tasktable.h"

#include "common/messages.h"
#include "common/timecodes.h"

#include <gtest/gtest.h>

namespace qm::netserver {
namespace {

// The stamp is a minute count in three bytes. The result is dereferenced unchecked, so the date
// must be one that pack can represent.
QByteArray stamp(int year, int month, int day, int hour = 0)
{
    return *DeviceMinutes::pack(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

QByteArray request(int run, char letter, const QByteArray &parameters = {})
{
    return QByteArray(1, char(run)) + letter + parameters;
}

// For data that must parse. If it is refused, std::get throws after the EXPECT has reported it, so
// the test does not go on with an empty row.
TaskRow rowOf(std::uint32_t serial, const QByteArray &data)
{
    const auto parsed = parseTaskRequest(NET_PACKET_TAG, serial, data);
    EXPECT_TRUE(std::holds_alternative<TaskRow>(parsed));
    return std::get<TaskRow>(parsed);
}

TEST(TaskIntake, EachLetterBecomesItsCodeBlockAndGridText)
{
    QByteArray gas(29, '\0');
    // The bytes run from 0xA0 to 0xBC, all different, so a shifted, swapped or lost byte shows in
    // the block compared below.
    for (int i = 0; i < gas.size(); ++i)
        gas[i] = char(0xA0 + i);
    const struct {
        QByteArray data;
        std::uint8_t code;
        int blockLength;
        QString text;
    } cases[] = {
        {request(1, 's'), 5, 3, QStringLiteral("Чтение программируемых параметров")},
        {request(1, 'd', stamp(2023, 3, 15)), 3, 6, QStringLiteral("Чтение суточных данных (15.03.23)")},
        {request(2, 'D', stamp(2023, 3, 10, 10) + stamp(2023, 3, 12, 10)), 3, 9,
         QStringLiteral("Чтение суточных данных (10.03.23 - 12.03.23)")},
        {request(3, 'r', stamp(2023, 3, 15, 10) + stamp(2023, 3, 15, 13)), 0x20, 9,
         QStringLiteral("Чтение часовыx данных (15.03.23 10 - 15.03.23 13)")},
        {request(1, 'w', gas), 6, 32, QStringLiteral("Запись параметров газа")},
    };
    // A block's length is three bytes of code and length plus the parameters: one stamp gives 6,
    // two give 9, and the 29 gas bytes give 32. The letters d and D share code 3 and differ only
    // in the number of stamps.
    for (const auto &c : cases) {
        const TaskRow row = rowOf(1005, c.data);
        SCOPED_TRACE(c.data.toHex().toStdString());
        EXPECT_EQ(row.letter, c.data[1]);
        EXPECT_EQ(row.serial, 1005u);
        EXPECT_EQ(row.line, std::uint8_t(c.data[0] - 1));
        EXPECT_EQ(row.code, c.code);
        EXPECT_EQ(row.blockLength, c.blockLength);
        EXPECT_EQ(row.tries, 3);
        EXPECT_EQ(taskText(row), c.text);
        // The block as it goes to the device: code, length low byte first, parameters.
        EXPECT_EQ(row.taskBlock(), QByteArray(1, char(c.code)) + char(c.blockLength) + '\0' + c.data.mid(2));
    }
    // "часовыx" ends in a Latin x.
    const QString hours = taskText(rowOf(1, request(1, 'r', stamp(2023, 1, 1) + stamp(2023, 1, 1, 5))));
    // "Чтение " takes the first seven characters, so the word starts at index 7 and its seventh
    // character is the Latin one.
    EXPECT_EQ(hours.mid(7, 7), QStringLiteral("часовы") + QChar(0x78));
}

TEST(TaskIntake, RefusesWhatIsNoTaskOrDoesNotFitItsLetter)
{
    const struct {
        const char *name;
        std::uint32_t wParam;
        QByteArray data;
        TaskRefusal refusal;
    } cases[] = {
        {"wParam without RTV", 0x004E4353, request(1, 's'), TaskRefusal::NotTaskRequest},
        {"wParam with a zero first", 0x56545200, request(1, 's'), TaskRefusal::NotTaskRequest},
        {"no letter", NET_PACKET_TAG, QByteArray(1, '\1'), TaskRefusal::WrongLength},
        {"unknown letter", NET_PACKET_TAG, request(1, 'x'), TaskRefusal::UnknownLetter},
        {"s with a parameter", NET_PACKET_TAG, request(1, 's', "\1"), TaskRefusal::WrongLength},
        {"d with two stamps", NET_PACKET_TAG, request(1, 'd', stamp(2023, 1, 1) + stamp(2023, 1, 2)),
         TaskRefusal::WrongLength},
        {"D with one stamp", NET_PACKET_TAG, request(1, 'D', stamp(2023, 1, 1)), TaskRefusal::WrongLength},
        {"r cut short", NET_PACKET_TAG, request(1, 'r', QByteArray(5, '\0')), TaskRefusal::WrongLength},
        {"w of 30 bytes", NET_PACKET_TAG, request(1, 'w', QByteArray(30, '\0')), TaskRefusal::WrongLength},
        {"w beyond the row", NET_PACKET_TAG, request(1, 'w', QByteArray(40, '\0')), TaskRefusal::WrongLength},
    };
    // The wrong lengths lie close to the right ones: 30 bytes against 29 for w, 5 against 6 for r.
    // In 0x56545200 the low byte is zero, which ends the text before RTV is reached.
    for (const auto &c : cases) {
        const auto parsed = parseTaskRequest(c.wParam, 7, c.data);
        ASSERT_TRUE(std::holds_alternative<TaskRefusal>(parsed)) << c.name;
        EXPECT_EQ(std::get<TaskRefusal>(parsed), c.refusal) << c.name;
    }
    // "RTV" anywhere in the text of wParam will do.
    EXPECT_TRUE(std::holds_alternative<TaskRow>(parseTaskRequest(0x21565452, 7, request(1, 's'))));
    // Run 0 stores line 255, which no device message carries.
    EXPECT_EQ(rowOf(7, request(0, 's')).line, 255);
}

TEST(TaskTable, DuplicatesAreRefusedWhilePending)
{
    TaskTable table;
    const TaskRow day = rowOf(1005, request(1, 'd', stamp(2023, 3, 15)));
    table.store(std::get<int>(table.placeFor(day)), day);

    EXPECT_EQ(std::get<TaskRefusal>(table.placeFor(day)), TaskRefusal::Duplicate);
    const TaskRow otherDay = rowOf(1005, request(1, 'd', stamp(2023, 3, 16)));
    const TaskRow otherLine = rowOf(1005, request(2, 'd', stamp(2023, 3, 15)));
    const TaskRow otherDevice = rowOf(1006, request(1, 'd', stamp(2023, 3, 15)));
    // placeFor only looks for a place and stores nothing, so all three get row 1. A different day,
    // line or serial is each enough to make a different task.
    EXPECT_EQ(std::get<int>(table.placeFor(otherDay)), 1);
    EXPECT_EQ(std::get<int>(table.placeFor(otherLine)), 1);
    EXPECT_EQ(std::get<int>(table.placeFor(otherDevice)), 1);

    // Clearing the row lifts the duplicate and frees the place together, so the same task gets row
    // 0 again.
    table.clearRow(0);
    EXPECT_EQ(std::get<int>(table.placeFor(day)), 0);
}

TEST(TaskTable, Holds200TasksAndThe201stIsRefused)
{
    TaskTable table;
    // The serial must change with each row, because an equal task would be refused as a duplicate
    // long before the table is full.
    for (std::uint32_t serial = 1; serial <= 200; ++serial) {
        const TaskRow row = rowOf(serial, request(1, 's'));
        const auto place = table.placeFor(row);
        ASSERT_TRUE(std::holds_alternative<int>(place)) << serial;
        table.store(std::get<int>(place), row);
    }
    EXPECT_EQ(table.pending(), 200);
    EXPECT_EQ(std::get<TaskRefusal>(table.placeFor(rowOf(201, request(1, 's')))), TaskRefusal::TableFull);
    // A duplicate is told apart from a full table.
    EXPECT_EQ(std::get<TaskRefusal>(table.placeFor(rowOf(200, request(1, 's')))), TaskRefusal::Duplicate);

    // Serial 201, refused above, now gets the first row.
    table.clear();
    EXPECT_EQ(table.pending(), 0);
    EXPECT_EQ(std::get<int>(table.placeFor(rowOf(201, request(1, 's')))), 0);
}

TEST(TaskTable, FindsTasksInRowOrderAndDropsOneAfterThreeFailedReplies)
{
    TaskTable table;
    const TaskRow first = rowOf(1005, request(1, 'd', stamp(2023, 3, 15)));
    const TaskRow second = rowOf(1005, request(1, 's'));
    const TaskRow otherLine = rowOf(1005, request(2, 's'));
    table.store(0, otherLine);
    table.store(1, first);
    table.store(2, second);

    EXPECT_EQ(table.FindTask(1005, 0), 1);
    EXPECT_EQ(table.FindTask(1005, 1), 0);
    EXPECT_EQ(table.FindTask(1006, 0), std::nullopt);
    table.clearRow(1);
    EXPECT_EQ(table.FindTask(1005, 0), 2);

    // A row starts with three tries. Two failures leave one and return false; the third empties
    // the row and returns true.
    EXPECT_FALSE(table.spendTry(2));
    EXPECT_FALSE(table.spendTry(2));
    EXPECT_EQ(table.row(2).tries, 1);
    EXPECT_TRUE(table.spendTry(2));
    EXPECT_TRUE(table.row(2).isFree());
    EXPECT_EQ(table.FindTask(1005, 0), std::nullopt);
}

TEST(PackedDateToText, GivesTheDatesOfTheExamples)
{
    // Writes the minute count low byte first. A fourth byte with the seconds follows only when
    // they are given, so the table can hold stamps of both lengths.
    const auto minutes = [](std::uint32_t m, int seconds = -1) {
        QByteArray bytes;
        bytes.append(char(m & 0xFF)).append(char(m >> 8 & 0xFF)).append(char(m >> 16 & 0xFF));
        if (seconds >= 0)
            bytes.append(char(seconds));
        return bytes;
    };
    const struct {
        QByteArray stamp;
        int kind;
        const char *text;
    } cases[] = {
        {minutes(0, 0), 0, "01.01.00"},
        {minutes(527040, 0), 0, "01.01.01"},
        {minutes(1440 * 59 + 60 * 13, 0), 1, "29.02.00 13"},
        {minutes(1440 * 59 + 60 * 13 + 7, 0), 2, "29.02.00 13:07"},
        {minutes(1440 * 59 + 60 * 13 + 7, 42), 3, "29.02.00 13:07:42"},
        {minutes(1440 * 366 + 1440 * 59), 0, "01.03.01"},
        {minutes(12202560), 0, "15.03.23"},
        {minutes(0xFFFFFF, 0), 3, "24.11.31 20:15:00"},
        {minutes(0, 0), 4, ""},
        {minutes(0, 0), -1, ""},
        {QByteArray("\0\0", 2), 0, ""},
    };
    // Minutes count from 01.01.2000 00:00. That leap year has 366 * 1440 = 527040 minutes, which
    // gives 01.01.01. Day 59 is 29 February in 2000 but 1 March in 2001. Kinds 0 to 3 add hour,
    // minutes and seconds step by step; another kind, or a stamp of two bytes, gives an empty
    // text.
    for (const auto &c : cases)
        EXPECT_EQ(PackedDateToText(c.stamp, c.kind), QString::fromLatin1(c.text)) << c.stamp.toHex().toStdString();
}

TEST(HourlyClearing, ClearsOnceAnHourInMinutes40To49ButNotTheFirstTime)
{
    HourlyClearing clearing;
    // Ten-minute ticks from 10:03 on, with lines in the grid.
    QList<QTime> cleared;
    // Ten-minute steps hit each window of minutes 40 to 49 exactly once: 10:43, 11:43 and 12:43.
    // The first is spent without clearing, which leaves the other two.
    for (QTime at(10, 3); at < QTime(13, 0); at = at.addSecs(600)) {
        if (clearing.tick(at, true))
            cleared.append(at);
    }
    EXPECT_EQ(cleared, (QList<QTime>{QTime(11, 43), QTime(12, 43)}));

    // An empty grid leaves the first window unspent.
    HourlyClearing idle;
    // With no lines at 10:45 the first window is not used up, so 11:45 takes its place and only
    // 12:45 clears. Minutes 50 and 39 lie just outside the window on either side.
    EXPECT_FALSE(idle.tick(QTime(10, 45), false));
    EXPECT_FALSE(idle.tick(QTime(11, 45), true));
    EXPECT_TRUE(idle.tick(QTime(12, 45), true));
    EXPECT_FALSE(idle.tick(QTime(12, 50), true));
    EXPECT_FALSE(idle.tick(QTime(12, 39), true));
}

} // namespace
} // namespace qm::netserver
