// The data of a pipe's commercial header and its RepHead rows, over ident, stat and
// mgnov rows that the adapter's decoders stored; the rows are read back with the
// sqlite3 command-line reader and compared with rows written by hand.
#include "adapter/decoders/currentlayouts.h"
#include "platform/format/regional.h"
#include "viewer/core/nitident.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/headercreate.h"
#include "viewer/reports/headrep.h"
#include "viewer/reports/tests/identsupport.h"

#include <QProcess>

#include <limits>

namespace qm::viewer::test {
namespace {

using adapter::test::RawRecord;

// The digit after qor is the flow computer's number, and a pipe key is that number × 10 + run:
// pipe 11 belongs to the first section, pipes 51 and 52 to the second.
const QByteArray kSections = "[qor1]\ntype=tarvenix\n[qor5]\ntype=mirelda\nnVersPO=25\nnPlat=7\n";
// Lies before the 10 June change used in the test of the older copies, so the same period serves
// there as the older one.
const QDateTime kPeriod(QDate(2025, 6, 1), QTime(10, 0));

// Each test starts from the same stored records, edits a few columns, and compares the RepHead
// rows. Pipe 52 is an orifice, pipe 51 a mass input until edited, and pipe 11 is the Tarvenix one.
class HeadRepHeaderCreate : public ReportTablesTest {
  protected:
    void SetUp() override
    {
        ReportTablesTest::SetUp();
        // The separators are global settings. Fixing them keeps the expected texts independent of
        // the machine's locale, and TearDown has to clear them or they would reach tests that run
        // later.
        format::setDecimalSeparator(QLatin1Char('.'));
        format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
        writeOmbrel(kSections);
        storeTarvenixIdent();
        storeMireldaIdent();
        storeMireldaStatic();
        storeMireldaCurrent();
        storeTarvenixStatic();
        // No current values are sent for pipe 11, so its mgnov row holds nothing but the key. That
        // is why its viscosity is later expected as a dash.
        putRow(QStringLiteral("mgnov"), {{"N_QorNit", 11}});
        // These limits come out in the rows with different precision: 0.5 as 0.500, 6.3 as 6.30,
        // 250 as 250.
        editRow(QStringLiteral("ident"), 52,
                {{"NizP", 0.5}, {"VerxP", 6.3}, {"NizT", -20.0}, {"VerxT", 60.0}, {"VerxDP", 250.0}, {"KalibSch", 0.5}});
    }
    void TearDown() override
    {
        format::setDecimalSeparator({});
        format::setLongTimeFormat({});
        ReportTablesTest::TearDown();
    }

