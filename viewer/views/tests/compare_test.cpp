// The comparisons over rows the adapter's decoders stored: two nodes by days and by
// hours with their difference and totals, the Sgraf rows the graph draws, and the
// marked pipes side by side in SravnT, each pipe's volumes in the unit its decoder
// stored them.
#include "adapter/network/netrecords.h"
#include "adapter/tests/dailysupport.h"
#include "common/crc16.h"
#include "common/timecodes.h"
#include "testsupport/regionalformats.h"
#include "viewer/core/langtexts.h"
#include "viewer/views/comparisons.h"
#include "viewer/views/tests/viewsupport.h"

#include <QProcess>
#include <QtEndian>

namespace qm::viewer::test {
namespace {

using adapter::PacketIntake;
using adapter::test::identOf;

// Computer 1 comes from the base fixture, computers 3 to 5 cover the units that daily rows are
// stored in, and each test follows one path: store records through sendPacket, describe the second
// node in state().compare, call run, then check the rows shown and the Sgraf table left in the
// work database.
class ViewerCompare : public ViewerTablesTest {
  protected:
    // The expected cells are written as "1.000", so the decimal sign is fixed to a point as a
    // member, in place before SetUp runs.
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        // All pipes prepared here get KontrH 9:00, which agrees with the 09:00 start that storeDay
        // gives its records.
        const QVariantMap tarvenix = identOf(0, 0, 0, {{"KontrH", QTime(9, 0)}});
        preparePipe(2, "type=tarvenix\n", tarvenix);
        preparePipe(3, "type=mirelda\n", identOf(2, 380, 7, {{"KontrH", QTime(9, 0)}}));   // sut38, m3
        preparePipe(4, "type=mirelda\n", identOf(2, 360, 7, {{"KontrH", QTime(9, 0)}}));   // sutki, thousands
        preparePipe(5, "type=mirelda\n", identOf(2, 370, 20, {{"KontrH", QTime(9, 0)}}));  // sutki, thousands
        harness = std::make_unique<ViewHarness>(homePath());
        // The storages are built at every call and not once here, because ViewerCompareCallingIn
        // writes another computer into the ombrel text after this SetUp has returned. The fixed
        // date keeps the result independent of the day the test runs on.
        harness->services.pipeStorages = [this] {
            return PipeStorages(setup->ombrel.snapshot(), base(), QDate(2025, 6, 15));
        };
        // With 'r' the comparisons take volumes; one marked-pipe test switches to 'd' to get Davl.
        state().view.GraphQuantity = 'r';
    }
    void TearDown() override
    {
        // The harness goes first, since its pipeStorages callback reaches into setup and base(),
        // which belong to the base fixture.
        harness.reset();
        ViewerTablesTest::TearDown();
    }

    ViewerState &state() { return harness->state; }

    // Stores one daily record of run 1 that starts at 09:00. The decoder name has to fit the
    // firmware given to the computer in SetUp: Sytki for 1 and 2, Sytki38 for 3, SytkiCorr for 4
    // and 5. A failed ASSERT_EQ leaves only this helper, so the calling test still goes on.
    void storeDay(int computer, const char *decoder, QDate day, float volume, float pressure = 0)
    {
        const QByteArray record = adapter::test::DailyRecordBuilder(decoder)
                                      .start(QDateTime(day, QTime(9, 0)))
                                      .value("Rasx", volume)
                                      .value("Davl", pressure)
                                      .bytes();
        ASSERT_EQ(sendPacket('d', 1, computer, record), PacketIntake::kStored) << decoder;
    }

    // The start need not be a full hour: one test stores a second record at half past to see both
    // added into the same hour.
    void storeHour(int computer, const QDateTime &start, float volume)
    {
        const QByteArray record =
            adapter::test::PeriodRecordBuilder("hour", 'h').start(start).value("Rasx", volume).bytes();
        ASSERT_EQ(sendPacket('h', 1, computer, record), PacketIntake::kStored);
    }

    // Makes a single pipe, not an object, the second node. A key is the computer number times ten
    // plus the run, so 31 is run 1 of computer 3 and key % 10 gives the run. The id gets the key
    // as well; for a computer that calls in, the test replaces it with the serial number
    // afterwards.
    void secondPipe(int key)
    {
        state().compare.SecondIsObject = false;
        state().compare.SecondPipeKey = key;
        state().compare.SecondPipeId = key;
        state().compare.SecondPipeDigit = key % 10;
        state().compare.SecondNodeName = QStringLiteral("Нитка %1").arg(key);
    }

