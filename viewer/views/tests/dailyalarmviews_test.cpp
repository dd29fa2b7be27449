// The daily alarm views over rows that the adapter's decoders stored: the choice
// of the view beside the adapter's own route for the same device, the rows of each
// view, the situation lines of StrAvSit and the work table of kind 'L' read back
// with sqlite3, and the range asked only outside a refresh.
#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/livetables.h"
#include "viewer/views/dailyalarmchoice.h"
#include "viewer/views/tests/dailyalarmsupport.h"
#include "viewer/views/tests/listfit.h"
#include "viewer/views/tests/worktablerows.h"

#include <QtEndian>

#include <cmath>
#include <functional>

namespace qm::viewer::test {
namespace {

using adapter::test::putFloat;
using adapter::test::putInt32;

constexpr float kAbsent = NAN; // the device's mark of a value it did not freeze

// Packs bit numbers into the 64-bit alarm mask; {7, 30} gives 0x40000080. The shift starts from a
// qint64 because the tests go up to bit 58, which a 32-bit int cannot hold.
qint64 maskOf(std::initializer_list<int> bits)
{
    qint64 mask = 0;
    for (const int bit : bits)
        mask |= qint64(1) << bit;
    return mask;
}

// A situation record of firmware 38 on 10 June 2024 from 09:30:05 to 10:45:05:
// Dlit 16 s, Qru 250 m3, Qsu 100 m3, count 3; frozen zDP, zP, zT, zDe.
QByteArray situation(std::initializer_list<int> bits, std::array<float, 4> frozen, int minute = 30)
{
    QByteArray record = adapter::test::recordOf(46, {{0, "06 0A 18 09 1E 05 0A 2D 05 03"}});
    // Only the start moves; the end stays at 10:45:05. Minute 40 therefore gives a record from
    // 09:40:05 that sorts after the default one.
    record[4] = char(minute);
    qToLittleEndian(maskOf(bits), record.data() + 10);
    for (int i = 0; i < 4; ++i)
        putFloat(record, 18 + 4 * i, frozen[std::size_t(i)]);
    putInt32(record, 34, 16);
    putFloat(record, 38, 250);
    putFloat(record, 42, 100);
    return record;
}

// Cuts the rendered text down to its data rows. The text ends with a line break, so the split
// leaves one empty piece at the end, and the length drops it: 5 breaks give 6 pieces, of which the
// 2 at positions 3 and 4 remain. An empty row inside the list is kept, which the expected rows
// rely on.
QStringList listRows(const QString &text)
{
    // Label1, Label2 and the columns come first.
    return text.split(QLatin1Char('\n')).mid(3, text.count(QLatin1Char('\n')) - 3);
}

// Adds access to the work tables and to the adapter's routing. The using lines make the two intake
// methods public, because the case tables call them from lambdas through a plain fixture
// reference.
class ViewerDayAlarm : public DailyAlarmViewTest {
  public:
    using DailyAlarmViewTest::putRow;
    using DailyAlarmViewTest::sendPacket;

    tables::Database work() const { return databasesOf(homePath()).work; }

