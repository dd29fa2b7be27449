// The node information report over live tables that the adapter's decoders filled:
// one BotchSc line per ident row with the pipe's day read where and in the unit its
// decoder stored it, by its own contract hour and (for a computer that calls in) by
// its run; the four limit flags by the one rule of Granic pairs; the alarm and
// intervention marks; a Granic that another program holds left alone.
#include "common/granic.h"
#include "viewer/reports/nodereport.h"
#include "viewer/reports/tests/nodesupport.h"

namespace qm::viewer::test {
namespace {

// One line of Granic; N_QorNit is the full pipe key, computer * 10 + run.
struct PipeLimitsRow {
    int N_QorNit;
    granic::PipeLimits limits;
};

class ViewerNodeReport : public NodePipesTest {
  protected:
    // The report covers the day before calendarDate: a calendar on 2 June reads the day that began
    // on 1 June. The unit setting stays in the shared state until the next run.
    NodeReport run(QDate calendarDate, bool inM3)
    {
        calendar(calendarDate);
        views->state.settings.ShowInM3 = inM3;
        NodeReportServices reportServices = services();
        return N46Click(reportServices);
    }

    // Granic as the operator's limits grid leaves it; the limits grid, not a decoder,
    // writes it.
    void writeLimits(std::initializer_list<PipeLimitsRow> rows)
    {
        const tables::Database work = views->databases.work;
        WorkTables(work).Creat('b');
        tables::Table table = work.open(QString::fromLatin1(granic::kTable));
        for (const PipeLimitsRow &row : rows) {
            table.append();
            table.field(u"N_QorNit").setInt(row.N_QorNit);
            // Each name is the stem of two fields: Rasx becomes Rasx_Min and Rasx_Max.
            const std::pair<const char *, granic::Limits> pairs[] = {{"Rasx", row.limits.Rasx},
                                                                     {"Davl", row.limits.Davl},
                                                                     {"Temp", row.limits.Temp},
                                                                     {"Perep", row.limits.Perep},
                                                                     {"Plotn", row.limits.Plotn}};
            for (const auto &[quantity, limits] : pairs) {
                table.field(QLatin1String(quantity) + QStringLiteral("_Min")).setDouble(limits.min);
                table.field(QLatin1String(quantity) + QStringLiteral("_Max")).setDouble(limits.max);
            }
            table.post();
        }
    }

