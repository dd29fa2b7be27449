/*
 * Checks the list from its smallest parts up: the text of one slot, the sort keys, the paging and
 * the refresh time, then whole lists read from a history file. The list tests write flow computers
 * to the configuration and stamp poll results into the file, then call refresh() and compare the
 * cells. The fixture leaves that call to each test, so a test can stamp more and refresh again.
 */
#include "pollhistory/historylist.h"
#include "pollhistory/tests/support.h"

#include "common/timecodes.h"

#include <QFileInfo>

#include <map>

namespace qm::pollhistory::test {
namespace {

using Cells = std::array<QString, kColumnCount>;

// A row as the list should show it: number, run name and, per shown kind (index
// into kShownKinds), its time and mark.
Cells rowOf(const char *number, const QString &run, const std::map<int, std::pair<QString, QString>> &kinds)
{
    // Cells that `kinds` does not name stay empty, so a test lists only the kinds that should show
    // a time.
    Cells cells;
    cells[kNumberColumn] = QString::fromUtf8(number);
    cells[kRunColumn] = run;
    for (const auto &[kind, texts] : kinds) {
        cells[timeColumn(kind)] = texts.first;
        cells[markColumn(kind)] = texts.second;
    }
    return cells;
}

std::vector<Cells> cellsOf(const HistoryList &list)
{
    std::vector<Cells> rows;
    for (const HistoryRow &row : list.rows())
        rows.push_back(row.cells);
    return rows;
}

std::vector<QString> columnOf(const HistoryList &list, int column)
{
    std::vector<QString> cells;
    for (const HistoryRow &row : list.rows())
        cells.push_back(row.cells[column]);
    return cells;
}

// Positions among the shown kinds, in the form timeColumn() and markColumn() take, not column
// numbers themselves.
constexpr int kOperative = 0, kDaily = 1, kAlarms = 2, kInterventions = 3, kStatic = 4;
const QString kFailed = QStringLiteral("•");

TEST(FormatHistorySlot, TimeAndFailureMark)
{
    // The 59 seconds show that the time is cut to the minute and not rounded: the text must say
    // 06:05.
    const std::uint32_t time = *HistoryTime::encode(QDateTime(QDate(2007, 8, 9), QTime(6, 5, 59)));
    // The cases fix the meaning of the flag bits: without bit 0 there is no text at all, bit 1
    // clear beside it adds the failure mark, and bit 2 changes nothing. So 0x05 (bits 0 and 2)
    // shows the time with the mark, while 0x06 (bits 1 and 2) shows nothing.
    const struct {
        std::uint8_t flags;
        SlotTexts expected;
    } cases[] = {
        {0x00, {}},                       // zero-filled: no time
        {0x06, {}},                       // marks without the time bit
        {0x03, {"09.08.07  06:05", ""}},  // succeeded last; seconds not shown
        {0x07, {"09.08.07  06:05", ""}},  // and went to the database
        {0x01, {"09.08.07  06:05", "•"}}, // the last attempt failed
        {0x05, {"09.08.07  06:05", "•"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatHistorySlot({c.flags, time}), c.expected) << int(c.flags);
    // The flags promise a time, but 0 is no valid one, so both texts stay empty.
    EXPECT_EQ(formatHistorySlot({0x03, 0}), SlotTexts{}) << "a damaged time";
}

TEST(SortKey, TimesSortByYearWithTheCenturyTurned)
{
    HistoryRow row;
    // A key puts the year first, then month and day. The years 80 and 99 keep their digits, while
    // for 00 and 43 the tens digit becomes the byte 0x91 plus that digit: 43 gives 0x95 and "3",
    // which sorts above "99". The literals are split because a hex escape would otherwise swallow
    // the digit after it. An empty cell has an empty key and sorts before all times.
    const struct {
        const char *time;
        QByteArray key;
    } cases[] = {
        {"31.12.99  23:59", "99.12.31  23:59"},
        {"01.01.80  00:00", "80.01.01  00:00"},
        {"01.01.00  00:10", "\x91"
                            "0.01.01  00:10"},
        {"05.06.43  07:08", "\x95"
                            "3.06.05  07:08"},
        {"", ""},
    };
    for (const auto &c : cases) {
        row.cells[timeColumn(kDaily)] = QString::fromLatin1(c.time);
        EXPECT_EQ(sortKey(row, timeColumn(kDaily)), c.key) << c.time;
    }
}

TEST(SortKey, NumbersByValueOtherCellsByTheirCodePageBytes)
{
    HistoryRow row;
    row.number = 200;
    row.cells[kNumberColumn] = QStringLiteral("200");
    HistoryRow node1;
    node1.number = 1005;
    node1.cells[kNumberColumn] = QStringLiteral("1005");
    // As text "1005" would come before "200"; the key has to follow the number.
    EXPECT_LT(sortKey(row, kNumberColumn), sortKey(node1, kNumberColumn));

    row.cells[kRunColumn] = QStringLiteral("Ввод");
    // The bytes are the word in Windows-1251, where the failure mark checked below is 0x95.
    EXPECT_EQ(sortKey(row, kRunColumn), QByteArray("\xC2\xE2\xEE\xE4"));
    row.cells[markColumn(kDaily)] = kFailed;
    EXPECT_EQ(sortKey(row, markColumn(kDaily)), QByteArray("\x95"));
}

TEST(Pages, FiftyRowsAPage)
{
    // Zero rows make zero pages. For 762 rows the loop over pages is left empty, and the last page
    // is checked below: 15 full pages take 750 rows, so page 16 holds 12.
    const struct {
        int rows, pages;
        std::vector<int> perPage;
    } cases[] = {
        {0, 0, {}}, {1, 1, {1}}, {50, 1, {50}}, {51, 2, {50, 1}}, {100, 2, {50, 50}}, {762, 16, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pageCount(c.rows), c.pages) << c.rows;
        for (std::size_t page = 0; page < c.perPage.size(); ++page)
            EXPECT_EQ(rowsOnPage(int(page) + 1, c.rows), c.perPage[page]) << c.rows << " page " << page + 1;
    }
    EXPECT_EQ(rowsOnPage(16, 762), 12);
    // Pages count from 1 but rows from 0, so page 2 starts at row 50.
    EXPECT_EQ(firstRowOfPage(2), 50);
}

TEST(RefreshTimeText, HourMinuteAndFullDate)
{
    EXPECT_EQ(refreshTimeText(QDateTime(QDate(2019, 3, 5), QTime(4, 7, 59))), QStringLiteral("04:07  05.03.2019 г."));
}

class HistoryListTest : public LumetraTest {
  protected:
    void SetUp() override
    {
        LumetraTest::SetUp();
        // Address 5 in three nodes; address 20 also names a calling-in controller
        // numbered 1020, which is filed under 1020 and so not at address 20.
        addComputer(5, QStringLiteral("ГРС Южная"), {QStringLiteral("Нитка 1"), QStringLiteral("Нитка 2")});
        // The address is the number's last three digits, so 5, 1005 and 2005 all meet at address 5
        // and share one history there.
        addComputer(1005, QStringLiteral("ГРС Северная"), {QStringLiteral("Байпас")});
        addComputer(2005, QStringLiteral("ГРС Западная"), {QStringLiteral("Нитка 1")});
        addComputer(7, QStringLiteral("ГРС-7"),
                    {QStringLiteral("Ввод 1"), QStringLiteral("Ввод 2"), QStringLiteral("Ввод 3")});
        addComputer(20, QStringLiteral("ГРС-20"), {QStringLiteral("Нитка")});
        addComputer(1020, QStringLiteral("Инициативный"), {}, 1);
        addComputer(200, QStringLiteral("ГРС-200"), {QStringLiteral("Выход")});
        // The only computer at address 12, so its row shows the full number and no star.
        addComputer(1012, QStringLiteral("АГРС"), {QStringLiteral("Основная")});
        ombrel::Batch unnamed; // a section without a name is no flow computer
        unnamed.qor(3).write(ombrel::qor::run, 1, QStringLiteral("Нитка"));
        apply(unnamed);

        // The two flags say whether the poll was a write and whether it succeeded. Each stamp goes
        // to an address, not to a computer's full number.
        stamp(5, 1, 'a', false, true, at(2019, 3, 1, 8, 15));
        stampDaily(7, 1, at(1999, 12, 31, 23, 59));
        stamp(7, 1, 'h', false, true, at(2000, 1, 1, 0, 10));
        stamp(7, 1, 'h', false, false, at(2019, 3, 5, 9, 0));  // failed: the time stays
        stamp(7, 2, 's', true, true, at(2019, 2, 28, 10, 0));  // only the static parameters written
        stamp(7, 3, 's', false, true, at(2019, 2, 28, 10, 0)); // a read of them is not shown
        // Run 3 of address 7 gets only this stamp and the read above. Neither has a column, so the
        // run must not appear in the list.
        stamp(7, 3, 'c', false, true, at(2019, 2, 28, 10, 0));
        stampDaily(3, 1, at(2019, 3, 1, 0, 0));
        stampDaily(9, 1, at(2019, 3, 1, 0, 0)); // no section [qor9]
        stamp(12, 1, 'u', false, true, at(2018, 6, 1, 12, 0));
        stampDaily(20, 1, at(2019, 3, 4, 9, 0));
        stampDaily(200, 1, at(2019, 3, 3, 9, 0));

        ASSERT_TRUE(file.openHistoryMap(historyPath())) << file.errorString().toStdString();
    }

    // A fixed time, so the refresh text can be compared exactly.
    void refresh() { list.refresh(ini(), file, kRefreshTime); }

    HistoryFile file;
    HistoryList list;
};

TEST_F(HistoryListTest, ListsEveryRunWithATimeUnderItsComputersNumberOrSharedAddress)
{
    refresh();
    // Rows come in ascending order of number before any click. At address 5 the first runs of
    // three computers are merged into one row, and the name that two of them share is listed once.
    // Addresses 3 and 9 have stamps but no named computer, so they give no row.
    const std::vector<Cells> expected{
        rowOf("005*", QStringLiteral("Нитка 1, Байпас"), {{kAlarms, {"01.03.19  08:15", ""}}}),
        rowOf("007", QStringLiteral("Ввод 1"),
              {{kOperative, {"01.01.00  00:10", kFailed}}, {kDaily, {"31.12.99  23:59", ""}}}),
        rowOf("007", QStringLiteral("Ввод 2"), {{kStatic, {"28.02.19  10:00", ""}}}),
        rowOf("020", QStringLiteral("Нитка"), {{kDaily, {"04.03.19  09:00", ""}}}),
        rowOf("200", QStringLiteral("Выход"), {{kDaily, {"03.03.19  09:00", ""}}}),
        rowOf("1012", QStringLiteral("Основная"), {{kInterventions, {"01.06.18  12:00", ""}}}),
    };
    EXPECT_EQ(cellsOf(list), expected);
    EXPECT_TRUE(list.hasSharedAddresses());
    EXPECT_TRUE(list.rows().front().sharedAddress);
    EXPECT_EQ(list.refreshTime(), QStringLiteral("14:30  05.03.2019 г."));
}

TEST_F(HistoryListTest, ClicksSortAscendingThenDescendingAndARefreshKeepsTheDirection)
{
    refresh();
    // The first click on a time column sorts ascending. Three of the six rows have no daily time
    // and come first, and 1999 precedes 2019 although 99 is the larger number.
    list.sortByColumn(timeColumn(kDaily));
    const std::vector<QString> ascending{"", "", "", "31.12.99  23:59", "03.03.19  09:00", "04.03.19  09:00"};
    EXPECT_EQ(columnOf(list, timeColumn(kDaily)), ascending);

    list.sortByColumn(timeColumn(kDaily));
    const std::vector<QString> descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(columnOf(list, timeColumn(kDaily)), descending);

    // The scanner stamps while the viewer has the file mapped: the next refresh
    // shows it, sorted the way of the last click.
    stampDaily(20, 2, at(2019, 3, 5, 10, 0));
    // Run 2 of address 20 has no name in the configuration, yet its time brings the list to seven
    // rows. The last click left the order descending, so the newest time stands first.
    refresh();
    EXPECT_EQ(columnOf(list, timeColumn(kDaily)).front(), QStringLiteral("05.03.19  10:00"));
    EXPECT_EQ(list.rows().size(), 7u);
    EXPECT_EQ(list.sortColumn(), timeColumn(kDaily));
}

TEST_F(HistoryListTest, NumbersSortByValueAndTheFirstClickOnThemDescends)
{
    refresh();
    // refresh() has already put the numbers in ascending order, so this first click turns them
    // round. Sorting by value puts 1012 above 200, where text would do the opposite.
    list.sortByColumn(kNumberColumn);
    EXPECT_EQ(columnOf(list, kNumberColumn), (std::vector<QString>{"1012", "200", "020", "007", "007", "005*"}));
    // Both rows of 007 have the same key, and the first run stays ahead of the second even in
    // descending order: the list is sorted stably, not reversed.
    EXPECT_EQ(list.rows()[3].cells[kRunColumn], QStringLiteral("Ввод 1")) << "equal keys keep their order";
    list.sortByColumn(kNumberColumn);
    EXPECT_EQ(columnOf(list, kNumberColumn).front(), QStringLiteral("005*"));
}

TEST_F(HistoryListTest, MarkColumnsPutFailuresLastWhenAscending)
{
    refresh();
    // Rows without a mark have an empty key, which sorts below the mark's byte, so the one failed
    // row ends up last.
    list.sortByColumn(markColumn(kOperative));
    EXPECT_EQ(columnOf(list, markColumn(kOperative)).back(), kFailed);
    EXPECT_EQ(list.rows().back().cells[kRunColumn], QStringLiteral("Ввод 1"));
}

TEST_F(LumetraTest, ANewHistoryFileIsZeroFilledAndListsNothing)
{
    addComputer(1, QStringLiteral("ГРС"), {QStringLiteral("Нитка")});
    HistoryFile file;
    // Nothing was stamped before, so opening must itself create the file at its full size. Zero
    // flags mean no time, hence no rows even though a computer is configured.
    ASSERT_TRUE(file.openHistoryMap(historyPath()));
    EXPECT_EQ(QFileInfo(historyPath()).size(), PollHistoryMap::kBytes);
    HistoryList list;
    list.refresh(ini(), file, kRefreshTime);
    EXPECT_TRUE(list.rows().empty());
    EXPECT_FALSE(list.hasSharedAddresses());
}

TEST_F(LumetraTest, ASingleComputerOfAnotherNodeShowsItsFullNumber)
{
    // The two empty names put the only named run in third place, matching the stamp for run 3. The
    // last three digits of 7254 give address 254, and since no other computer has it, the full
    // number appears without a star.
    addComputer(7254, QStringLiteral("ГРС"), {{}, {}, QStringLiteral("Третья")});
    stampDaily(254, 3, at(2019, 1, 2, 3, 4));
    HistoryFile file;
    ASSERT_TRUE(file.openHistoryMap(historyPath()));
    HistoryList list;
    list.refresh(ini(), file, kRefreshTime);
    ASSERT_EQ(list.rows().size(), 1u);
    EXPECT_EQ(list.rows()[0].cells, rowOf("7254", QStringLiteral("Третья"), {{kDaily, {"02.01.19  03:04", ""}}}));
    EXPECT_FALSE(list.hasSharedAddresses());
}

} // namespace
} // namespace qm::pollhistory::test