    // The pipe list and the object "Узел" of pipes 11 and 21 at node 2.
    void nodes()
    {
        TreeNode first{0, QStringLiteral("Нитка 1"), {}};
        first.record.leaf = true;
        first.record.members = {{11, 1.0}};
        TreeNode second{0, QStringLiteral("Нитка 2"), {}};
        second.record.leaf = true;
        second.record.members = {{21, 1.0}};
        TreeNode object{0, QStringLiteral("Узел северный"), {}};
        object.record.name = object.caption;
        object.record.members = {{11, 1.0}, {21, 1.0}};
        // The order matters, as tests address nodes by index: 0 and 1 are the pipes, 2 is the
        // object. CurNodeIndex and the first field of MarkedPipe both hold such an index, and some
        // tests put another node in place of 1 or 2.
        state().pipe.nodes = NodeTable({first, second, object});
    }

    // Callers build the spec from the state in the same call, so the state has to be complete
    // before run is called. The result is returned by value and stays as it is when a later run
    // refills the window.
    ViewResult run(void (*comparison)(ViewRun &), ViewSpec spec)
    {
        runView(harness->services, spec, comparison);
        return harness->window.result;
    }

    // Each row comes back as one string with its fields joined by '|'. A null field is empty, so
    // "2025-03-01|1.0|" means that the second node has no volume that day.
    QStringList sqlite(const QString &table, const QString &select) const
    {
        return readBack(harness->databases.work, table, select);
    }

    std::unique_ptr<ViewHarness> harness;
};

// Puts the caption before the trimmed cells and keeps the number of cells each row really has. A
// row without a second value therefore compares as a shorter list, not as one padded with empty
// strings.
QList<QStringList> shownRows(const ViewResult &result)
{
    QList<QStringList> rows;
    for (const ViewRow &row : result.rows) {
        QStringList cells{row.caption};
        for (const QString &cell : row.cells)
            cells.append(cell.trimmed());
        rows.append(cells);
    }
    return rows;
}

TEST_F(ViewerCompare, ByDaysADayOfTheSecondNodeAloneGetsARowAndSgrafOneRowPerDay)
{
    // Day 1 belongs to the first pipe alone, day 2 to both and day 4 to the second alone, while
    // day 3 has no record and must get no row. The two pipes also come from different tables,
    // sutki and sut38.
    storeDay(1, "Sytki", QDate(2025, 3, 1), 1000);
    storeDay(1, "Sytki", QDate(2025, 3, 2), 2000);
    storeDay(3, "Sytki38", QDate(2025, 3, 2), 5000);
    storeDay(3, "Sytki38", QDate(2025, 3, 4), 7000);
    secondPipe(31);
    const ViewResult result = run(Comp_Sut, CompSutSpec(state()));

    // By days the difference is second minus first: 5.000 - 2.000 = 3.000 on 2 March. On 1 March
    // there is no second value and so no difference, which is why the differences add up to 3.000
    // + 7.000 = 10.000 and not to 12.000 - 3.000 = 9.000.
    EXPECT_EQ(shownRows(result), (QList<QStringList>{
                                  {"01.03.2025", "1.000"},
                                  {"02.03.2025", "2.000", "5.000", "3.000"},
                                  {"04.03.2025", "0.000", "7.000", "7.000"},
                                  {"-------", "-------", "-------", "-------"},
                                  {"Всего ", "3.000", "12.000", "10.000"},
                                  {"-------", "-------", "-------", "-------"},
                              }));
    ASSERT_EQ(result.columns.size(), 4);
    EXPECT_EQ(result.columns.at(1).caption, QStringLiteral("1 - 1"));
    EXPECT_EQ(result.columns.at(2).caption, QStringLiteral("3 - 1"));
    // The list shows 0.000 where the first node has no day, but Sgraf keeps a null there, so a
    // missing day stays distinct from a zero volume. Ordering by rowid also checks that the rows
    // were inserted in date order.
    EXPECT_EQ(sqlite("Sgraf", "SELECT substr(Dat, 1, 10), Rasx, Rasx_1 FROM Sgraf ORDER BY rowid;"),
              (QStringList{"2025-03-01|1.0|", "2025-03-02|2.0|5.0", "2025-03-04||7.0"}));
    // What the comparison report prints.
    EXPECT_EQ(state().compare.CompareCaption, result.Label1);
    // Just the fixed start of the title is compared.
    EXPECT_TRUE(result.Label1.startsWith(QStringLiteral(" Сравнение суточных объемов за "))) << result.Label1.toStdString();
    EXPECT_EQ(state().reports.ObjVolTotal, 3.0);
    EXPECT_EQ(state().compare.CompareTotal2, 12.0);
    EXPECT_EQ(state().compare.CompareDiffTotal, 10.0);
}

TEST_F(ViewerCompare, ByDaysEachPipeIsShownInTheUnitItsRowsWereStoredIn)
{
    const struct {
        const char *what;
        int computer;
        const char *decoder;
        float volume;
    } cases[] = {
        {"firmware 36: thousands", 4, "SytkiCorr", 5000},
        {"firmware 37 on board 20: thousands", 5, "SytkiCorr", 5000},
        {"firmware 38: m3", 3, "Sytki38", 5000},
    };
    // Shown in m3, 5000 m3 must read 5000.000 whether the row holds 5 thousands or 5000 m3. Taking
    // the unit of the wrong table would move the value by a factor of 1000.
    state().settings.ShowInM3 = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        storeDay(c.computer, c.decoder, QDate(2025, 3, 3), c.volume);
        // Every case has its own computer, giving the keys 41, 51 and 31, so the rows stored by an
        // earlier case can't enter a later one.
        secondPipe(c.computer * 10 + 1);
        const ViewResult result = run(Comp_Sut, CompSutSpec(state()));
        // front() needs a row to exist, hence the ASSERT before it.
        ASSERT_FALSE(result.rows.isEmpty());
        EXPECT_EQ(shownRows(result).front(), (QStringList{"03.03.2025", "0.000", "5000.000", "5000.000"}));
    }
}

