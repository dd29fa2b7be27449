// The period totals of a pipe: the rows of each device generation with captions
// and values written by hand, for pipes identified from ident rows that the
// adapter's decoders stored and period sums set as the views leave them; the work
// tables read back with the sqlite3 command-line reader.
#include "platform/format/regional.h"
#include "platform/tables/tests/testutil.h"
#include "viewer/core/nitident.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/periodtotals.h"
#include "viewer/reports/tests/identsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

namespace qm::viewer::test {
namespace {

using tables::test::sqliteCli;

// Pipe 51 made a gas meter run whose counter shows one decimal; pipe 52 is an
// orifice run.
constexpr int kMeterRun = 51;
constexpr int kOrifice = 52;
// Each use of kMeterRun in these tests lays these edits over the stored ident row, together with
// the firmware number in TypDan.
const QVariantMap kGasCounter{{"Schet", 1}, {"Kondens", 0}, {"VvodPlot", 0}, {"KalibSch", 1.0}};

// Takes the first map by value, so a shared constant such as kGasCounter stays as it is. On a key
// present in both maps the value from `more` wins, because insert replaces.
QVariantMap merged(QVariantMap edits, const QVariantMap &more)
{
    for (auto field = more.begin(); field != more.end(); ++field)
        edits.insert(field.key(), field.value());
    return edits;
}

// One pipe as a test wants it identified: which ident row to take, what to change in it and the
// viewer's settings.
struct Pipe {
    // Computer number times ten plus the pipe: 51 and 52 belong to [qor5] of the ombrel file, 11
    // to [qor1].
    int key;
    // Fields of the ident row to overwrite before identification; when empty, the row stays as the
    // decoder stored it.
    QVariantMap edits;
    UiLanguage language = UiLanguage::Russian;
    // False prints volumes in thousands of m3 with four decimals, true in m3 with one.
    bool showInM3 = false;
    // Picks the words for day or month in the captions, unless the call asks for a range of days,
    // which reads as a period.
    bool dayMode = true;
};

// Two databases are in play: the ident rows lie in base(), where identification reads them, and
// the report's tables go to the separate folder `work`, where stored() reads them back.
class PeriodTotals : public ReportTablesTest {
  protected:
    void SetUp() override
    {
        ReportTablesTest::SetUp();
        format::setDecimalSeparator(QLatin1Char('.'));
        // Gives computer 1 and computer 5 different device types, so that pipe 11 can serve as the
        // case without totals beside the pipes of computer 5.
        writeOmbrel("[qor1]\ntype=tarvenix\n[qor5]\ntype=mirelda\nnVersPO=25\nnPlat=7\n");
    }
    void TearDown() override
    {
        // Some tests switch to a comma, so the separator is cleared here whatever the body left.
        format::setDecimalSeparator({});
        ReportTablesTest::TearDown();
    }

    // The pipe's context as the identification makes it from its stored ident row
    // with the edits.
    ViewerState identified(const Pipe &pipe) const
    {
        // One test identifies several pipes in turn. Dropping the table first keeps the edits of
        // one case, such as TypDan 360, out of the next.
        if (base().exists(QStringLiteral("ident")))
            base().remove(QStringLiteral("ident"));
        storeTarvenixIdent();
        storeMireldaIdent();
        // The edits have to be in the row before identify() reads it, since the device generation
        // and the kind of run are derived from there.
        if (!pipe.edits.isEmpty())
            editRow(QStringLiteral("ident"), pipe.key, pipe.edits);
        ViewerState state = stateOf(pipe.key, pipe.language);
        state.settings.ShowInM3 = pipe.showInM3;
        state.view.DayMode = pipe.dayMode;
        // Not an ASSERT: GoogleTest allows fatal checks only in functions returning void, and this
        // one returns the state.
        EXPECT_TRUE(NitIdent(base()).identify(state));
        return state;
    }