    // A family 2 static record of a calculation method (statF5P) of both runs; the
    // layout carries no cells, which are edited in.
    void storeMireldaStatic() const
    {
        RawRecord record(99);
        // Most values are sums of powers of two, such as 0.6875 = 11/16, so storing them as 4-byte
        // floats adds no rounding that could show in the printed digits.
        record.real(16, 0.6875f) // Plotn
            .real(20, 1.25f)     // Co2
            .real(24, 2.5f)      // No2
            .real(28, 300)       // DTrub
            .real(32, 150.5f)    // DSu
            .real(36, 101.25f)   // AtPres
            .real(40, 0.0625f)   // Otsech
            .real(44, 0.375f)    // SBeta
            .real(48, 0.625f)    // PBeta
            .real(52, 0.015625f) // Rough
            .real(60, 38.25f)    // U_Tsg
            .real(64, 1.5f)      // DPsw
            .byte(68, 1);        // Otbor
        // The first three belong to the orifice side and the last three to the pipe: 1.5e-6 is
        // expected for the pipe and 4.5e-6 for the other. The Tarvenix record has the two groups
        // the other way round.
        const float coefficients[] = {4.5e-6f, 5.5e-9f, 6.5e-12f, 1.5e-6f, 2.5e-9f, 3.5e-12f}; // AcS .. CcP
        // Six floats from offset 69 end at 69 + 4 × 5 + 3 = 92, directly before the bytes that
        // follow at 93.
        for (int i = 0; i < 6; ++i)
            record.real(69 + 4 * i, coefficients[i]);
        record.byte(93, 6).byte(94, 0xC0 | 14).byte(95, 25).byte(96, 11).byte(97, 30).byte(98, 15);
        // Both runs get the same record, so pipes 51 and 52 differ by their ident rows. The
        // sending must come before editRow, which changes the stat row the packet has created.
        for (int run : {1, 2}) {
            ASSERT_EQ(sendPacket('s', run, kMirelda, record.bytes()), 0);
            editRow(QStringLiteral("stat"), kMirelda * 10 + run, {{"LowCell", 0.0}, {"HighCell", 5.0}});
        }
    }
    // Current values of both runs of the Mirelda computer.
    void storeMireldaCurrent() const
    {
        // Offsets are looked up by column name in the decoder's own field table, so the record
        // follows that layout. A name the table lacks writes nothing and leaves zeros. Replacing 4
        // bytes by 4 keeps the record's length and the later offsets.
        QByteArray record(adapter::current::mgnov::kBytesRead, '\0');
        const auto put = [&](const char *column, float value) {
            for (const adapter::current::FloatField &field : adapter::current::mgnovFloats())
                if (qstrcmp(field.column, column) == 0)
                    record.replace(field.offset, 4, QByteArray(reinterpret_cast<const char *>(&value), 4));
        };
        // Seen again as the compressibility 0.9375 of a version 36 counter and as the viscosity
        // 15.0000e-7.
        put("KSQ", 0.9375f);
        put("Gasviz", 1.5e-6f);
        record.replace(adapter::current::mgnov::kTimeAt, 6, QByteArray::fromHex("060F190A1E05"));
        for (int run : {1, 2})
            ASSERT_EQ(sendPacket('c', run, kMirelda, record), 0);
    }
    // A Tarvenix static record of family 1 with the coefficients of method 1.
    void storeTarvenixStatic() const
    {
        RawRecord record(96);
        // The value 750 is the atmospheric pressure expected for pipe 11, where the Mirelda record
        // has 101.25; the header prints both under the same caption.
        record.real(16, 0.75f).real(20, 0.5f).real(24, 1.75f).real(28, 200).real(32, 100.25f).real(36, 750);
        record.real(40, 0.125f).byte(60, 0).byte(61, 1).real(62, 0.1f);
        // The pipe's three coefficients come first here. Six floats from 66 end at 89, and the
        // bytes continue at 90.
        const float coefficients[] = {1.5e-6f, 2.5e-9f, 3.5e-12f, 4.5e-6f, 5.5e-9f, 6.5e-12f};
        for (int i = 0; i < 6; ++i)
            record.real(66 + 4 * i, coefficients[i]);
        record.byte(90, 6).byte(91, 14).byte(92, 25).byte(93, 11).byte(94, 30).byte(95, 15);
        ASSERT_EQ(sendPacket('s', 1, kTarvenix, record.bytes()), 0);
    }

    // The directory where HeaderCreate leaves RepHead, opened apart from the base that holds
    // ident, stat and mgnov.
    tables::Database work() const { return tables::Database(homePath()); }

