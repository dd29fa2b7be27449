// The identification of a pipe over ident rows that the adapter's decoders stored,
// with the values no record carries edited in, and [qor<N>] sections as the
// scanner writes them and as people write them by hand.
#include "adapter/declarations/livetables.h"
#include "common/captions.h"
#include "common/config/ombrel.h"
#include "common/messages.h"
#include "platform/format/regional.h"
#include "platform/process/process.h"
#include "platform/winmsg/winmsg.h"
#include "viewer/core/nitident.h"
#include "viewer/reports/tests/identsupport.h"

#include <QDir>
#include <QProcess>

#include <functional>

namespace qm::viewer::test {
namespace {

using namespace std::chrono_literals;

// The type is already in the section when the tests send the Mirelda packet; several then replace
// the section to see how the viewer copes with other keys.
const QByteArray kMireldaSection = "[qor5]\ntype=mirelda\nnVersPO=25\nnPlat=7\n";

class NitIdentTest : public ReportTablesTest {
  protected:
    void SetUp() override
    {
        ReportTablesTest::SetUp();
        // The calibration cases compare printed numbers such as 1.000, which would fail on a
        // machine whose locale uses a decimal comma.
        format::setDecimalSeparator(QLatin1Char('.')); // not the machine's locale
    }
    void TearDown() override
    {
        // The separator is set by a free function and so outlives the fixture; clearing it keeps
        // the point from leaking into other tests of the same process.
        format::setDecimalSeparator({});
        ReportTablesTest::TearDown();
    }
    // Builds a new NitIdent for each call, so what a test carries from one identification to the
    // next is the ViewerState it passes in.
    bool identify(ViewerState &state) const { return NitIdent(base()).identify(state); }