    QString tableFile(const QString &name) const { return QDir(work.path()).filePath(name + QStringLiteral(".DB")); }
    // The rows as sqlite3 prints them, one line each, fields between "|"; the blanks
    // before the first field and after the last are trimmed.
    QString stored(const QString &table, const QString &fields) const
    {
        // Rowid order is the order in which the report wrote its rows, so a comparison of the text
        // checks their sequence as well.
        return sqliteCli(tableFile(table), QStringLiteral("select %1 from %2 order by rowid").arg(fields, table));
    }

    // Must stay above `tables`: members are destroyed in reverse order, so the folder outlives the
    // database opened in it.
    QTemporaryDir work;
    WorkTables tables{tables::Database(work.path())};
};

// The inputs of NakRepRows and the rows it must return; an empty list of rows means that the pipe
// has no such totals.
struct RowsCase {
    const char *name;
    Pipe pipe;
    PeriodSums sums;
    QList<TotalsRow> rows;
    // Goes into ReportVolTotal. The generation A cases need it, because their total is this volume
    // plus the alarm volume: 10 + 2.5 gives 12.5000, and 100 + 3.5 gives 103.5.
    double listedTotal = 0;
    // True makes the captions speak of a period, whatever dayMode says.
    bool rangeMode = false;
};

// Short names for the mark in the third field of an expected row: it tells which node sum,
// NodeVolFullSum or NodeVolBasicSum, the printed value is added to. A row without it is compared
// with the default mark of TotalsRow.
constexpr auto Full = NodeSum::Full;
constexpr auto Basic = NodeSum::Basic;

TEST_F(PeriodTotals, RowsOfEachGenerationAndLanguage)
{
    // What the sums mean depends on the firmware. In version 40 the period totals leave out the
    // alarm volume, so the full volume is 20 + 2 = 22; in version 45 they include it, so the
    // accident-free volume is 20 - 2 = 18. Generation C prints total and alarm volume side by side
    // without adding them. The whole-number alarm volumes of generation A round a half to the even
    // neighbour: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. Durations do not wrap at a day: 86401
    // seconds read 24:00:01.
    const RowsCase cases[] = {
        {"generation A, meter run, version 36",
         {kMeterRun, merged(kGasCounter, {{"TypDan", 360}})},
         {.AlarmVolStdSum = 2.5,
          .AlarmVolWorkSum = 1.23456,
          .AlarmTimeSums = {0, 3725, 60, 7200, 5, 86401},
          .EndCounterReading = 12345.67},
         {
             {"Объем за сутки при аварийных ситуациях при с.у., тыс.м3 :", "2"},
             {"Объем за сутки при аварийных ситуациях при р.у., тыс.м3 :", "    1.2346"},
             {"Суммарный объем газа за сутки при с.у. , тыс.м3 :", "   12.5000", Full},
             {"Длительность измерительных аварийных ситуаций за сутки, ч:мин:с :", "01:02:05"},
             {"Длительность методических аварийных ситуаций за сутки, ч:мин:с :", "00:01:00"},
             {"Длительность отключения питания за сутки, ч:мин:с :", "02:00:00"},
             {"Длительность постановки на несанкц. константы за сутки, ч:мин:с :", "00:00:05"},
             {"Длит. работы в сост., когда расход был ниже миним. за сутки, ч:мин:с :", "24:00:01"},
             {"Показания счетчика газа на конец отчетного периода (р.у.), м3:", "12345.7"},
         },
         10},
        {"generation A, meter run, version 30 on unauthorised constants",
         {kMeterRun, merged(kGasCounter, {{"TypDan", 300}, {"B163", 0x80}}), UiLanguage::English, true, false},
         {.AlarmVolStdSum = 3.5, .AlarmVolWorkSum = 1234.56, .AlarmTimeSums = {90, 1, 0, 7, 7, 7}},
         {
             {"Volume for month in alarm situations at s.c., m3 :", "4"},
             {"Volume for month in alarm situations at w.c., m3 :", "    1234.6"},
             {"Total volume of gaz for month at s.c., m3 :", "     103.5", Full},
             {"Duration of measurement alarm situations for month, h:min:s :", "00:00:01"},
             {"Duration of procedural alarm situations for month, h:min:s :", "00:00:00"},
             {"Unauthor.const. presence duration for month, hh:mm:ss :", "00:01:30"},
             {"Total volume from begining of observation at w.c. , m3 on 01.06.2025 10:00:00", "  5678.9"},
             {"Volume from begining of supervision at s.c. , m3     on 01.06.2025 10:00:00", "  4321.0"},
         },
         100},
        {"generation A, orifice, version 35",
         {kOrifice, {{"TypDan", 350}}, UiLanguage::Ukrainian},
         {.AlarmVolStdSum = 0.5, .AlarmTimeSums = {10, 20, 30, 7, 7, 7}},
         {
             {"Об'єм за добу при аварійних сітуаціях при с.у., тис.м3 :", "0"},
             {"Сумарний об'єм газу за добу при с.у. , тис.м3 :", "    1.2346", Full},
             {"Тривалість вимірювальних аварійних сітуацій за добу, год:хв:с :", "00:00:20"},
             {"Тривалість методичних аварійних сітуацій за добу, год:хв:с :", "00:00:30"},
             {"Загальна тривалість аварійних сітуацій за добу, гг:хх:сс :", "00:00:10"},
             {"Об'ем з початку спостережень при с.у. , тис.м3     на 01.06.2025 10:00:00", "  4321.0"},
         },
         0.73456},
        {"generation B, meter run, version 40, range of days",
         {kMeterRun, merged(kGasCounter, {{"TypDan", 400}})},
         {.PeriodVolStdTotal = 10,
          .PeriodVolWorkTotal = 20,
          .AlarmVolStdSum = 1,
          .AlarmVolWorkSum = 2,
          .AlarmDurationSum = 3600,
          .AlarmDuration1Sum = 90.5,
          .EndCounterReading = 12345.67},
         {
             {"Безаварийный объем за период при р.у., тыс.м3 :", "   20.0000"},
             {"Аварийный объем за период при р.у., тыс.м3 :", "    2.0000"},
             {"Полный объем за период при р.у., тыс.м3 :", "   22.0000"},
             {"Безаварийный объем за период при с.у., тыс.м3 :", "   10.0000", Basic},
             {"Аварийный объем за период при с.у., тыс.м3 :", "    1.0000"},
             {"Полный объем за период при с.у., тыс.м3 :", "   11.0000", Full},
             {"Длительность авар. сит., когда Qстоп < Qv < Qmin  за период, ч:мин:с :", "00:01:30.5"},
             {"Показания счетчика газа на конец отчетного периода (р.у.), м3:", "12345.7"},
             {"Суммарная длительность аварийных ситуаций за период, ч:мин:с :", "01:00:00"},
         },
         0,
         true},
        {"generation B, meter run, version 45",
         {kMeterRun, merged(kGasCounter, {{"TypDan", 450}}), UiLanguage::Ukrainian, false, false},
         {.PeriodVolStdTotal = 10,
          .PeriodVolWorkTotal = 20,
          .AlarmVolStdSum = 1,
          .AlarmVolWorkSum = 2,
          .AlarmDurationSum = 7200,
          .AlarmDuration1Sum = 0.49,
          .EndCounterReading = 0.04},
         {
             {"Безаварійний об'єм за мiсяць при р.у., тис.м3 :", "   18.0000"},
             {"Аварійний об'єм за мiсяць при р.у., тис.м3 :", "    2.0000"},
             {"Повний об'єм за мiсяць при р.у., тис.м3 :", "   20.0000"},
             {"Безаварійний об'єм за мiсяць при с.у., тис.м3 :", "    9.0000", Basic},
             {"Аварійний об'єм за мiсяць при с.у., тис.м3 :", "    1.0000"},
             {"Повний об'єм за мiсяць при с.у., тис.м3 :", "   10.0000", Full},
             {"Тривалість авар. сіт., коли Qстоп < Qv < Qmin за мiсяць, год:хв:с :", "00:00:00.5"},
             {"Показання лічильника газу на кінець звітнього періода (р.у.), м3:", "0.0"},
             {"Сумарна тривалість аварійних сітуацій за мiсяць, год:хв:с :", "02:00:00"},
         }},
        {"generation B, orifice, version 45",
         {kOrifice, {{"TypDan", 450}}, UiLanguage::English, true},
         {.PeriodVolStdTotal = 1300.06, .AlarmVolStdSum = 65.5, .AlarmDurationSum = 59.49, .AlarmDuration1Sum = 1.2},
         {
             {"Accident-free volume for day at s.c., m3 :", "    1234.6", Basic},
             {"Volume at alarm situationsfor day at s.c., m3 :", "      65.5"},
             {"Total volumefor day at s.c., m3 :", "    1300.1", Full},
             {"Duration of alarm situations, if dPcut<dP<dPmin or P or dP < LLM for day, h:min:s :", "00:00:01"},
             {"Total duration of alarm situations for day, h:min:s :", "00:00:59.5"},
         }},
        {"generation C, orifice, version 37 on board 21",
         {kOrifice, {{"TypDan", 370}, {"NPlat", 21}}, UiLanguage::Ukrainian, true},
         {.PeriodVolStdTotal = 500.04, .AlarmVolStdSum = 12.26, .AlarmDurationSum = 3661.5, .AlarmDuration1Sum = 61},
         {
             {"Об'єм за добу при с.у., м3 :", "     500.0", Full},
             {"Аварійний об'єм за добу при с.у., м3 :", "      12.3"},
             {"Тривал. авар. сіт., коли dPотс<dP<dPmin или Р<Pmin или T>Tmax  за добу, год:хв:с :", "00:01:01"},
             {"Загальна тривалість аварійних сітуацій за добу, год:хв:с :", "01:01:01.5"},
         }},
        {"generation C, meter run, version 37 on board 26",
         {kMeterRun, merged(kGasCounter, {{"TypDan", 370}, {"NPlat", 26}}), UiLanguage::English, false, false},
         {.PeriodVolStdTotal = 4,
          .PeriodVolWorkTotal = 5,
          .AlarmVolStdSum = 0.25,
          .AlarmVolWorkSum = 0.5,
          .AlarmDurationSum = 45,
          .AlarmDuration1Sum = 30,
          .EndCounterReading = 987.65},
         {
             {"Volumefor month at w.c., *1e3 m3 :", "    5.0000"},
             {"Volume at alarm situationsfor month at w.c., *1e3 m3 :", "    0.5000"},
             {"Volumefor month at s.c., *1e3 m3 :", "    4.0000", Basic},
             {"Volume at alarm situations for month at s.c., *1e3 m3 :", "    0.2500"},
             {"AS duration Р<Pmin или T>Tmaxfor month, h:min:s :", "00:00:30"},
             {"The indication of the counter to the end of period (w.c.), m3:", "987.7"},
             {"Total duration of alarm situationsfor month, h:min:s :", "00:00:45"},
         }},
        {"Tarvenix pipe", {11, {}}, {.AlarmVolStdSum = 1}, {}},
        {"Cosvari pipe", {kOrifice, {{"TypeTV", 3}, {"TypDan", 35}}}, {.AlarmVolStdSum = 1}, {}},
    };
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(c.name);
        ViewerState state = identified(c.pipe);
        // The sums and texts that the views would have left are put in by hand once the pipe is
        // identified, so the rows depend on them and on the ident row alone.
        state.periodSums = c.sums;
        state.reports.ReportVolTotal = c.listedTotal;
        // Each case gets these three texts, though just the rows of versions 30 and 35 show them;
        // in the others they must not turn up.
        state.reports.header.SinceStartVolWorkText = QStringLiteral("  5678.9");
        state.reports.header.SinceStartVolStdText = QStringLiteral("  4321.0");
        state.reports.header.SinceStartDateText = QStringLiteral("01.06.2025 10:00:00");
        const QList<TotalsRow> rows = NakRepRows(state, c.rangeMode);
        // The index below needs equal lengths. A mismatch ends the whole test, so the cases after
        // it do not run.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Field1, c.rows[i].Field1) << i;
            EXPECT_EQ(rows[i].Value1, c.rows[i].Value1) << rows[i].Field1.toStdString();
            // A wrong mark would leave the printed row correct and still spoil the totals of the
            // node, so it is checked apart from the text.
            EXPECT_EQ(rows[i].node, c.rows[i].node) << rows[i].Field1.toStdString();
        }
    }
}