    // Identification, header and RepHead of the pipe; the rows as sqlite3 prints them.
    QStringList repHead(ViewerState &state, const QDateTime &period = kPeriod) const
    {
        // The order matters: HeadRep reads the tables for the pipe that NitIdent identified in the
        // state, and HeaderCreate turns the texts collected there into rows.
        EXPECT_TRUE(NitIdent(base()).identify(state));
        EXPECT_TRUE(HeadRep(base()).read(state, period));
        WorkTables tables(work());
        HeaderCreate(state, tables);
        // A separate process reads the file while the work tables are still open here, so the rows
        // must have been committed by HeaderCreate. Ordering by rowid gives the order of
        // insertion.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-separator"), QStringLiteral("|"), work().filePath(QStringLiteral("RepHead")),
                      QStringLiteral("select Field1, Value1, Field2, Value2 from RepHead order by rowid")});
        // Also fails when the sqlite3 program cannot be started; the list is then empty.
        EXPECT_TRUE(sqlite.waitForFinished(10000));
        // Skipping empty parts drops the piece after the last line break. A row of four empty
        // fields would still be kept, as it prints as three separators.
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList repHead(int pipe, UiLanguage language = UiLanguage::Russian) const
    {
        // A fresh state for each call, so nothing from an earlier header can hide the effect of an
        // edit made in between.
        ViewerState state = stateOf(pipe, language);
        return repHead(state);
    }
};

// The row whose left caption begins with `caption`; empty when there is none.
QString rowStarting(const QStringList &rows, const QString &caption)
{
    // The first match wins. The comparison is exact, so a Latin letter typed in place of a
    // Cyrillic look-alike finds nothing and gives an empty string.
    for (const QString &row : rows)
        if (row.startsWith(caption))
            return row;
    return {};
}

TEST_F(HeadRepHeaderCreate, Family2OrificeWithExpansionRow)
{
    // Rasch 0 brings the row of expansion coefficients in place of the Ae, Be and Ce rows. Each
    // value has its own scaling: PBeta 0.625 prints as 6250.0000e-4 for the pipe, SBeta 0.375 as
    // 3750.0000e-4, Rough 0.015625 as 0.0156, and Otsech 0.0625 with one decimal as 0.1.
    editRow(QStringLiteral("ident"), 52, {{"Rasch", 0}});
    const QStringList expected{
        u"Плотность кг/м3|0.6875|Контрактный час|10:00"_qs,
        u"Тип давления|Абсолютн.||"_qs,
        u"Тип отбора|фланцев.|Отсечка, кгс/м2|0.1"_qs,
        u"Шероховатость трубы, мм|0.0156|Динамич. вязкость, кгс*с/м2|15.0000e-7"_qs,
        u"Диаметр трубы, мм|300.00|Диаметр СУ, мм|150.50"_qs,
        u"КТР материала трубы|6250.0000e-4|КТР материала СУ |3750.0000e-4"_qs,
        u"Молярная доля СО2, %|1.2500|Молярная доля N2, %|2.5000"_qs,
        u"НПИ давления,   бар  |0.500|ВПИ давления,   бар  |6.30"_qs,
        u"НПИ температуры, °C|-20.00|ВПИ температуры, °C|60.00"_qs,
        u"НПИ перепада,  кПа  |0.500|ВПИ перепада,  кПа  |250"_qs,
        u"Межконтр. интервал, год|5.0000|R закругл. кромки, мм|0.0000"_qs,
    };
    EXPECT_EQ(repHead(52), expected);
}

TEST_F(HeadRepHeaderCreate, CoefficientRowsBySymbolAndSuffix)
{
    const QStringList rows = repHead(52);
    // The space after the symbol belongs to the search text, so that it matches the symbol as a
    // whole word. The left value is the pipe's although it is stored second in the Mirelda record.
    EXPECT_EQ(rowStarting(rows, u"Ae "_qs), u"Ae для КТР материала трубы|1.500e-6|Ae для КТР материала СУ|4.500e-6"_qs);
    EXPECT_EQ(rowStarting(rows, u"Be "_qs), u"Be для КТР материала трубы|2.500e-9|Be для КТР материала СУ|5.500e-9"_qs);
    EXPECT_EQ(rowStarting(rows, u"Ce "_qs), u"Ce для КТР материала трубы|3.500e-12|Ce для КТР материала СУ|6.500e-12"_qs);
    EXPECT_TRUE(rowStarting(rows, u"КТР"_qs).isEmpty()) << "method 1 has no expansion row";

    // The equivalent roughness boards name the coefficients a0..a2, without powers.
    editRow(QStringLiteral("ident"), 11, {{"NPlat", 8}});
    const QStringList legacy = repHead(11);
    // The stored 1.5e-6 appears as 1.500 and 3.5e-12 as 3.500: the same digits as on other boards,
    // with the power left out.
    EXPECT_EQ(rowStarting(legacy, u"a0 "_qs), u"a0 для КТР материала трубы|1.500|a0 для КТР материала СУ|4.500"_qs);
    EXPECT_EQ(rowStarting(legacy, u"a2 "_qs), u"a2 для КТР материала трубы|3.500|a2 для КТР материала СУ|6.500"_qs);
    EXPECT_EQ(rowStarting(legacy, u"Эквив."_qs),
              u"Эквив. шероховатость трубы Rш, мм|0.10000|Динамич. вязкость, кгс*с/м2|-"_qs)
        << "a viscosity the computer did not tell";
}

TEST_F(HeadRepHeaderCreate, GaugeAndAbsolutePressure)
{
    // The two families keep the pressure kind in different places with opposite meaning: Press 0
    // in stat is gauge pressure for pipe 11, while TypDavl 1 in ident is gauge pressure for pipe
    // 52. The atmospheric pressure is shown for gauge pressure alone, without decimals, so 101.25
    // becomes 101.
    EXPECT_EQ(rowStarting(repHead(11), u"Тип давления"_qs), u"Тип давления|Абсолютн.||"_qs);
    editRow(QStringLiteral("stat"), 11, {{"Press", 0}});
    EXPECT_EQ(rowStarting(repHead(11), u"Тип давления"_qs), u"Тип давления|Избыточн.|Атм.давл., мм.рт.ст|750"_qs);
    editRow(QStringLiteral("ident"), 52, {{"TypDavl", 1}});
    EXPECT_EQ(rowStarting(repHead(52), u"Тип давления"_qs), u"Тип давления|Избыточн.|Атм.давл., мм.рт.ст|101"_qs);
}

TEST_F(HeadRepHeaderCreate, CounterRowsOfVersions36And37)
{
    // Clearing VvodPlot and Kondens turns pipe 51 from a mass input into a counter; without that
    // the header would have its two rows. TypDan 360 stands for data version 36.
    editRow(QStringLiteral("ident"), 51,
            {{"VvodPlot", 0}, {"Kondens", 0}, {"TypDan", 360}, {"KalibSch", 0.5}, {"MaxRSch", 100.0},
             {"MinRSch", 2.5}, {"VerxDP", 250.0}});
    const QStringList v36 = repHead(51);
    EXPECT_EQ(rowStarting(v36, u"Колич."_qs), u"Колич. импульсов сч. на 1м3|0.500|Коэффициент сжимаемости|0.9375"_qs);
    EXPECT_TRUE(rowStarting(v36, u"Мин. расх."_qs).isEmpty());
    EXPECT_TRUE(rowStarting(v36, u"Тип отбора"_qs).isEmpty()) << "a counter has no orifice rows";

    // Version 37 drops the compressibility and adds a row of flow limits, equally on both boards.
    // The columns do not match their captions by name: MaxRSch 100 is the flow at which the
    // counter stops, MinRSch 2.5 is Qmin, and Qmax comes from VerxDP, here with two decimals.
    for (int board : {21, 27}) {
        SCOPED_TRACE(board);
        editRow(QStringLiteral("ident"), 51, {{"TypDan", 370}, {"NPlat", board}});
        const QStringList v37 = repHead(51);
        EXPECT_EQ(rowStarting(v37, u"Колич."_qs),
                  u"Колич. импульсов сч. на 1м3|0.500|Расход, при кот. сч. остан., м3/час.|100.00"_qs);
        EXPECT_EQ(rowStarting(v37, u"Мин. расх."_qs),
                  u"Мин. расх. при р.у.(Qmin), м3/час.|2.50|ВПИ расх. при р.у.(Qmax), м3/час.|250.00"_qs);
    }
}

TEST_F(HeadRepHeaderCreate, PitotTubeTypeAndModel)
{
    // Schet 2 makes the pipe a pitot tube. Columns of the orifice take on other roles: the 150.5
    // of DSu becomes the calibration coefficient, LowCell selects the type and HighCell the model,
    // so that 0 and 5 give ITABAR 65.
    editRow(QStringLiteral("ident"), 52, {{"Schet", 2}});
    const QStringList itabar = repHead(52);
    EXPECT_EQ(rowStarting(itabar, u"Тип ОНТ"_qs), u"Тип ОНТ|ITABAR|Модель|65"_qs);
    EXPECT_EQ(rowStarting(itabar, u"Диаметр"_qs), u"Диаметр трубы, мм|300.00|Калибровочный коефф. ОНТ|150.50"_qs);
    EXPECT_EQ(rowStarting(itabar, u"Шероховатость"_qs),
              u"Шероховатость трубы, мм|0|Динамич. вязкость, кгс*с/м2|15.0000e-7"_qs);
    EXPECT_TRUE(itabar.contains(u"||Отсечка, кгс/м2|0.1"_qs)) << "no tap type for a pitot tube";

    // LowCell 1 changes both the type and the meaning of the second caption: the same HighCell 5
    // now stands for a width of 35.
    editRow(QStringLiteral("stat"), 52, {{"LowCell", 1.0}});
    EXPECT_EQ(rowStarting(repHead(52), u"Тип ОНТ"_qs), u"Тип ОНТ|ANNUBAR|Ширина зонда в свету, мм|35"_qs);
    // One finite value far above the range of an int and one infinity: converting either to an
    // integer has no defined result, so the size must be checked first. The type name then stands
    // in the value's place.
    for (const double implausible : {1e30, -std::numeric_limits<double>::infinity()}) {
        editRow(QStringLiteral("stat"), 52, {{"HighCell", implausible}});
        EXPECT_EQ(rowStarting(repHead(52), u"Тип ОНТ"_qs), u"Тип ОНТ|ANNUBAR|Ширина зонда в свету, мм|ANNUBAR"_qs)
            << "no model of a size beyond any count: " << implausible;
    }
}

TEST_F(HeadRepHeaderCreate, MassInputHasTwoRows)
{
    // Pipe 51 as SetUp stored it. The second value of the last row is empty, which leaves the
    // separator at its end.
    const QStringList expected{
        u"Измеряемая субстанция|конденсат||"_qs,
        u"Контрактный час|10:00|Расход измеряется устройством RFT 9739|"_qs,
    };
    EXPECT_EQ(repHead(51), expected);
}

TEST_F(HeadRepHeaderCreate, AlgorithmSevenListsTheComposition)
{
    // With this algorithm further columns carry fractions of the gas: DPMin propane, DPMax butane,
    // SPMin pentane and SPMax hydrogen sulphide. The cells give methane 0 and ethane 5, which is
    // why the interval row, otherwise filled with that 5, has to disappear.
    editRow(QStringLiteral("ident"), 52, {{"Algoritm", 7}});
    editRow(QStringLiteral("stat"), 52, {{"DPMin", 0.25}, {"DPMax", 0.5}, {"SPMin", 0.75}, {"SPMax", 1.0}});
    const QStringList rows = repHead(52);
    // Carbon dioxide is listed twice, once in the ordinary row and once more with the composition.
    EXPECT_EQ(rows.filter(u"Молярная доля СО2"_qs).size(), 2);
    EXPECT_EQ(rowStarting(rows, u"Молярная доля СH4"_qs), u"Молярная доля СH4, %|0.0000|Молярная доля C2H6, %|5.0000"_qs);
    EXPECT_EQ(rowStarting(rows, u"Молярная доля C3H8"_qs), u"Молярная доля C3H8, %|0.2500|Молярная доля C4H10, %|0.5000"_qs);
    EXPECT_EQ(rowStarting(rows, u"Молярная доля C5H12"_qs), u"Молярная доля C5H12, %|0.7500|Молярная доля H2S, %|1.0000"_qs);
    EXPECT_TRUE(rowStarting(rows, u"Межконтр."_qs).isEmpty());
}

TEST_F(HeadRepHeaderCreate, HeatRowOfBoard27AndOfAnOlderStatTable)
{
    editRow(QStringLiteral("ident"), 52, {{"NPlat", 27}, {"TypDan", 370}});
    ViewerState state = stateOf(52);
    // Set in the state by the test, not read from a table, and kept through the identification
    // inside repHead. The same state is therefore used for the second header below.
    state.context.OpStFxp = 0x20;
    EXPECT_EQ(repHead(state).last(), u"Уд. Тсг. высшая, МДж/м3|38.250||"_qs);

    // A stat table of the older layout, which a static packet has not upgraded yet.
    tables::FieldList older;
    // The older layout is built from the current one by leaving out a single field, so it follows
    // later changes to the table's other columns.
    for (const tables::FieldDef &field : base().fields(QStringLiteral("stat")))
        if (field.name.compare(u"U_Tsg", Qt::CaseInsensitive) != 0)
            older.push_back(field);
    // The table must be removed before it is created anew under the same name. Its new row has
    // just the key and a density; the missing column has to show as a dash without making the read
    // fail, which repHead checks.
    base().remove(QStringLiteral("stat"));
    base().create(QStringLiteral("stat"), older, QStringLiteral("_kQ_"));
    putRow(QStringLiteral("stat"), {{"N_QorNit", 52}, {"Plotn", 0.5}});
    EXPECT_EQ(repHead(state).last(), u"Уд. Тсг. высшая, МДж/м3|-||"_qs);
}

TEST_F(HeadRepHeaderCreate, PeriodBeforeTheConfigurationChangeReadsTheOlderCopies)
{
    // Version 36 counter; the next identification of version 38 keeps the tables as
    // identOld, MgnovOld and StatOld.
    editRow(QStringLiteral("ident"), 52, {{"TypDan", 360}, {"Schet", 1}, {"KalibSch", 0.5}});
    // The section now names version 38 with 36 as the one before, and a change on 10 June 2025 at
    // 12 hours. It has to be written before the new identification is stored.
    writeOmbrel("[qor5]\ntype=mirelda\nnVersPO=38\nnPlat=7\noldVersPO=36\n"
                "newcfg_year=25\nnewcfg_month=6\nnewcfg_day=10\nnewcfg_hour=12\n");
    storeMireldaIdent(138);
    ASSERT_TRUE(base().exists(QStringLiteral("identOld")));
    // Edited after the copies were made, so the density tells the tables apart: 0.8 in stat,
    // 0.6875 in StatOld.
    editRow(QStringLiteral("stat"), 52, {{"Plotn", 0.8}});

    ViewerState state = stateOf(52);
    const QStringList before = repHead(state, kPeriod);
    // Version and meter kind are those of the older copy: reading the header for an older period
    // replaces what NitIdent had taken from the current ident row.
    EXPECT_EQ(state.context.DataVersion, 36);
    EXPECT_EQ(state.context.MeterKind, 1);
    EXPECT_EQ(rowStarting(before, u"Плотность"_qs), u"Плотность кг/м3|0.6875|Контрактный час|10:00"_qs) << "StatOld";
    EXPECT_EQ(rowStarting(before, u"Колич."_qs), u"Колич. импульсов сч. на 1м3|0.500|Коэффициент сжимаемости|0.9375"_qs);
    EXPECT_TRUE(rowStarting(before, u"Мин. расх."_qs).isEmpty());

    ViewerState older = stateOf(52);
    // Here the older table is named by the caller, and no period is involved.
    ASSERT_TRUE(NitIdent(base()).identify(older, QStringLiteral("identOld")));
    EXPECT_EQ(older.context.DataVersion, 36) << "as the instantaneous view identifies an older period";
    EXPECT_EQ(older.context.MeterKind, 1);

    ViewerState after = stateOf(52);
    // The hour, 10:00, is earlier than the 12 given for the change, yet version 38 is expected:
    // the period that starts on the day of the change already counts as new.
    const QStringList rows = repHead(after, QDateTime(QDate(2025, 6, 10), QTime(10, 0)));
    EXPECT_EQ(after.context.DataVersion, 38);
    EXPECT_EQ(rowStarting(rows, u"Плотность"_qs), u"Плотность кг/м3|0.8000|Контрактный час|10:00"_qs);
}

TEST_F(HeadRepHeaderCreate, TheThreeLanguagesWithACommaSeparator)
{
    // Set before the headers are built, because numbers become text while they are read and
    // written. The contract hour keeps its colon, and the tap type is expected in its Russian form
    // under the Ukrainian caption.
    format::setDecimalSeparator(QLatin1Char(','));
    const QStringList ukrainian = repHead(52, UiLanguage::Ukrainian);
    EXPECT_EQ(ukrainian.value(0), u"Густина кг/м3|0,6875|Контрактна година|10:00"_qs);
    EXPECT_EQ(rowStarting(ukrainian, u"Тип вiдбору"_qs), u"Тип вiдбору|фланцев.|Вiдсiчка, кгс/м2|0,1"_qs);
    const QStringList english = repHead(52, UiLanguage::English);
    EXPECT_EQ(english.value(0), u"Density kg/m3|0,6875|Contract hour|10:00"_qs);
    EXPECT_EQ(rowStarting(english, u"A pipe roughness"_qs),
              u"A pipe roughness, mm|0,0156|Dynamic viscosity, kgf*s/m2|15,0000e-7"_qs);
    EXPECT_EQ(rowStarting(english, u"LLM of DP"_qs), u"LLM of DP,  kPa  |0,500|HLM of DP,  kPa  |250"_qs);
    const QStringList russian = repHead(52);
    EXPECT_EQ(rowStarting(russian, u"Диаметр"_qs), u"Диаметр трубы, мм|300,00|Диаметр СУ, мм|150,50"_qs);
}

TEST_F(HeadRepHeaderCreate, NoHeaderWithoutIdentificationOrTables)
{
    // Pipe 53 would be a third run of the Mirelda computer, for which no ident row was stored.
    // Reading must then fail by itself and leave the header marked as not available.
    ViewerState state = stateOf(53);
    EXPECT_FALSE(NitIdent(base()).identify(state));
    EXPECT_FALSE(HeadRep(base()).read(state, kPeriod));
    EXPECT_FALSE(state.reports.CommercialHeader);

    state = stateOf(52);
    ASSERT_TRUE(NitIdent(base()).identify(state));
    // Removed after a successful identification, so the failure that follows is due to mgnov and
    // not to ident.
    base().remove(QStringLiteral("mgnov"));
    qm::test::LogCapture log(lcViewer());
    EXPECT_FALSE(HeadRep(base()).read(state, kPeriod));
    EXPECT_TRUE(log.contains(QStringLiteral("no table mgnov")));
    // A false result does not mean an untouched header: what came from stat is filled in, and what
    // mgnov would have supplied shows a dash. Callers have to go by the result, not by the texts.
    EXPECT_EQ(state.reports.header.DensityText, QStringLiteral("0.6875")) << "the stat row is read all the same";
    EXPECT_EQ(state.reports.header.CompressibilityText, QStringLiteral("-"));
}

} // namespace
} // namespace qm::viewer::test