    // The ident table as older adapters made it: without the network, Nak and
    // B153/B163 groups that the upgrades append.
    void makeOlderIdent() const
    {
        tables::FieldList fields;
        // Derives the old layout from the current schema by leaving names out, so a field added to
        // the schema later also lands in the old table unless it is listed here.
        for (const tables::FieldDef &field : adapter::schemas::ident.fieldList()) {
            static const QStringList kLater{"Nitka", "QorType", "b65", "QminA", "Vgrow", "Nak", "B153", "B163"};
            if (!kLater.contains(field.name, Qt::CaseInsensitive))
                fields.push_back(field);
        }
        base().create(QStringLiteral("ident"), fields, QStringLiteral("_kQ_"));
    }
};

// One case of the table below: edits go into the stored row of the pipe, section goes into
// ombrel.ini, and check sees the context after a successful identification. Cases that name no
// language run in Russian.
struct Case {
    const char *name;
    int pipe;
    QVariantMap edits;
    QByteArray section; // lines of [qor<N>] beyond its type
    std::function<void(const PipeContext &)> check;
    UiLanguage language = UiLanguage::Russian;
    bool showInM3 = false;
};

TEST_F(NitIdentTest, EdgeCasesOfTheIdentRowAndTheSection)
{
    const QTime ten(10, 0);
    const Case cases[] = {
        {"Period 0 is an hour", 11, {{"Period", 0}}, "",
         [](const PipeContext &c) {
             // A stored 0 is read as 60 minutes. The next case keeps 1440 minutes, a full 24
             // hours, which a QTime could not hold because it ends at 23:59:59.999.
             EXPECT_EQ(c.PollPeriod, 60min);
         }},
        {"a day and more is a duration", 11, {{"Period", 1440}}, "",
         [](const PipeContext &c) { EXPECT_EQ(c.PollPeriod, 1440min); }},
        {"Cosvari TypDan 35", 52, {{"TypeTV", 3}, {"TypDan", 35}}, "",
         [](const PipeContext &c) {
             // With TypeTV 3 the version is the whole TypDan, 35, and the subtype its last digit,
             // 5.
             EXPECT_EQ(c.DataVersion, 35);
             EXPECT_EQ(c.DataSubtype, 5);
             EXPECT_EQ(c.DeviceTypeName, QStringLiteral("Cosvari"));
         }},
        {"family 2 TypDan 375", 52, {{"TypDan", 375}}, "",
         [](const PipeContext &c) {
             // In family 2 the last digit is split off instead: 375 / 10 gives version 37 and 375
             // % 10 gives subtype 5.
             EXPECT_EQ(c.DataVersion, 37);
             EXPECT_EQ(c.DataSubtype, 5);
         }},
        {"Algoritm 3 on board 5", 52, {{"NPlat", 5}, {"Algoritm", 3}}, "Alg2=4\n",
         [](const PipeContext &c) {
             // The key carries the run number: pipe 52 is run 2 of computer 5, hence Alg2. The
             // context ends up with 9, neither the row's 3 nor the key's 4.
             EXPECT_EQ(c.CalcAlgorithm, 9);
             EXPECT_EQ(c.CalcStandardText, QStringLiteral("NX19 mod."));
         }},
        {"Alg1 4 on board 12", 51, {{"NPlat", 12}, {"Algoritm", 3}}, "Alg1=260\n",
         [](const PipeContext &c) {
             // 260 is 256 + 4, so its low byte is 4; that replaces the 3 stored in Algoritm.
             EXPECT_EQ(c.CalcAlgorithm, 4) << "the low byte of the key";
             EXPECT_EQ(c.CalcStandardText, QStringLiteral("AGA8"));
             EXPECT_TRUE(c.EquivRoughnessBoard);
         }},
        {"30 February falls back to the cfg date", 52, {}, "newcfg_year=24\nnewcfg_month=2\nnewcfg_day=30\n"
                                                           "cfg_year=2023\ncfg_month=5\ncfg_day=6\ncfg_hour=12\n",
         [](const PipeContext &c) {
             // 2024 is a leap year, but February still ends on the 29th, so the newcfg date is
             // invalid and the cfg keys are used. Their year is written in full here, the newcfg
             // year as 24.
             EXPECT_EQ(c.ConfigChangeDate, QDate(2023, 5, 6));
             // Hour 12 is past the contract hour 10:00, so the date stays. In the next two cases
             // hour 8 still belongs to the day that began on 29 February, while hour 10 already
             // opens 1 March.
             EXPECT_EQ(c.ConfigChangeHour, 12);
         }},
        {"hour 8 before the contract hour 10:00", 52, {}, "newcfg_year=24\nnewcfg_month=3\nnewcfg_day=1\nnewcfg_hour=8\n",
         [](const PipeContext &c) { EXPECT_EQ(c.ConfigChangeDate, QDate(2024, 2, 29)); }},
        {"hour 10 at the contract hour 10:00", 52, {}, "newcfg_year=24\nnewcfg_month=3\nnewcfg_day=1\nnewcfg_hour=10\n",
         [](const PipeContext &c) { EXPECT_EQ(c.ConfigChangeDate, QDate(2024, 3, 1)); }},
        {"KalibSch 1.000", 51, {{"KalibSch", 1.0}}, "",
         [](const PipeContext &c) {
             // The digits text follows from the calibration as printed with three decimals: 1.000
             // gives 1, 10.000 gives 2 and 10.001 gives 3. This is why 10.0004, printed as 10.000,
             // gets 2 as well.
             EXPECT_EQ(c.MeterCalibText, QStringLiteral("1.000"));
             EXPECT_EQ(c.MeterDigitsText, QStringLiteral("1"));
             EXPECT_EQ(c.MeterReadingModulus, 10000);
             EXPECT_EQ(c.MeterReadingDivisor, 1) << "condensate";
         }},
        {"KalibSch 10.000", 51, {{"KalibSch", 10.0}}, "",
         [](const PipeContext &c) { EXPECT_EQ(c.MeterDigitsText, QStringLiteral("2")); }},
        {"KalibSch 10.0004 is printed and compared as 10.000", 51, {{"KalibSch", 10.0004}}, "",
         [](const PipeContext &c) { EXPECT_EQ(c.MeterDigitsText, QStringLiteral("2")); }},
        {"KalibSch 10.001", 51, {{"KalibSch", 10.001}, {"Kondens", 0}}, "",
         [](const PipeContext &c) {
             // Kondens 0 makes pipe 51 an ordinary counter, so the divisor is 1000 here, against 1
             // for the condensate above.
             EXPECT_EQ(c.MeterDigitsText, QStringLiteral("3"));
             EXPECT_EQ(c.MeterReadingModulus, 1000000);
             EXPECT_EQ(c.MeterReadingDivisor, 1000);
         }},
        {"B153 bit 2 forces two decimals", 51, {{"KalibSch", 10.001}, {"TypDan", 370}, {"B153", 4}}, "",
         [](const PipeContext &c) {
             // B153 = 4 is bit 2 alone, and TypDan 370 gives version 37. The same calibration
             // 10.001 now yields 2 digits instead of 3, while the modulus stays at 1000000.
             EXPECT_EQ(c.MeterDigitsText, QStringLiteral("2"));
             EXPECT_EQ(c.MeterReadingModulus, 1000000);
         }},
        {"DensityInput 3 has no flowmeter text", 51, {}, "",
         [](const PipeContext &c) {
             // Nothing is edited, so these values come from the stored record of run 1 itself. The
             // trailing space in the unit text is part of the comparison.
             EXPECT_EQ(c.DensityInput, 3);
             EXPECT_TRUE(c.FlowmeterText.isEmpty());
             EXPECT_EQ(c.FlowmeterAbbr, QStringLiteral("сч."));
             EXPECT_EQ(c.DpUnitText, QStringLiteral("т/час "));
         }},
        {"Ukrainian condensate", 51, {}, "",
         [](const PipeContext &c) {
             EXPECT_EQ(c.MediumText, QStringLiteral(" (конденсат)"));
             EXPECT_EQ(c.VolumeUnitText, QStringLiteral(" тон "));
             EXPECT_EQ(c.QuantityWord, QStringLiteral("маса"));
             // This text stays the English word even though the language is Ukrainian; the other
             // three are translated.
             EXPECT_EQ(c.CondensateText, QStringLiteral("True"));
         },
         UiLanguage::Ukrainian},
        {"gas in m3", 52, {}, "",
         [](const PipeContext &c) {
             EXPECT_EQ(c.MediumText, QStringLiteral(" (gas)"));
             EXPECT_EQ(c.VolumeUnitText, QStringLiteral("m3"));
             // The thousand factor remains in this text although ShowInM3 is set; VolumeUnitText
             // is the one that shows plain m3.
             EXPECT_EQ(c.MassOrVolUnitK, QStringLiteral("*1e3 m3"));
             EXPECT_EQ(c.FlowmeterText, QStringLiteral("Orifice"));
             EXPECT_EQ(c.PressureUnitText, QStringLiteral("  bar  "));
         },
         UiLanguage::English, true},
        {"QorType 4 names the model", 52, {{"QorType", 4}}, "",
         [](const PipeContext &c) { EXPECT_EQ(c.DeviceTypeName, QStringLiteral("Mirelda-ЛК (с ОНТ)")); }},
        {"QorType outside the models", 52, {{"QorType", 16}}, "",
         [](const PipeContext &c) { EXPECT_EQ(c.DeviceTypeName, QStringLiteral("MIRELDA")); }},
        {"calorific Mirelda of version 30 on board 19", 52, {{"TypDan", 300}, {"NPlat", 19}, {"B153", 2}}, "",
         [](const PipeContext &c) {
             // TypDan 300 gives version 30, below 37, so bit 1 of B153 = 2 does not reach
             // B153Bit1Flag. The calorific forms are chosen nevertheless, so a reader must not
             // take the flag for them.
             EXPECT_TRUE(c.CalorificForms);
             EXPECT_FALSE(c.B153Bit1Flag) << "the flag itself is set from version 37 on";
         }},
        {"accumulated totals from version 38", 52, {{"TypDan", 380}, {"Nak", 1}, {"B153", 0x41}, {"B163", 0x86}}, "",
         [](const PipeContext &c) {
             // 0x41 sets bits 6 and 0 of B153; 0x86 sets bits 7, 2 and 1 of B163. TypDan 380 is
             // version 38, the first for which this test expects Nak to count.
             EXPECT_TRUE(c.NakEnabled);
             EXPECT_EQ(c.VolumeKindPrefix, QStringLiteral("Полн."));
             EXPECT_TRUE(c.MonthArchiveAvailable);
             EXPECT_TRUE(c.B153Bit6Flag);
             EXPECT_TRUE(c.B163Bit7Flag);
             EXPECT_TRUE(c.B163ModeFlag);
         }},
        {"no accumulated totals for version 37 on board 21", 52, {{"TypDan", 370}, {"NPlat", 21}, {"Nak", 1}}, "",
         [](const PipeContext &c) {
             // Nak is 1 in the row, yet version 37 on board 21 does not turn the totals on, and
             // the volume prefix stays empty with them.
             EXPECT_FALSE(c.NakEnabled);
             EXPECT_TRUE(c.ExtendedAlarmCodes);
             EXPECT_TRUE(c.VolumeKindPrefix.isEmpty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's lines are appended after the [qor5] header and so belong to computer 5. A
        // case for pipe 11 or 12 that needs keys of its own could not pass them this way.
        writeOmbrel("[qor1]\ntype=tarvenix\n[qor5]\ntype=mirelda\nnVersPO=25\nnPlat=7\n" + c.section);
        // Drops the rows the previous case edited, so that its values cannot leak into this one.
        // The first case finds no table, hence the check.
        if (base().exists(QStringLiteral("ident")))
            base().remove(QStringLiteral("ident"));
        storeTarvenixIdent();
        storeMireldaIdent();
        if (!c.edits.isEmpty())
            editRow(QStringLiteral("ident"), c.pipe, c.edits);
        ViewerState state = stateOf(c.pipe, c.language);
        state.settings.ShowInM3 = c.showInM3;
        // A failed identification ends the whole test here, not just the case; the trace above
        // tells which case it was.
        ASSERT_TRUE(identify(state));
        EXPECT_TRUE(state.context.Identified);
        c.check(state.context);
    }
}

TEST_F(NitIdentTest, SectionKeysAndTheirDefaults)
{
    writeOmbrel("[qor1]\ntype=tarvenix\n");
    storeTarvenixIdent();
    // The row was stored while the section named its type. Emptying the section afterwards shows
    // which values come from the row, such as the pipe name, and which are defaults for absent
    // keys.
    writeOmbrel("[qor1]\n");
    ViewerState state = stateOf(11);
    ASSERT_TRUE(identify(state));
    // A reference, not a copy: the later identify calls refill the same context, and the checks
    // below must see the new values.
    const PipeContext &c = state.context;
    EXPECT_EQ(c.CurComputerName, QStringLiteral("no name"));
    EXPECT_FALSE(c.IsBrastow) << "type defaults to mirelda";
    EXPECT_EQ(c.OldFirmwareVersion, 0);
    EXPECT_EQ(c.ConfigChangeDate, QDate(1999, 12, 31)) << "1 January 2000 at 9, before the contract hour 10:00";
    EXPECT_TRUE(c.MeterTypeText.isEmpty());
    EXPECT_FALSE(c.Gost8563Mode);
    EXPECT_EQ(c.CurPipeName, QStringLiteral("Нитка А1"));
    EXPECT_EQ(c.CurPipeIdText, QStringLiteral("11"));
    EXPECT_EQ(c.DeviceTypeName, QStringLiteral("Tarvenix"));
    // The letter after the degree sign is the Cyrillic U+0421. A Latin C looks the same but would
    // fail the comparison.
    EXPECT_EQ(c.TempUnitText, QStringLiteral(u"\u00B0\u0421"));

    writeOmbrel("[qor1]\nname=A name longer than sixteen\ntype=brastow\noldVersPO=36\ncount_type1=RVG G65\n"
                "Zav.N=1234\ncomplname=Complex\nversPOstr=v4.5\nCRC32=ABCD1234\nnazvorg=Org\nflow=1\n");
    ASSERT_TRUE(identify(state));
    // The name is cut to 16 characters, spaces included.
    EXPECT_EQ(c.CurComputerName, QStringLiteral("A name longer th"));
    EXPECT_TRUE(c.IsBrastow);
    EXPECT_EQ(c.OldFirmwareVersion, 36);
    EXPECT_EQ(c.MeterTypeText, QStringLiteral("RVG G65"));
    EXPECT_EQ(c.FactoryNumberText, QStringLiteral("1234"));
    EXPECT_EQ(c.ComplexNameText, QStringLiteral("Complex"));
    EXPECT_EQ(c.FirmwareVersionText, QStringLiteral("v4.5"));
    EXPECT_EQ(c.DeviceCrcText, QStringLiteral("ABCD1234"));
    EXPECT_EQ(c.OrganisationText, QStringLiteral("Org"));
    EXPECT_TRUE(c.Gost8563Mode);

    writeOmbrel("[qor1]\ntype=Brastow\n");
    ASSERT_TRUE(identify(state));
    EXPECT_TRUE(c.IsBrastow) << "the type is compared without case, as the scanner reads it";
}

TEST_F(NitIdentTest, ConfigurationYearsAsScannerAndPeopleWriteThem)
{
    writeOmbrel(kMireldaSection);
    storeMireldaIdent();
    // As the scanner's device facts write the date: the year counted from 2000.
    ombrel::Batch facts;
    facts.qor(kMirelda).write(ombrel::qor::newConfigDate, ombrel::DeviceDate{2015, 4, 7, 11});
    ASSERT_TRUE(ombrel::Ombrel::forReader(ombrel::Reader::Scanner).apply(facts));
    ViewerState state = stateOf(52);
    ASSERT_TRUE(identify(state));
    // Hour 11 is after the contract hour 10:00, so the day is not moved back. The scanner's year
    // 15 and the full 2015 below must give the same date.
    EXPECT_EQ(state.context.ConfigChangeDate, QDate(2015, 4, 7));

    // By hand with the full year, and an older file's cfg_mont without cfg_month.
    writeOmbrel("[qor5]\nnewcfg_year=2015\nnewcfg_month=4\nnewcfg_day=7\nnewcfg_hour=11\n");
    ASSERT_TRUE(identify(state));
    EXPECT_EQ(state.context.ConfigChangeDate, QDate(2015, 4, 7));
    // Month 13 rules out the newcfg date, so the cfg keys decide: year 15 means 2015, and hour 12
    // leaves 3 August in place.
    writeOmbrel("[qor5]\nnewcfg_month=13\ncfg_year=15\ncfg_mont=8\ncfg_day=3\ncfg_hour=12\n");
    ASSERT_TRUE(identify(state));
    EXPECT_EQ(state.context.ConfigChangeDate, QDate(2015, 8, 3));
}

TEST_F(NitIdentTest, NeitherConfigurationDateMeansNoChangeKnown)
{
    writeOmbrel(kMireldaSection);
    storeMireldaIdent();
    // April has 30 days and no month has a day 0, so both the newcfg and the cfg date are invalid.
    writeOmbrel("[qor5]\noldVersPO=36\nnewcfg_day=31\nnewcfg_month=4\ncfg_day=0\n");
    // Opened after the packet is stored, so the message checked below comes from the
    // identification and not from the setup.
    qm::test::LogCapture log(lcViewer());
    ViewerState state = stateOf(52);
    ASSERT_TRUE(identify(state));
    EXPECT_FALSE(state.context.ConfigChangeDate.isValid());
    EXPECT_EQ(state.context.OldFirmwareVersion, 36);
    EXPECT_EQ(state.context.DataVersion, 25) << "the identification goes on";
    EXPECT_TRUE(log.contains(QStringLiteral("no configuration change known")));
}

TEST_F(NitIdentTest, CallingInPipeIsFoundBySerialAndRun)
{
    writeOmbrel("[qor1234]\ntype=mirelda\n");
    adapter::LiveTables(base(), QStringLiteral("_kQ_")).Creat(QStringLiteral("ident"));
    // Both rows carry the same N_QorNit, the serial number without a run digit, and differ in
    // Nitka. A search by N_QorNit alone could stop at run 1; Schet 1 in the second row shows which
    // was taken.
    putRow(QStringLiteral("ident"), {{"N_QorNit", 1234}, {"Nitka", 1}, {"TypeTV", 2}, {"TypDan", 450}});
    putRow(QStringLiteral("ident"), {{"N_QorNit", 1234}, {"Nitka", 2}, {"TypeTV", 2}, {"TypDan", 450}, {"Schet", 1}});
    // 12342 is serial 1234 followed by run 2.
    ViewerState state = stateOf(12342);
    // Must be set before identify, which then splits the pipe number into serial and run. The
    // check at the end shows that the flag survives the refilling of the context.
    state.context.IpServ = true;
    ASSERT_TRUE(identify(state));
    EXPECT_EQ(state.context.CurPipeIdText, QStringLiteral("1234"));
    EXPECT_EQ(state.context.MeterKind, 1) << "the row of run 2";
    EXPECT_TRUE(state.context.IpServ);
}

TEST_F(NitIdentTest, OlderIdentLayoutsReadMissingFlagsAsClearAndFloatsAsIntegers)
{
    writeOmbrel("[qor5]\ntype=mirelda\n");
    makeOlderIdent();
    // TypDan 450 is version 45, late enough for the flags to count, so they are clear below
    // because the table has no such fields.
    putRow(QStringLiteral("ident"), {{"N_QorNit", 51}, {"TypeTV", 2}, {"TypDan", 450}, {"NPlat", 5}});
    ViewerState state = stateOf(51);
    ASSERT_TRUE(identify(state));
    EXPECT_FALSE(state.context.NakEnabled);
    EXPECT_FALSE(state.context.B163ModeFlag);
    EXPECT_FALSE(state.context.MonthArchiveAvailable);
    // Without the field the general name is used, as for a QorType outside the models.
    EXPECT_EQ(state.context.DeviceTypeName, QStringLiteral("MIRELDA")) << "no QorType field";

    // The adapter appends Nak, then B153 and B163 as Float, one group a packet.
    writeOmbrel(kMireldaSection);
    // Two packets are needed: after the first the table would still lack B153, which the next
    // lines open and edit.
    storeMireldaIdent();
    storeMireldaIdent();
    EXPECT_EQ(base().open(QStringLiteral("ident")).field(u"B153").type(), tables::FieldType::Float);
    // 69 is 64 + 4 + 1, so bits 6, 2 and 0 are set and bit 1 is clear. The value arrives as a
    // floating-point number and has to become an integer before its bits can be tested.
    editRow(QStringLiteral("ident"), 51, {{"TypDan", 370}, {"B153", 69.0}});
    ASSERT_TRUE(identify(state));
    EXPECT_TRUE(state.context.MonthArchiveAvailable);
    EXPECT_TRUE(state.context.B153Bit2Flag);
    EXPECT_TRUE(state.context.B153Bit6Flag);
    EXPECT_FALSE(state.context.B153Bit1Flag);
}

TEST_F(NitIdentTest, AMeterKindKeepsNothingOfThePipeBeforeIt)
{
    writeOmbrel(kMireldaSection);
    storeMireldaIdent();
    ViewerState state = stateOf(51);
    ASSERT_TRUE(identify(state));
    EXPECT_EQ(state.context.MeterDigitsText, QStringLiteral("1"));
    editRow(QStringLiteral("ident"), 52, {{"Schet", 2}});
    // The same state goes on to the other pipe on purpose: the digits text of pipe 51 must not
    // survive in it.
    state.pipe.CurPipeId = 52;
    ASSERT_TRUE(identify(state));
    EXPECT_EQ(state.context.MeterDigitsText, QStringLiteral("0")) << "an averaging pitot tube reads no counter";
    EXPECT_TRUE(state.context.PitotTube);
    EXPECT_EQ(state.context.FlowmeterText, QStringLiteral("ОНТ:"));
    // Setting the kind back checks the other direction, that a flag once raised is cleared again.
    editRow(QStringLiteral("ident"), 52, {{"Schet", 0}});
    ASSERT_TRUE(identify(state));
    EXPECT_FALSE(state.context.PitotTube);
}

TEST_F(NitIdentTest, NoRowAfterAFoundOneLeavesNothingOfTheFirstPipe)
{
    writeOmbrel(kMireldaSection);
    storeMireldaIdent();
    writeOmbrel("[qor5]\ntype=brastow\nflow=1\nCRC32=FFFF\n");
    ViewerState state = stateOf(51);
    state.context.IpServ = false;
    // The first identification has to succeed and fill the context; otherwise the empty values
    // checked below would prove nothing.
    ASSERT_TRUE(identify(state));
    ASSERT_EQ(state.context.DataVersion, 25);
    // The stored record has two runs, so pipe 53 has no row.
    state.pipe.CurPipeId = 53;
    EXPECT_FALSE(identify(state));
    const PipeContext &c = state.context;
    EXPECT_FALSE(c.Identified);
    EXPECT_EQ(c.DataVersion, 0);
    EXPECT_FALSE(c.IsBrastow);
    EXPECT_FALSE(c.Gost8563Mode);
    EXPECT_TRUE(c.DeviceCrcText.isEmpty());
    EXPECT_TRUE(c.CurPipeName.isEmpty());
    EXPECT_TRUE(c.MeterDigitsText.isEmpty());
    EXPECT_TRUE(c.DpUnitText.isEmpty());
    // The pipe number is filled in even when no row is found.
    EXPECT_EQ(c.CurPipeIdText, QStringLiteral("53"));

    // The second way to find nothing: without the table identify returns false as well.
    base().remove(QStringLiteral("ident"));
    state.pipe.CurPipeId = 51;
    EXPECT_FALSE(identify(state)) << "no ident table";
}

// The real adapter program stores the identification that packettool sends it from
// an annotated fixture, as the scanner would.
class NitIdentFromKalmet : public adapter::test::AdapterTest {
  protected:
    QString program(const char *name) const
    {
        // If the variable is unset the path is empty, which QDir takes as the current directory.
        return QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QLatin1StringView(name));
    }
};

TEST_F(NitIdentFromKalmet, IdentifiesThePipesOfARecordTheAdapterStored)
{
    // The ini files and the base folder must exist before the adapter starts. The c:\base named
    // here is the folder base inside the test's home directory.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n");
    writeHomeFile(QStringLiteral("ombrel.ini"), "[qor1]\ntype=tarvenix\nname=Station 1\n");
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));

    QProcess kalmet;
    kalmet.setWorkingDirectory(homePath());
    kalmet.start(program("kalmet"), {});
    ASSERT_TRUE(kalmet.waitForStarted());
    const QString adapterClass = QStringLiteral("TAdapter");
    // packettool may start only once the adapter's window exists; starting the process alone does
    // not mean it can receive.
    ASSERT_NE(process::WaitForWindow(adapterClass, QString::fromUtf16(Caption::Adapter), 20s), 0u);
    QProcess packettool;
    packettool.setWorkingDirectory(homePath());
    packettool.start(program("packettool"),
                     {QStringLiteral("send"), QStringLiteral(VIEWER_REPORT_FIXTURES "/tarvenix-ident.hex")});
    EXPECT_TRUE(packettool.waitForFinished(20000));
    EXPECT_EQ(packettool.exitCode(), 0) << packettool.readAllStandardOutput().toStdString();
    // WM_QUIT ends the adapter's message loop. Waiting for the process to finish then makes sure
    // it no longer holds the tables this test opens next.
    winmsg::PostMessage(winmsg::FindWindow(adapterClass, QString::fromUtf16(Caption::Adapter)), WM_QUIT, 0, 0);
    EXPECT_TRUE(kalmet.waitForFinished(20000));

    tables::Options known;
    known.passwords = {QStringLiteral("_kQ_")};
    // Pipe 12 is run 2 of computer 1, hence the second name of the record below.
    ViewerState state = viewerStateOf(12);
    ASSERT_TRUE(NitIdent(tables::Database(inHome(QStringLiteral("base")), known)).identify(state));
    const PipeContext &c = state.context;
    EXPECT_EQ(c.DeviceFamily, FamilyCode::TarvenixCalc);
    EXPECT_EQ(c.CurPipeName, QStringLiteral("Вход 2"));
    EXPECT_EQ(c.CurComputerName, QStringLiteral("Station 1"));
    EXPECT_EQ(c.ContractHour, QTime(10, 0));
    EXPECT_EQ(c.DeviceTypeName, QStringLiteral("Tarvenix"));
    EXPECT_EQ(c.CalcStandardText, QStringLiteral("GERG-91")) << "Algoritm 1 of the calculation flag";
    EXPECT_EQ(c.PressureUnitText, QStringLiteral("кгс/см2"));
}

} // namespace
} // namespace qm::viewer::test