TEST_F(PeriodTotals, VolumesInTheRegionalFormat)
{
    struct Case {
        QChar separator;
        double volume;
        bool inM3;
        QString text;
    };
    // The text is padded to ten characters in both units. The same volumes appear with a point and
    // with a comma, so nothing but the separator may differ.
    const Case cases[] = {
        {u'.', 1234.56, true, "    1234.6"},
        {u'.', 1.23456, false, "    1.2346"},
        {u',', 1234.56, true, "    1234,6"},
        {u',', 1.23456, false, "    1,2346"},
    };
    for (const Case &c : cases) {
        // Set anew for each case, replacing the point from SetUp; TearDown clears the last one.
        format::setDecimalSeparator(c.separator);
        EXPECT_EQ(TotalsVolumeText(c.volume, c.inM3), c.text);
    }
}

// A missing TabNak is made and filled in one call; a caption beyond the 80
// characters of Field1 keeps its first 80.
TEST_F(PeriodTotals, MissingTableIsMadeAndFilledInOneCall)
{
    ViewerState state = identified({kOrifice, {{"TypDan", 450}}, UiLanguage::English, true});
    state.periodSums = {.PeriodVolStdTotal = 10, .AlarmVolStdSum = 1, .AlarmDurationSum = 30, .AlarmDuration1Sum = 20};
    // Makes sure that neither the fixture nor the identification has already made the table,
    // without which the test would prove nothing about its making.
    ASSERT_FALSE(QFile::exists(tableFile(QStringLiteral("TabNak"))));
    // The last argument asks for a range of days, which overrides the pipe's day mode: the
    // captions say "for period".
    NakRep(state, tables, true);
    // Version 45 again takes the alarm volume out of the total: 10 - 1 = 9.0.
    EXPECT_EQ(stored(QStringLiteral("TabNak"), QStringLiteral("Field1, Value1")),
              "Accident-free volume for period at s.c., m3 :|       9.0\n"
              "Volume at alarm situationsfor period at s.c., m3 :|       1.0\n"
              "Total volumefor period at s.c., m3 :|      10.0\n"
              "Duration of alarm situations, if dPcut<dP<dPmin or P or dP < LLM for period, h:m|00:00:20\n"
              "Total duration of alarm situations for period, h:min:s :|00:00:30");
    // NakRep also leaves the period words in the state, beside the rows it writes.
    EXPECT_EQ(state.reports.TotalsPeriodWord, QStringLiteral("for period"));
}