TEST_F(ViewerCompare, AnObjectHasARowEveryDayOfALeapFebruary)
{
    nodes();
    state().pipe.ObjectSelected = true;
    // Index 2 is the object that nodes() put after its two pipes.
    state().pipe.CurNodeIndex = 2;
    state().context.CurPipeName = QStringLiteral("Узел северный");
    state().view.SelYear = 2024;
    state().view.SelMonth = 2;
    storeDay(1, "Sytki", QDate(2024, 2, 10), 1000);
    storeDay(2, "Sytki", QDate(2024, 2, 10), 2000);
    secondPipe(21);
    // On 10 February the object sums 1000 + 2000 m3 to 3.000 and pipe 21 alone has 2.000, so the
    // difference is 2.000 - 3.000 = -1.000. The second node is at the same time a member of the
    // first, which must not disturb either sum.
    const ViewResult result = run(Comp_Sut, CompSutSpec(state()));
    // 29 days of February 2024 plus a separator, the total and another separator. Unlike a pipe,
    // an object gets rows for days without records too.
    ASSERT_EQ(result.rows.size(), 29 + 3);
    EXPECT_EQ(shownRows(result).at(0), (QStringList{"01.02.2024", "0.000"}));
    EXPECT_EQ(shownRows(result).at(9), (QStringList{"10.02.2024", "3.000", "2.000", "-1.000"}));
    EXPECT_EQ(shownRows(result).at(28).front(), QStringLiteral("29.02.2024"));
    EXPECT_EQ(result.columns.at(1).caption, QStringLiteral("Узел северный"));
}