    // The line of a pipe key: "Name_Nit|Rasx|Davl|Temp|Perep|Rc|Dc|Tc|Pc|Av|Vm".
    QStringList linesOf(int qorNit)
    {
        // Several lines can share a key, since the runs of a computer that calls in are stored
        // under one serial number. The key itself is cut off the result.
        QStringList lines;
        for (const QString &row : workRows(QStringLiteral("BotchSc"),
                                           QStringLiteral("N_QorNit,Name_Nit,Rasx,Davl,Temp,Perep,Rc,Dc,Tc,Pc,Av,Vm")))
            if (row.section(u'|', 0, 0).toInt() == qorNit)
                lines.append(row.section(u'|', 1));
        return lines;
    }
    // Takes run 1 of the computer. Without a line the result is an empty string, so the comparison
    // fails instead of the test crashing. Counted from 0, the flags are parts 5 to 8.
    QString lineOf(int computer) { return linesOf(computer * 10 + 1).value(0); }
    // The four flags of a pipe's line: "Rc|Dc|Tc|Pc".
    QString flagsOf(int computer) { return lineOf(computer).section(u'|', 5, 8); }
};

// In the order Rasx, Davl, Temp, Perep and Plotn; the last pair is left empty and has no flag
// among the four.
const granic::PipeLimits kLimits{{100, 200}, {1, 2}, {10, 20}, {5, 6}, {}};

TEST_F(ViewerNodeReport, EachQuantityIsFlaggedOutsideItsPairAndNotOnItsBounds)
{
    writeLimits({{kSut38 * 10 + 1, kLimits}});
    const struct {
        float volume, pressure, temperature, dp;
        const char *flags;
    } cases[] = {
        {99.9f, 1, 10, 5, "1|0|0|0"},
        {100, 2, 20, 6, "0|0|0|0"},
        {200, 0.9f, 20.5f, 6.1f, "0|1|1|1"},
        {200.1f, 2.1f, 9.5f, 4.9f, "1|1|1|1"},
    };
    for (int day = 0; day < int(std::size(cases)); ++day) {
        const auto &c = cases[day];
        // Each case gets a day of its own: case 0 is stored on 1 June and reported from 2 June, so
        // earlier cases cannot disturb later ones. Values equal to a bound, such as 100 or 2, must
        // stay unflagged.
        storeDay(kSut38, "Sytki45", at(6, 1 + day, 9), c.volume,
                 {{"Davl", c.pressure}, {"Temp", c.temperature}, {"Perep", c.dp}});
        run(QDate(2025, 6, 2 + day), true);
        EXPECT_EQ(flagsOf(kSut38), QString::fromLatin1(c.flags)) << "volume " << c.volume;
    }
}

TEST_F(ViewerNodeReport, WithoutLimitsOrWithoutADayNothingIsFlaggedAndTheMeansAreThePipesOwn)
{
    // Pipe 2 has a Granic row of zeros, pipe 7 none; pipe 12 has limits but no day.
    writeLimits({{kFirmware30 * 10 + 1, {}}, {kSut38 * 10 + 1, kLimits}});
    // The means are given as Perep, Davl, Temp: 40, 3.5 and -12 appear in the line as 3.5, -12.0
    // and 40.0. None is flagged, although they lie outside the zero pairs, as a row of zeros sets
    // no limit.
    storeDays(kFirmware30, {{at(6, 1, 9), {}, 5000, 40, 3.5, -12}});
    storeDays(kFirmware36, {{at(6, 1, 9), {}, 7000, 50, 4.5, 30}});
    storeAlarm(kFirmware36, at(6, 1, 12), 3);
    storeIntervention(kFirmware36, at(6, 1, 13));

    const NodeReport report = run(QDate(2025, 6, 2), true);

    // "Name_Nit|Rasx|Davl|Temp|Perep|Rc|Dc|Tc|Pc|Av|Vm"; these ident rows have no name.
    EXPECT_EQ(lineOf(kFirmware30), QStringLiteral("|5000.0|3.5|-12.0|40.0|0|0|0|0| | "));
    // The alarm at 12:00 and the intervention at 13:00 fall within the reported day and give the
    // marks A and B.
    EXPECT_EQ(lineOf(kFirmware36), QStringLiteral("|7000.0|4.5|30.0|50.0|0|0|0|0|A|B"));
    EXPECT_EQ(lineOf(kSut38), QStringLiteral("|||||0|0|0|0| | ")) << "no device told a value: none is written";
    // 5000 + 7000; pipe 121 has no day and adds nothing.
    EXPECT_EQ(report.total, QStringLiteral("12000.000"));
    EXPECT_TRUE(report.leftOut.split(QStringLiteral(", ")).contains(QStringLiteral("121")))
        << "the total names the pipe it left out: " << report.leftOut.toStdString();
    // Whole entries are compared because 121 contains 21: a plain text search would find pipe 21
    // in the list by mistake.
    EXPECT_FALSE(report.leftOut.split(QStringLiteral(", ")).contains(QStringLiteral("21")));
    const QString identRows = tables::test::sqliteCli(databases().varpel.filePath(QStringLiteral("ident")),
                                                      QStringLiteral("SELECT count(*) FROM ident"));
    EXPECT_EQ(workRows(QStringLiteral("BotchSc"), QStringLiteral("count(*)")), QStringList{identRows})
        << "a line per ident row";
}

TEST_F(ViewerNodeReport, EveryPipeIsReadInTheTableAndUnitItsDecoderStoredItIn)
{
    // The two decoders store different units: 12500 becomes 12.5 in sutki, while 7500 stays as it
    // is in sut38. The report must bring both to one unit before adding them.
    storeDay(kFirmware36, "SytkiCorr", at(6, 1, 9), 12500); // sutki, in thousands
    storeDay(kSut38, "Sytki45", at(6, 1, 9), 7500);         // sut38, in m3
    ASSERT_EQ(storedRows(QStringLiteral("sutki"), kFirmware36), QStringList{QStringLiteral("12.5")});
    ASSERT_EQ(storedRows(QStringLiteral("sut38"), kSut38), QStringList{QStringLiteral("7500.0")});

    NodeReport report = run(QDate(2025, 6, 2), false);
    EXPECT_EQ(lineOf(kFirmware36).section(u'|', 1, 1), QStringLiteral("12.5"));
    EXPECT_EQ(lineOf(kSut38).section(u'|', 1, 1), QStringLiteral("7.5"));
    // 12.5 + 7.5, padded on the left to eight characters; the total in m3 below is longer and has
    // no padding.
    EXPECT_EQ(report.total, QStringLiteral("  20.000"));

    report = run(QDate(2025, 6, 2), true);
    EXPECT_EQ(report.total, QStringLiteral("20000.000"));
}

TEST_F(ViewerNodeReport, ABoard27PipeOfFirmware45IsReadFromSutkiInCubicMetres)
{
    storeDay(kBoard27Fw45, "SytkiF7", at(6, 1, 9), 3000);
    // The same table holds thousands for the firmware 36 pipe above, so the table name alone does
    // not tell the unit.
    ASSERT_EQ(storedRows(QStringLiteral("sutki"), kBoard27Fw45), QStringList{QStringLiteral("3000.0")});

    for (const auto &[inM3, shown] : {std::pair{false, "3.0"}, std::pair{true, "3000.0"}}) {
        run(QDate(2025, 6, 2), inM3);
        EXPECT_EQ(lineOf(kBoard27Fw45).section(u'|', 1, 1), QLatin1String(shown));
    }
}

TEST_F(ViewerNodeReport, TheReportOnTheFirstOfMarchNamesTheLastDayOfFebruary)
{
    const NodeReport report = run(QDate(2025, 3, 1), true);
    // 2025 is not a leap year. MonthNames counts from 0, so index 1 is February.
    EXPECT_EQ(report.day, QDate(2025, 2, 28));
    EXPECT_EQ(report.title, QStringLiteral("ИНФОРМАЦИЯ ПО УЗЛУ за 28 ") + views->state.texts.MonthNames[1] +
                                QStringLiteral(" 2025 года"));
    EXPECT_EQ(nodeReportTitle(QDate(2025, 2, 3), InitLanguageTexts(UiLanguage::English), UiLanguage::English),
              QStringLiteral("INFORMATION OF NODE for 03 ") + InitLanguageTexts(UiLanguage::English).MonthNames[1] +
                  QStringLiteral(" 2025 year"));
}

TEST_F(ViewerNodeReport, EachPipeHasItsOwnGasDayByItsOwnContractHour)
{
    // The selected pipe's day starts at 10:00; pipe 7's at 09:00.
    views->state.context.ContractHour = QTime(10, 0);
    views->state.view.DayStartTime = QTime(10, 0);
    views->state.view.DayEndTime = QTime(10, 0);
    // If the selected pipe's 10:00 were used here, the window from 1 June 10:00 to 2 June 10:00
    // would pick the record of 2 June 9:00 and show 2000.
    storeDay(kFirmware36, "SytkiCorr", at(6, 1, 9), 1000);
    storeDay(kFirmware36, "SytkiCorr", at(6, 2, 9), 2000);
    storeDay(kTenOClock, "SytkiCorr", at(6, 1, 10), 3000);
    storeDay(kTenOClock, "SytkiCorr", at(6, 2, 10), 4000);

    run(QDate(2025, 6, 2), true);

    EXPECT_EQ(lineOf(kFirmware36).section(u'|', 1, 1), QStringLiteral("1000.0"));
    EXPECT_EQ(lineOf(kTenOClock).section(u'|', 1, 1), QStringLiteral("3000.0"));
}

TEST_F(ViewerNodeReport, ARunOfAComputerThatCallsInHasItsOwnLine)
{
    storeNetworkDay(1, at(6, 1, 9), 1000);
    storeNetworkDay(2, at(6, 1, 9), 2500);

    run(QDate(2025, 6, 2), true);

    // Both runs' lines carry the serial number; each has its own run's volume.
    QStringList volumes;
    for (const QString &line : linesOf(kSerial))
        volumes.append(line.section(u'|', 1, 1));
    // Sorted because the order of the two lines is not what is being tested.
    volumes.sort();
    EXPECT_EQ(volumes, (QStringList{QStringLiteral("1000.0"), QStringLiteral("2500.0")}));
}

TEST_F(ViewerNodeReport, AGranicThatAnotherProgramHoldsIsNeverDeletedOrEmptied)
{
    writeLimits({{kSut38 * 10 + 1, kLimits}});
    // Only the volume lies outside its pair, 99.9 against a minimum of 100, so the first flag
    // alone shows whether the limits were read.
    storeDay(kSut38, "Sytki45", at(6, 1, 9), 99.9f, {{"Davl", 1.5}, {"Temp", 15}, {"Perep", 5.5}});
    const QString granicFile = views->databases.work.filePath(QString::fromLatin1(granic::kTable));
    // A writer still lets the committed limits be read; a holder that lets nobody
    // read leaves the report without limits.
    const struct {
        WriterElsewhere::Lock lock;
        const char *flags;
    } cases[] = {{WriterElsewhere::Lock::Write, "1|0|0|0"}, {WriterElsewhere::Lock::Exclusive, "0|0|0|0"}};
    for (const auto &c : cases) {
        viewerIdle(views->databases);
        {
            // The inner block ends the holder before the checks, which read the same file through
            // sqliteCli.
            WriterElsewhere holder(granicFile, c.lock);
            run(QDate(2025, 6, 2), true);
        }
        EXPECT_EQ(flagsOf(kSut38), QLatin1String(c.flags));
        // 99.9 was stored from a float, and its nearest float value shows when printed as a
        // double.
        EXPECT_EQ(lineOf(kSut38).section(u'|', 1, 1), QStringLiteral("99.9000015258789"));
        // A held file is not treated as damage: no message appears, and the row checked next is
        // still there.
        EXPECT_TRUE(views->feedback.messages.isEmpty());
        EXPECT_EQ(
            tables::test::sqliteCli(granicFile, QStringLiteral("SELECT N_QorNit, Rasx_Min, Rasx_Max FROM Granic")),
            QStringLiteral("121|100.0|200.0"));
    }
}

TEST_F(ViewerNodeReport, ADamagedGranicIsMovedAsideAndTheReportRunsWithoutLimits)
{
    storeDay(kSut38, "Sytki45", at(6, 1, 9), 99.9f);
    {
        // Damage no program of the complex writes.
        QFile damaged(views->databases.work.filePath(QString::fromLatin1(granic::kTable)));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // 4096 letters do not start with an SQLite header, so the file cannot be opened as a
        // database. The block closes it before the report runs.
        damaged.write(QByteArray(4096, 'x'));
    }
    run(QDate(2025, 6, 2), true);
    // The volume 99.9 would be flagged under kLimits; with no limits to read, nothing is.
    EXPECT_EQ(flagsOf(kSut38), QStringLiteral("0|0|0|0"));
    ASSERT_EQ(views->feedback.messages.size(), 1);
    EXPECT_TRUE(QFile::exists(views->databases.work.folder() + QStringLiteral("/Granic.bad")));
    // The damaged file is kept under the new name and a fresh Granic stands in its place.
    EXPECT_TRUE(views->databases.work.exists(QString::fromLatin1(granic::kTable)));
}

} // namespace
} // namespace qm::viewer::test