// A sum that a broken record made no number, or beyond any count, prints as
// missing, not as nothing counted.
TEST_F(PeriodTotals, ImplausibleSumsPrintAsMissing)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The value 1e30 is finite, so a test for NaN and infinity alone would let it through; it has
    // to fail on its size.
    for (const double implausible : {std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity, 1e30}) {
        SCOPED_TRACE(implausible);
        ViewerState state = identified({kMeterRun, merged(kGasCounter, {{"TypDan", 360}})});
        state.periodSums = {.AlarmVolStdSum = implausible};
        // The first row for version 36 is the alarm volume printed as a whole number, the format
        // with no decimals.
        const QList<TotalsRow> volumes = NakRepRows(state, false);
        ASSERT_FALSE(volumes.isEmpty());
        EXPECT_EQ(volumes[0].Value1, "-") << volumes[0].Field1.toStdString();

        // Now the durations, which take another path to text than the volumes. An orifice run of
        // version 45 ends with the total duration.
        state = identified({kOrifice, {{"TypDan", 450}}, UiLanguage::English, true});
        state.periodSums = {.AlarmDurationSum = implausible, .AlarmDuration1Sum = implausible};
        const QList<TotalsRow> durations = NakRepRows(state, true);
        ASSERT_FALSE(durations.isEmpty());
        // Confirms that the last row is the one fed by AlarmDurationSum before its value is
        // judged.
        EXPECT_EQ(durations.last().Field1, "Total duration of alarm situations for period, h:min:s :");
        EXPECT_EQ(durations.last().Value1, "-");
    }
}