TEST_F(ViewerCompare, ByHoursTwoPipesArePairedByTheHourInTimeOrder)
{
    state().view.CurDataKind = 'h';
    state().view.calendarDate = QDate(2025, 3, 5);
    state().view.SelDay = 5;
    const QDateTime nine(QDate(2025, 3, 5), QTime(9, 0));
    // Pipe 1 lacks the hour from 11:00 and pipe 2 the hour from 10:00, so both kinds of gap occur
    // between paired hours.
    storeHour(1, nine, 1000);
    storeHour(1, nine.addSecs(3600), 2000);
    storeHour(1, nine.addSecs(3 * 3600), 4000);
    storeHour(2, nine, 500);
    storeHour(2, nine.addSecs(2 * 3600), 3000);
    storeHour(2, nine.addSecs(3 * 3600), 1000);
    secondPipe(21);
    const ViewResult result = run(Comp_Hour, CompHourSpec(state()));

    // By hours the difference is first minus second, the reverse of the comparison by days: 0.000
    // - 3.000 = -3.000 at 11:00. The total difference is 0.500 - 3.000 + 3.000 = 0.500, not 7.000
    // - 4.500, because 10:00 has no second value and adds nothing.
    EXPECT_EQ(shownRows(result), (QList<QStringList>{
                                  {"05.03", "09:00", "10:00", "1.000", "0.500", "0.500"},
                                  {"05.03", "10:00", "11:00", "2.000"},
                                  {"05.03", "11:00", "12:00", "0.000", "3.000", "-3.000"},
                                  {"05.03", "12:00", "13:00", "4.000", "1.000", "3.000"},
                                  {"-------", "-------", "-------", "-------", "-------", "-------"},
                                  {"Всего ", "", "", "7.000", "4.500", "0.500"},
                                  {"-------", "-------", "-------", "-------", "-------", "-------"},
                              }));
    // By rowid the 11:00 row, known from the second pipe alone, stands between its neighbours:
    // Sgraf is filled in time order and not first by one pipe and then by the other.
    EXPECT_EQ(sqlite("Sgraf", "SELECT substr(Dat, 12, 5), Rasx, Rasx_1 FROM Sgraf ORDER BY rowid;"),
              (QStringList{"09:00|1.0|0.5", "10:00|2.0|", "11:00||3.0", "12:00|4.0|1.0"}));
    EXPECT_TRUE(result.Label1.startsWith(QStringLiteral(" Сравнение оперативных объемов за 05 "))) << result.Label1.toStdString();
}

TEST_F(ViewerCompare, ByHoursAnObjectAgainstAPipeHasTwentyFourRows)
{
    nodes();
    state().pipe.ObjectSelected = true;
    state().pipe.CurNodeIndex = 2;
    state().view.CurDataKind = 'h';
    state().view.calendarDate = QDate(2025, 3, 5);
    const QDateTime nine(QDate(2025, 3, 5), QTime(9, 0));
    // The 24 hours run from 09:00 on 5 March to 09:00 on 6 March, so the last record starts at
    // 08:00 of the next calendar day.
    for (int hour = 0; hour < 24; ++hour) {
        storeHour(1, nine.addSecs(3600 * hour), 1000);
        storeHour(2, nine.addSecs(3600 * hour), 500);
    }
    secondPipe(21);
    const ViewResult result = run(Comp_Hour, CompHourSpec(state()));
    // Each hour shows 1000 + 500 m3 as 1.500 for the object and 0.500 for pipe 21. Over 24 hours
    // the second node comes to 24 * 0.5 = 12.0.
    ASSERT_EQ(result.rows.size(), 24 + 3);
    EXPECT_EQ(shownRows(result).front(), (QStringList{"05.03", "09:00", "10:00", "1.500", "0.500", "1.000"}));
    EXPECT_EQ(shownRows(result).at(23), (QStringList{"06.03", "08:00", "09:00", "1.500", "0.500", "1.000"}));
    EXPECT_EQ(state().compare.CompareTotal2, 12.0);
}

class ViewerCompareMarked : public ViewerCompare {
  protected:
    // DayHour is the day number or the hour, and column P1 belongs to the first marked entry, P2
    // to the second and so on. A null column gives an empty field.
    QStringList sravn(const QString &columns) const
    {
        return sqlite("SravnT", QStringLiteral("SELECT DayHour, %1 FROM SravnT ORDER BY rowid;").arg(columns));
    }
};

TEST_F(ViewerCompareMarked, NineteenEntriesFillTheirColumnsAndTheTwentiethKeepsItsBlankCaption)
{
    nodes();
    storeDay(1, "Sytki", QDate(2025, 3, 2), 1000);
    std::vector<MarkedPipe> entries;
    // Each entry names the same pipe with another date of March. By days just the month of the
    // date counts, so all of them get the caption "(03)" and the same volume of 2 March.
    for (int entry = 0; entry < MarkedPipes::kMaxMarked; ++entry)
        entries.push_back({0, QDate(2025, 3, 1 + entry), 0, false});
    const MarkedComparison result = Comp_SutN(harness->services, entries);
    EXPECT_EQ(result.captions.at(0), QStringLiteral("1-1 (03)"));
    EXPECT_EQ(result.captions.at(18), QStringLiteral("1-1 (03)"));
    EXPECT_EQ(result.captions.at(19), QStringLiteral(" "));
    // P19 is filled and P20 stays null. There is a single row, since by days a date without
    // records gets none.
    EXPECT_EQ(sravn("P1, P19, P20"), QStringList{"2|1.0|1.0|"});
}