    // Takes the firmware as an argument instead of reading DataVersion, because a period before a
    // configuration change holds records of the older firmware while the context still names the
    // current one. The rest comes from the selection, so a pipe must be selected first.
    QString adapterTable(int firmware) const
    {
        adapter::PacketContext context;
        context.letter = 'L';
        context.family = int(views->state.context.DeviceFamily);
        context.firmware = firmware;
        context.board = views->state.context.BoardModel;
        context.network = views->state.context.IpServ;
        const adapter::Route *route = adapter::chooseRoute(context);
        return route ? adapter::routeTable(*route, context) : QString();
    }
};

// Each case runs twice: first without the live table, where no view may claim to have run, then
// with the empty table created, where the expected view must run. This shows that the view depends
// on both the device and the table being there.
TEST_F(ViewerDayAlarm, ChoosesTheViewOfTheTableTheAdapterStoresIn)
{
    const struct {
        const char *name;
        std::function<void(ViewerDayAlarm &)> select;
        // The firmware whose records fill June 2024.
        int firmware;
        DailyAlarmView view;
    } cases[] = {
        {"version 37 on board 27", [](ViewerDayAlarm &t) { t.selectPipe(2, 370, 27); }, 37, DailyAlarmView::DayAlarm38},
        {"version 37 on board 22", [](ViewerDayAlarm &t) { t.selectPipe(2, 370, 22); }, 37, DailyAlarmView::DayAlarm36},
        {"served over the network at version 30",
         [](ViewerDayAlarm &t) {
             // The selection sets version 45, which leads to DayAlarm38 by itself. Version 30
             // would give DayAlarm on a local pipe, so here the network flag alone decides.
             t.selectNetworkPipe(1);
             t.views->state.context.DataVersion = 30;
         },
         30, DailyAlarmView::DayAlarm38},
        {"version 40 in a month before the change from 35",
         [](ViewerDayAlarm &t) {
             // The context says version 40, but the whole of June lies before the change on 1
             // July. The view must therefore follow firmware 35 and read the older table.
             t.selectPipe(2, 400, 5);
             t.views->state.view.DayMode = false;
             t.views->state.view.MonthMode = true;
             t.views->state.context.OldFirmwareVersion = 35;
             t.views->state.context.ConfigChangeDate = QDate(2024, 7, 1);
         },
         35, DailyAlarmView::DayAlarm},
        {"family 3", [](ViewerDayAlarm &t) { t.selectPipe(3, 31, 0); }, 31, DailyAlarmView::DayAlarmCS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetViewer();
        c.select(*this);
        const QString table = adapterTable(c.firmware);
        // Without the table the list is empty and says so.
        runDayAlarmes();
        EXPECT_EQ(views->state.dailyAlarms.viewRan, DailyAlarmView::None);
        EXPECT_TRUE(views->window.result.rows.isEmpty());
        EXPECT_EQ(views->window.result.Label2, QStringLiteral(" ДАННЫХ НЕТ"));

        adapter::LiveTables(base(), kPassword).Creat(table);
        runDayAlarmes();
        EXPECT_EQ(views->state.dailyAlarms.viewRan, c.view);
        EXPECT_EQ(DailyAlarmTable(c.view), table);
        EXPECT_EQ(views->window.reportMenus, c.view == DailyAlarmView::DayAlarm38);
        EXPECT_EQ(views->state.view.CurDataKind, 'L');
        // No caption of the view is cut in any language.
        for (const UiLanguage language : kThreeLanguages) {
            speak(views->state, language);
            runDayAlarmes();
            expectNothingCut(views->window.result);
        }
        // Cases share tables: the first and the third both use the one of DayAlarm38. If it
        // stayed, the third case's first run would find it and not end with None.
        base().remove(table);
    }
}

// A family without a daily alarm archive: the list of another pipe's alarms must
// not stay under this pipe.
TEST_F(ViewerDayAlarm, AnotherFamilyShowsAnEmptyListThatSaysSo)
{
    selectPipe(0, 380, 0);
    // The table of firmware 38 exists, so the empty list must come from the family and not from a
    // missing table.
    adapter::LiveTables(base(), kPassword).Creat(QStringLiteral("sutavar38"));
    // A view left over from another pipe; the run has to set it back to None.
    views->state.dailyAlarms.viewRan = DailyAlarmView::DayAlarm38;
    runDayAlarmes();
    EXPECT_EQ(views->state.dailyAlarms.viewRan, DailyAlarmView::None);
    EXPECT_TRUE(views->window.calls.contains(QStringLiteral("ended")));
    EXPECT_TRUE(views->window.result.rows.isEmpty());
    EXPECT_EQ(views->window.result.Label2, QStringLiteral(" ДАННЫХ НЕТ"));
    EXPECT_EQ(views->state.view.CurDataKind, 'L');
}

// One stored situation and what must come of it, both in the list and in the work table behind the
// report. The two are given apart because their texts and number formats differ: the list has
// 2.5000 where the report line has 2.500.
struct SituationCase {
    const char *name;
    bool counter;
    std::function<void(ViewerDayAlarm &)> store;
    QStringList rows;
    QStringList lines; // StrAvSit: nSitAv, AvSit, Zamor, Qsu
};

// A record gives one report line per bit, while the list pairs bits and frozen values row by row
// and closes the record with an empty row. Times, count, duration and volumes stand only on the
// record's first row; further report lines carry -1.0 as their volume. nSitAv numbers the records
// from 0, so lines of one record share it.
TEST_F(ViewerDayAlarm, SituationRecordsGiveTheirRowsAndReportLines)
{
    const auto send = [](ViewerDayAlarm &t, const QByteArray &records) {
        ASSERT_EQ(t.sendPacket('L', 1, 2, records), 0);
    };
    const SituationCase cases[] = {
        {"bits 7 and 30 with zP and zT",
         false,
         [&](ViewerDayAlarm &t) {
             // Two bits and two values fill two rows, paired by position: zP stands beside the
             // first bit and zT beside the second.
             send(t, situation({7, 30}, {kAbsent, 2.5F, 10.0F, kAbsent}));
         },
         {"10.06\t09:30:05\t10:45:05\t3\tНет связи с датчиком P\tР =  2.5000\t00:00:16\t100.0000",
          "\t\t\t\tР > Pmax\tТ = 10.0000", ""},
         {"0|Нет связи с датчиком P|Р = 2.500|100.0", "0|Р > Pmax|Т = 10.000|-1.0"}},
        // The second value on a row of its own; the third is not shown.
        {"one bit with three frozen values",
         false,
         [&](ViewerDayAlarm &t) {
             // The second row exists only for its value, so its alarm text is empty. The report
             // gets no line for it, as its lines follow the bits, and keeps just the first value.
             send(t, situation({31}, {1.5F, 2.5F, 10.0F, kAbsent}));
         },
         {"10.06\t09:30:05\t10:45:05\t3\tР < Pmin\tdP=  1.5000\t00:00:16\t100.0000", "\t\t\t\t\tР =  2.5000", ""},
         {"0|Р < Pmin|dP= 1.500|100.0"}},
        {"bit 27 of a counter",
         true,
         [&](ViewerDayAlarm &t) {
             // A counter's row has one more column than an orifice run's: the 250 of Qru comes
             // before the 100 of Qsu.
             send(t, situation({27}, {kAbsent, kAbsent, kAbsent, kAbsent}));
         },
         {"10.06\t09:30:05\t10:45:05\t3\t Qv > Qmaxl\t\t00:00:16\t250.0000\t100.0000", ""},
         {"0| Qv > Qmaxl||100.0"}},
        {"bit 58 of a counter",
         true,
         [&](ViewerDayAlarm &t) {
             send(t, situation({58}, {0.75F, kAbsent, kAbsent, kAbsent}));
         },
         {"10.06\t09:30:05\t10:45:05\t3\tQv на константе\tQv=  0.7500\t00:00:16\t250.0000\t100.0000", ""},
         {"0|dР на константе|Qv= 0.750|100.0"}},
        {"bit 58 of an orifice run",
         false,
         [&](ViewerDayAlarm &t) {
             // Writing 58 before 38 makes no difference, as the mask holds no order. With two bits
             // and one value the second row has no frozen value. The same zDP that bit 31 labels
             // dP= is labelled Qс= here.
             send(t, situation({58, 38}, {0.75F, kAbsent, kAbsent, kAbsent}));
         },
         {"10.06\t09:30:05\t10:45:05\t3\tДел.на 0 или знач.расх.NAN\tQс=  0.7500\t00:00:16\t100.0000",
          "\t\t\t\tdP на константе", ""},
         {"0|Дел.на 0 или знач.расх.NAN|Qс= 0.750|100.0", "0|dР на константе||-1.0"}},
        // No decoder leaves a frozen value blank (they store 1e50): the row is written
        // directly. It counts as absent, and the record and the next are shown.
        {"a record whose zT is blank",
         false,
         [&](ViewerDayAlarm &t) {
             t.putRow(QStringLiteral("sutavar38"), {{"N_QorNit", kPipe},
                                                    {"Dat", QDateTime(QDate(2024, 6, 10), QTime(9, 30, 5))},
                                                    {"TimEnd", QDateTime(QDate(2024, 6, 10), QTime(9, 31))},
                                                    {"nAlarmes", 1},
                                                    {"AlarmSit", maskOf({32})},
                                                    {"zDP", 1e50},
                                                    {"zP", 2.5},
                                                    {"zDe", 1e50},
                                                    {"Dlit", 55.5},
                                                    {"Qsu", 7.0},
                                                    {"Qru", 8.0}});
             // Starts at 09:40:05, after the row written directly, so it comes second in the list
             // and gets number 1 in StrAvSit.
             send(t, situation({33}, {kAbsent, kAbsent, 10.0F, kAbsent}, 40));
         },
         {"10.06\t09:30:05\t09:31:00\t1\tT > Tmax\tР =  2.5000\t00:00:55.5\t  7.0000", "",
          "10.06\t09:40:05\t10:45:05\t3\tT < Tmin\tТ = 10.0000\t00:00:16\t100.0000", ""},
         {"0|T > Tmax|Р = 2.500|7.0", "1|T < Tmin|Т = 10.000|100.0"}},
    };
    for (const SituationCase &c : cases) {
        SCOPED_TRACE(c.name);
        resetViewer();
        selectPipe(2, 380, 5);
        // Set after resetViewer, which builds a new state and would lose it.
        views->state.context.DpFlowmeter = !c.counter;
        c.store(*this);
        EXPECT_EQ(listRows(runDayAlarmes()), c.rows);
        expectNothingCut(views->window.result);
        EXPECT_EQ(sqliteRows(work(), "StrAvSit", "nSitAv, AvSit, Zamor, Qsu"), c.lines);
        EXPECT_FALSE(views->state.dailyAlarms.NoDailyAlarms);
        EXPECT_TRUE(views->state.dailyAlarms.DailyRecordFound);
        // The cases use the same pipe and day, so records left in the table would turn up in the
        // next case's list.
        base().remove(QStringLiteral("sutavar38"));
    }
}

// Outside cubic metres the volumes are divided by 1000: Qsu 100 becomes 0.1 and Qru 250 becomes
// 0.25. The second bit's line leaves dates, duration and count blank and has -1.0 for both
// volumes. Those marks must stay out of the totals: adding one to 0.1 would give -0.9.
TEST_F(ViewerDayAlarm, SituationTotalsAndTheFirstLineOfAStrAvSitGroup)
{
    selectPipe(2, 380, 5);
    views->state.settings.ShowInM3 = false;
    ASSERT_EQ(sendPacket('L', 1, 2, situation({7, 30}, {kAbsent, 2.5F, 10.0F, kAbsent})), 0);
    runDayAlarmes();
    EXPECT_EQ(sqliteRows(work(), "StrAvSit", "Dat, DatEnd, Dlit, Qsu, Qru, nSit"),
              (QStringList{"2024-06-10 09:30:05.000|2024-06-10 10:45:05.000|00:00:16|0.1|0.25|3", "|||-1.0|-1.0|"}));
    const DailyAlarmTotals &totals = views->state.dailyAlarms.totals;
    EXPECT_DOUBLE_EQ(totals.AlarmSitDurationSum, 16);
    EXPECT_DOUBLE_EQ(totals.AlarmSitVolStdSum, 0.1);
    EXPECT_DOUBLE_EQ(totals.AlarmSitVolWorkSum, 0.25);
    EXPECT_EQ(views->state.reports.ReportVolTotal, 0);
}

// Both runs of the computer are stored for the same minute, and only run 1 may appear, with its
// own 100 and not the 40 of run 2. A network summary carries no end time, so the end column is
// missing from the captions as well as from the rows.
TEST_F(ViewerDayAlarm, AComputerThatCallsInShowsItsOwnRunWithoutEndTimes)
{
    selectNetworkPipe(1);
    const QDateTime morning(QDate(2024, 6, 10), QTime(10, 37));
    ASSERT_EQ(sendNetworkPacket(kSerial, networkSummary(1, morning, maskOf({30}), 250, 100, 2, 16)), 0);
    ASSERT_EQ(sendNetworkPacket(kSerial, networkSummary(2, morning, maskOf({31}), 50, 40, 1, 30)), 0);
    const QStringList lines = runDayAlarmes().split(QLatin1Char('\n'));
    EXPECT_EQ(lines[2], "Дата[50]\tНач.[-1]\tКол. повт.[-2]\tАварийные ситуации[-1]\tЗамор. знач.[-1]\t"
                        "Длит. АС[-1]\tОбъем(с.у.),м3[-2]");
    EXPECT_EQ(listRows(lines.join(QLatin1Char('\n'))),
              (QStringList{"10.06\t10:37:00\t2\tР > Pmax\t\t00:00:16\t100.0000", ""}));
    EXPECT_EQ(views->state.dailyAlarms.viewRan, DailyAlarmView::DayAlarm38);
}

// Two older layouts on the same pipe, one after the other. The list rounds 1.4 to 1 for firmware
// 30, so the exact volume is checked in the kept summary instead. ShowInM3 stays false for the
// second half too, since the viewer is not reset in between.
TEST_F(ViewerDayAlarm, OlderSummariesWithoutCubicMetres)
{
    views->state.settings.ShowInM3 = false;
    selectPipe(2, 300, 5);
    // The end hour byte 8A is 10 with its top bit set, and the list must still show 10:45. The
    // volume goes to byte 9 and the duration to byte 17, where 300 seconds become 00:05:00.
    QByteArray summary = QByteArray::fromHex("06 0A 18 09 1E 0F 8A 2D 05") + QByteArray(20, '\0');
    putFloat(summary, 9, 1400);
    putInt32(summary, 17, 300);
    ASSERT_EQ(sendPacket('L', 1, 2, summary), 0);
    EXPECT_EQ(listRows(runDayAlarmes()), QStringList{"10.06\t09:30\t10:45\t       1\t00:05:00\t00:00:00\t00:00:00"});
    ASSERT_EQ(views->state.dailyAlarms.summaries.size(), 1);
    EXPECT_DOUBLE_EQ(views->state.dailyAlarms.summaries.front().AlarmS, 1.4);
    EXPECT_EQ(views->state.dailyAlarms.AlarmTimeSums, (std::array<std::int32_t, 3>{300, 0, 0}));
    EXPECT_EQ(views->state.dailyAlarms.viewRan, DailyAlarmView::DayAlarm);

    selectPipe(3, 31, 0);
    // The day byte 2A is day 10 plus the flag 0x20; the volume follows the three date bytes
    // directly.
    QByteArray cs = QByteArray::fromHex("06 2A 18") + QByteArray(24, '\0');
    putFloat(cs, 3, 1500);
    ASSERT_EQ(sendPacket('L', 1, 2, cs), 0);
    EXPECT_EQ(listRows(runDayAlarmes()), QStringList{"10.06.2024\t   1.500\t00:00:00\t00:00:00\t00:00:00"});
    EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 1.5);
    EXPECT_EQ(views->state.dailyAlarms.viewRan, DailyAlarmView::DayAlarmCS);
}

// An empty table still yields the two dashed rows around a zero total, but nothing in DayAvar36.
// One stored day then adds a single row in front of the same three closing rows, which makes four.
TEST_F(ViewerDayAlarm, Firmware36WritesItsClosingRowsAndItsWorkTable)
{
    selectPipe(2, 360, 5);
    adapter::LiveTables(base(), kPassword).Creat(QStringLiteral("sutavar36"));
    const QStringList dashes(22 - 3, QStringLiteral("----------"));
    const QStringList closing{QStringLiteral("-----------\t") + dashes.join(QLatin1Char('\t')),
                              QStringLiteral("Всего \t      0\t (м3)"),
                              QStringLiteral("----------\t") + dashes.join(QLatin1Char('\t'))};
    EXPECT_EQ(listRows(runDayAlarmes()), closing);
    EXPECT_TRUE(sqliteRows(work(), "DayAvar36", "*").isEmpty());

    // The volume 00 00 7A 44 is the float 1000. The slot at byte 12 holds 5A, or 90 seconds, then
    // 08:30:15 and 09:00:00 as single bytes, and the count 02 01, which is 258 with the low byte
    // first.
    const QByteArray record = adapter::test::recordOf(80, {{0, "06 0A 18 09 00 00 7A 44 00 00 7A 43"},
                                                           {12, "5A 00 00 00 08 1E 0F 09 00 00 02 01"},
                                                           {72, "05 00 00 00 00 00 20 40"}});
    ASSERT_EQ(sendPacket('L', 1, 2, record), 0);
    const QStringList rows = listRows(runDayAlarmes());
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].startsWith("10.06.2024\t      1000\t00:01:30\t08:30:15\t09:00:00\t258\t00:00:00\t"));
    EXPECT_EQ(views->state.dailyAlarms.ViewCaptionText, views->window.result.Label1) << "the title of its report";
    EXPECT_EQ(rows[2], "Всего \t   1000\t (м3)");
    // By position, as the report form reads it: Dat, AlarmS, then AlarmTime1 onwards.
    const QStringList fields = sqliteRows(work(), "DayAvar36", "*").value(0).split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 44);
    EXPECT_EQ(fields[1], "2024-06-10 09:00:00.000");
    // The work table keeps thousands even while the list shows cubic metres: 1000 in the row is
    // 1.0 here.
    EXPECT_EQ(fields[2], "1.0");
    // The first slot is spread over eight fields: the seconds, the hour, minute and second of
    // start and end, and the count. The list shows the same 90 as 00:01:30.
    EXPECT_EQ(fields.mid(4, 8), (QStringList{"90", "8", "30", "15", "9", "0", "0", "258"}));
}

// The refresh goes first, while no question has been asked yet, so its zero cannot come from an
// earlier answer. The table is created beforehand to let the view itself run.
TEST_F(ViewerDayAlarm, ARefreshAsksNoRange)
{
    selectPipe(2, 380, 5);
    adapter::LiveTables(base(), kPassword).Creat(QStringLiteral("sutavar38"));
    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    views->checks.range = true;
    views->state.view.RefreshRunning = true;
    runDayAlarmes();
    EXPECT_EQ(views->dialogs.asked, 0);
    views->state.view.RefreshRunning = false;
    runDayAlarmes();
    runDayAlarmes();
    // Two ordinary runs in the same month lead to one question in total, not two.
    EXPECT_EQ(views->dialogs.asked, 1);
}

} // namespace
} // namespace qm::viewer::test