// The node sums add the values as printed, read back with the comma that wrote them.
TEST_F(PeriodTotals, NodeSumsAddThePrintedValuesOfEachPipe)
{
    format::setDecimalSeparator(u',');
    ViewerState state = identified({kOrifice, {{"TypDan", 400}}});
    // NakRep adds to these sums and does not reset them, so they start from zero here and then
    // collect both pipes.
    state.reports.NodeVolFullSum = state.reports.NodeVolBasicSum = 0;
    // Chosen so that rounding shows: 1.23456 prints as 1,2346 and the later 2.00003 as 2,0000.
    state.periodSums = {.PeriodVolStdTotal = 1.23456, .AlarmVolStdSum = 0.00001};
    NakRep(state, tables, false);
    state.periodSums = {.PeriodVolStdTotal = 2.00003, .AlarmVolStdSum = 0.00001};
    NakRep(state, tables, false);
    // The brackets protect the leading blanks that stored() would otherwise trim. The table holds
    // just the second pipe's rows, while the sums below cover both.
    EXPECT_EQ(stored(QStringLiteral("TabNak"), QStringLiteral("'[' || Value1 || ']'")).split(u'\n').mid(0, 3),
              QStringList({"[    2,0000]", "[    0,0000]", "[    2,0000]"}));
    // Adding the unrounded volumes would give 3.23459 instead of 3.2346, far outside the tolerance
    // of 1e-9.
    EXPECT_NEAR(state.reports.NodeVolBasicSum, 1.2346 + 2.0000, 1e-9);
    EXPECT_NEAR(state.reports.NodeVolFullSum, 1.2346 + 2.0000, 1e-9);
}