TEST_F(ViewerCompareMarked, ByDaysVolumesOfAnObjectAddUpAndOtherQuantitiesKeepTheLastMember)
{
    nodes();
    storeDay(1, "Sytki", QDate(2025, 3, 3), 1000, 4.5f);
    storeDay(3, "Sytki38", QDate(2025, 3, 1), 500);
    storeDay(3, "Sytki38", QDate(2025, 3, 3), 2000, 7.5f);
    // The object at index 2 is replaced by one whose members keep their days in different tables,
    // pipe 11 in sutki and pipe 31 in sut38.
    TreeNode object{0, QStringLiteral("Сутки и сут38"), {}};
    object.record.members = {{11, 1.0}, {31, 1.0}};
    state().pipe.nodes.at(2) = object;
    const std::vector<MarkedPipe> entries{{2, QDate(2025, 3, 3), 0, false}};

    Comp_SutN(harness->services, entries);
    // One unit: thousands of m3 for the sutki and the sut38 member alike.
    EXPECT_EQ(sravn("P1"), (QStringList{"1|0.5", "3|3.0"}));

    state().view.GraphQuantity = 'd';
    Comp_SutN(harness->services, entries);
    // The expected pressure is read back from sut38 and not written as 7.5, so the test doesn't
    // depend on what the decoder makes of the value. Ordered by DAT, the last row is 3 March, the
    // same day as the last row of SravnT.
    tables::Query last(base(), QStringLiteral("SELECT Davl FROM {sut38} WHERE N_QorNit = 31 ORDER BY DAT"));
    last.open();
    ASSERT_TRUE(last.last());
    EXPECT_EQ(sravn("P1").back(), QStringLiteral("3|%1").arg(last.field("Davl").asDouble(), 0, 'f', 1));
}

TEST_F(ViewerCompareMarked, ByHoursEachMemberKeepsItsOwnContextAndTheSelectedPipesStays)
{
    nodes();
    state().view.CurDataKind = 'h';
    // Marker values for the selected pipe's context. The comparison reads pipe 21 with that pipe's
    // own settings, and the checks at the end show that these two are in place again afterwards.
    state().context.DataVersion = 19;
    state().context.BoardModel = 4;
    const QDateTime nine(QDate(2025, 3, 5), QTime(9, 0));
    storeHour(2, nine.addSecs(3600), 2000);
    // The second record starts at 10:30, so the hour from 10:00 must add 2000 + 1000 m3 to 3.0.
    storeHour(2, nine.addSecs(3600).addSecs(1800), 1000);
    const std::vector<MarkedPipe> entries{{1, QDate(2025, 3, 5), 0, false}};
    const MarkedComparison result = Comp_HourN(harness->services, entries);
    // By hours the caption carries day and month, where by days it has just the month.
    EXPECT_EQ(result.captions.front(), QStringLiteral("2-1 (05.03)"));
    const QStringList rows = sravn("P1");
    // All 24 hours get a row starting with hour 9, with a null volume where nothing was stored, so
    // index 1 is the hour from 10:00.
    ASSERT_EQ(rows.size(), 24);
    EXPECT_EQ(rows.front(), QStringLiteral("9|"));
    EXPECT_EQ(rows.at(1), QStringLiteral("10|3.0"));
    EXPECT_EQ(state().context.DataVersion, 19);
    EXPECT_EQ(state().context.BoardModel, 4);
}

// Runs 1 and 2 of a computer that calls in, stored by the network path.
class ViewerCompareCallingIn : public ViewerCompareMarked {
  protected:
    // The same number stands in the ombrel section, in the pipe captions and in the keys: run 1 is
    // 43211.
    static constexpr int kSerial = 4321;