TEST_F(PeriodTotals, DirectAndReverseVolumes)
{
    ViewerState state = identified({kMeterRun, merged(kGasCounter, {{"TypDan", 450}})});
    // In this variant the period totals serve as direct volumes and the alarm sums as reverse
    // ones, and the third row of each group is the difference: 120 - 20 = 100 and 110 - 15 = 95.
    state.periodSums = {.PeriodVolStdTotal = 110,
                        .PeriodVolWorkTotal = 120,
                        .AlarmVolStdSum = 15,
                        .AlarmVolWorkSum = 20,
                        .EndCounterReading = 4321.06};
    state.reports.NodeVolFullSum = state.reports.NodeVolBasicSum = 0;
    NakRepOstrev(state, tables, false);
    EXPECT_EQ(stored(QStringLiteral("TabNak"), QStringLiteral("Field1, Value1")),
              "Прямой объем за сутки при р.у., тыс.м3 :|  120.0000\n"
              "Обратный объем за сутки при р.у., тыс.м3 :|   20.0000\n"
              "Суммарный объем за сутки при р.у., тыс.м3 :|  100.0000\n"
              "Прямой объем за сутки при с.у., тыс.м3 :|  110.0000\n"
              "Обратный объем за сутки при с.у., тыс.м3 :|   15.0000\n"
              "Суммарный объем за сутки при с.у., тыс.м3 :|   95.0000\n"
              "Показания счетчика газа на конец отчетного периода (р.у.), м3:|4321.1");
    // The full sum of the node takes the difference and the basic sum takes the direct volume, so
    // the two part ways here.
    EXPECT_DOUBLE_EQ(state.reports.NodeVolFullSum, 95);
    EXPECT_DOUBLE_EQ(state.reports.NodeVolBasicSum, 110);

    const Pipe ukrainian{kMeterRun, merged(kGasCounter, {{"TypDan", 450}}), UiLanguage::Ukrainian, true};
    // The rows are built without writing a table, which is enough for checking the Ukrainian
    // captions and the unit word.
    const QList<TotalsRow> rows = NakRepOstrevRows(identified(ukrainian), false);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[1].Field1, QStringLiteral("Зворотнiй об'єм за добу при р.у., м3 :"));
    EXPECT_EQ(rows[5].Field1, QStringLiteral("Пiдсумковий об'єм за добу при с.у., м3 :"));
}

// A counter reading alone: nothing of the rows of the pipe before survives.
TEST_F(PeriodTotals, CounterReadingAloneAfterTheFullTotals)
{
    ViewerState state = identified({kMeterRun, merged(kGasCounter, {{"TypDan", 400}})});
    state.periodSums.EndCounterReading = 250.25;
    // Fills the table with the nine rows of a meter run first, so that SOURep has something to
    // replace.
    NakRep(state, tables, false);
    // Overrides the one decimal that came with the ident row: with three, 250.25 prints as
    // 250.250.
    state.context.MeterDigitsText = QStringLiteral("3");
    SOURep(state, tables);
    EXPECT_EQ(stored(QStringLiteral("TabNak"), QStringLiteral("Field1, Value1")),
              "Показания счетчика газа на конец отчетного периода (р.у.), м3:|250.250");
}

// An orifice or pitot-tube run has neither direct and reverse volumes nor a counter.
TEST_F(PeriodTotals, OrificeRunGetsAnEmptyTableFromBothVariants)
{
    ViewerState state = identified({kOrifice, {{"TypDan", 450}}});
    state.periodSums = {.PeriodVolStdTotal = 110, .EndCounterReading = 1};
    // Rows are written before each variant, so a count of zero shows that the variant emptied the
    // table and not that it was empty anyway.
    NakRep(state, tables, false);
    NakRepOstrev(state, tables, false);
    EXPECT_EQ(stored(QStringLiteral("TabNak"), QStringLiteral("count(*)")), "0");
    // Filled again, because the call before has just cleared it.
    NakRep(state, tables, false);
    SOURep(state, tables);
    EXPECT_EQ(stored(QStringLiteral("TabNak"), QStringLiteral("count(*)")), "0");
}

TEST_F(PeriodTotals, CosvariAlarmKindsAndNormalModeVolume)
{
    ViewerState state = identified({kOrifice, {{"TypeTV", 3}, {"TypDan", 35}}});
    // The remaining checks make sense for this device family alone, so a wrong identification
    // stops the test.
    ASSERT_EQ(state.context.DeviceFamily, FamilyCode::Cosvari);
    // The report takes its durations from the last three entries. The nines in front are markers:
    // if one were used, 00:00:09 would appear.
    state.periodSums = {.AlarmVolStdSum = 1.23456, .AlarmVolWorkSum = 2.5, .AlarmTimeSums = {9, 9, 9, 3600, 10, 20}};
    state.reports.ReportVolTotal = 5;
    NakRepCV(state, tables);
    // For this orifice run the volume at working conditions stays a dash, although 2.5 was
    // supplied.
    EXPECT_EQ(stored(QStringLiteral("TabNakCV"), QStringLiteral("NameAvar, Vsu, Vru, Dlit")),
              "Все аварии|    1.2346|-|01:00:00\n"
              "Отсутствие питания|-|-|00:00:10\n"
              "Переход на Qmin|-|-|00:00:20\n"
              "Добавленный объем|-|-|-");
    // The volume of the normal mode is the listed total less the alarm volume, kept unrounded in
    // the state.
    EXPECT_DOUBLE_EQ(state.reports.NormalModeVolume, 5 - 1.23456);

    // Turns the identified pipe into a counter run directly in its context; now the 2.5 at working
    // conditions is printed, and 1.23456 shortens to 1.2 in m3.
    state.context.DpFlowmeter = false;
    state.settings.ShowInM3 = true;
    state.Language = UiLanguage::English;
    const QList<TotalsCVRow> counter = NakRepCVRows(state);
    EXPECT_EQ(counter.front(), (TotalsCVRow{"All alarmes", "       1.2", "       2.5", "01:00:00"}));
    EXPECT_EQ(counter.back(), (TotalsCVRow{"Added volume", "-", "-", "-"}));
}

} // namespace
} // namespace qm::viewer::test