    void SetUp() override
    {
        ViewerCompareMarked::SetUp();
        network = std::make_unique<adapter::NetRecords>(*setup, decoders);
        // The intake gets a plain pointer while the fixture owns the object, so TearDown takes the
        // pointer back before it destroys the object.
        packets->setNetworkRecords(network.get());
        // The section is appended to the text collected so far and the whole text is written
        // again, which keeps the pipes of the base SetUp.
        ombrelText += "[qor4321]\ntype=mirelda\nIPServ=1\n";
        writeOmbrel(ombrelText);
        for (int run : {1, 2}) {
            // The volumes grow with the square of the run: 1000 and 4000 m3 a day, 100 and 400 m3
            // an hour. Run 1 alone gives 1.0 and 0.1; mixing in run 2 would give 5.0 and 0.5.
            sendNetwork(run, 'd', 122, QDateTime(QDate(2025, 3, 3), QTime(9, 0)), 1000.0f * float(run * run));
            sendNetwork(run, 'r', 74, QDateTime(QDate(2025, 3, 5), QTime(10, 0)), 100.0f * float(run * run));
        }
        // nodes() builds the whole table anew, so it has to come before index 1 is replaced.
        nodes();
        TreeNode callingIn{0, QStringLiteral("4321-1"), {}};
        callingIn.record.leaf = true;
        callingIn.record.members = {{kSerial * 10 + 1, 1.0}};
        state().pipe.nodes.at(1) = callingIn;
    }
    void TearDown() override
    {
        packets->setNetworkRecords(nullptr);
        network.reset();
        ViewerCompareMarked::TearDown();
    }

    // A network record of type 1 (daily) or 2 (hourly) of a computer on board 20
    // with firmware 40: its time at 1, its volume at 9, its CRC after `length` bytes.
    void sendNetwork(int run, char letter, int length, const QDateTime &when, float volume)
    {
        QByteArray record(length, '\0');
        record[0] = letter == 'd' ? 1 : 2;
        // pack returns an optional that is dereferenced unchecked, so `when` must be a time it can
        // pack. The three bytes replace three others and the volume stays at offset 9.
        record.replace(1, 3, *DeviceMinutes::pack(when));
        qToLittleEndian(volume, record.data() + 9);
        // The CRC covers the bytes before it and must be appended after the last field is written.
        AppendCrc16(record);
        const QByteArray header = QByteArray::fromHex("0007142800");
        QByteArray packet = header;
        // Byte 0 of the header is the run and byte 4 the record letter; 0x14 and 0x28 between them
        // are board 20 and firmware 40.
        packet[0] = char(run);
        packet[4] = letter;
        ASSERT_EQ(sendNetworkPacket(kSerial, packet + record), PacketIntake::kStored) << letter << run;
    }

    std::unique_ptr<adapter::NetRecords> network;
};

TEST_F(ViewerCompareCallingIn, TheSecondPipeSumsItsOwnRunOnlyByDaysAndByHours)
{
    secondPipe(kSerial * 10 + 1);
    // Here key and id differ: the id is the serial number, shared by both runs, so the rows of run
    // 2 must be kept out by the run digit.
    state().compare.SecondPipeId = kSerial;
    EXPECT_EQ(shownRows(run(Comp_Sut, CompSutSpec(state()))).front(),
              (QStringList{"03.03.2025", "0.000", "1.000", "1.000"}));

    // The hourly network records were sent with the letter 'r', so the data kind is 'r' here and
    // not the 'h' of the local records.
    state().view.CurDataKind = 'r';
    state().view.calendarDate = QDate(2025, 3, 5);
    // First minus second again: 0.000 - 0.100 = -0.100, while the days above gave 1.000 - 0.000.
    EXPECT_EQ(shownRows(run(Comp_Hour, CompHourSpec(state()))).front(),
              (QStringList{"05.03", "10:00", "11:00", "0.000", "0.100", "-0.100"}));
}

TEST_F(ViewerCompareCallingIn, AMarkedEntrySumsItsOwnRunOnlyByDaysAndByHours)
{
    // The last field is true for this computer that calls in and false in the tests with local
    // pipes.
    const std::vector<MarkedPipe> byDays{{1, QDate(2025, 3, 3), 0, true}};
    Comp_SutN(harness->services, byDays);
    EXPECT_EQ(sravn("P1"), QStringList{"3|1.0"});

    state().view.CurDataKind = 'r';
    const std::vector<MarkedPipe> byHours{{1, QDate(2025, 3, 5), 0, true}};
    const MarkedComparison result = Comp_HourN(harness->services, byHours);
    EXPECT_EQ(result.captions.front(), QStringLiteral("4321-1 (05.03)"));
    // Index 1 is the hour from 10:00, as the rows begin with hour 9.
    EXPECT_EQ(sravn("P1").at(1), QStringLiteral("10|0.1"));
}

} // namespace
} // namespace qm::viewer::test
