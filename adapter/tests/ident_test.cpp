// The identification decoders through the intake: golden records of each family and
// firmware, laid out by hand, give the ident rows written here from the record
// tables; the byte rule of device names; the rules of the family 2 records by
// board, firmware and options; records that name more runs than they hold, no runs,
// a contract hour that is no time; a second packet that updates the rows in place;
// the configuration record of the older program and the FoxPro twin of each row.
#include "adapter/decoders/dosletters.h"
#include "adapter/decoders/identlayouts.h"
#include "adapter/outputs/legacylayouts.h"
#include "adapter/tests/parametersupport.h"
#include "platform/codepage/codepage.h"
#include "platform/dbf/dbf.h"
#include "platform/dbf/twin.h"

#include <QFile>

namespace qm::adapter::test {
namespace {

// Enters three addresses at once: ident rows are keyed 5 * 10 + run, so run 1 is row 51; the
// packets are sent for this computer; and its configuration record is the fifth in the older
// program's file. Tests that write 51 or 52 as literals depend on it too.
constexpr int kComputer = 5;

const QTime kTen(10, 0);

// A test writes the device's section, sends a hand-made record through the intake, then reads back
// the rows it left in ident. The section must come before the packet, because type, nVersPO, nPlat
// and tacc in it affect how the record is read and which values are stored.
class IdentTest : public ParameterTest {
  protected:
    // The 5 in the section name is a literal that has to match kComputer; change one without the
    // other and the packets are sent for a computer that has no section here.
    void useSection(const QByteArray &lines) const { writeOmbrel("[qor5]\n" + lines); }
    // Answers 0 when the packet is accepted and -1 when it is refused. The default letter 'i'
    // carries the ordinary identification record; the Cosvari second page needs 'f' and the
    // controller 'I'.
    std::int32_t identify(const QByteArray &record, char letter = 'i') const
    {
        return sendPacket(letter, 1, kComputer, record);
    }
    // Run 2 of computer 5 is row 52. A row that does not exist comes back empty, which the tests
    // use to prove that no run was written beyond the record's count. The key leaves one digit for
    // the run, so run 10 would fall on the next computer's numbers.
    Row ident(int run) const { return rowOf(QStringLiteral("ident"), kComputer * 10 + run); }
    // Counts the whole table, not only this computer's rows. A refused packet may leave no ident
    // table at all, and that counts as 0 instead of an attempt to open it.
    qint64 identRows() const
    {
        return base().exists(QStringLiteral("ident")) ? base().open(QStringLiteral("ident")).rowCount() : 0;
    }
};

// --- names ------------------------------------------------------------------

TEST(DeviceNames, CyrillicLettersMoveAcrossByteByByteAndEverythingElseKeepsItsByte)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // The first case takes both ends of each range of Cyrillic letters: 0x80-0x9F, 0xA0-0xAF and
    // 0xE0-0xEF. Lengths are given where the bytes need them: without the 7, the last array would
    // end at its zero byte and never test what follows it. That literal is also split after \x0A,
    // since a C directly behind it would be read as one more hex digit.
    const Case cases[] = {
        {QByteArray("\x80\x9F\xA0\xAF\xE0\xEF", 6), QStringLiteral("АЯапря")},
        {QByteArray("Line 7"), QStringLiteral("Line 7")},
        // "ё" (0xF1) and a frame line (0xB3) keep their bytes, read then as 1251.
        {QByteArray("\xF1\xB3", 2), codepage::fromCp1251(QByteArray("\xF1\xB3", 2))},
        // The text ends at the first zero byte; control characters are dropped.
        {QByteArray("AB\x0A"
                    "C\0DE",
                    7),
         QStringLiteral("ABC")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(dosToWinText(c.bytes, 16), c.text);
    }
    // Sixteen is the width of a name field; the longer input is cut, not refused.
    EXPECT_EQ(dosToWinText(QByteArray(20, 'x'), 16).size(), 16);
    // dosText converts the whole code page, so "ё" survives here, while dosToWinText above leaves
    // its byte 0xF1 as it was. Which of the two a decoder calls is therefore visible in the stored
    // name.
    EXPECT_EQ(dosText(codepage::toCp866(QStringLiteral("ёлка")), 16), QStringLiteral("ёлка"));
}

// --- Tarvenix family -----------------------------------------------------------

TEST_F(IdentTest, TarvenixRecordGivesOneRowPerRunWithTheCalculationFlagAsMethodAndAlgorithm)
{
    useSection("type=tarvenix\ntacc=30\n");
    // 0xC2 is 0x80 + 0x40 + 2. Each run takes 17 bytes, a name of 16 and then its pressure type,
    // so run 2 starts at 18; the contract hour is the last byte, 58. The record has no period: the
    // 30 expected below comes from tacc in the section.
    const QByteArray record = RawRecord(59)
                                  .byte(0, 0xC2) // family 1, calculation flag, two runs
                                  .dos(1, QStringLiteral("Нитка А1"))
                                  .byte(17, 1)
                                  .dos(18, QStringLiteral("Вход 2"))
                                  .byte(34, 0)
                                  .byte(58, 10)
                                  .bytes();
    ASSERT_EQ(identify(record), 0);

    // Values that belong to the device are repeated in the row of each run, so one Row serves both
    // checks. Algoritm and Rasch are both 1 because the single flag 0x40 feeds them both.
    const Row common{{"TypeTV", 1}, {"KontrH", kTen}, {"Period", 30}, {"Schet", 0}, {"EdVal", 0},    {"EdPer", 0},
                     {"EdDavl", 0}, {"EdTemp", 0},    {"EdAtmd", 0},  {"EdViz", 0}, {"Algoritm", 1}, {"Rasch", 1}};
    expectFields(ident(1), common);
    expectFields(ident(1), {{"NameNit", QStringLiteral("Нитка А1")}, {"TypDavl", 1}});
    expectFields(ident(2), common);
    expectFields(ident(2), {{"NameNit", QStringLiteral("Вход 2")}, {"TypDavl", 0}});
    // The record has room for a third run, but the head byte names two, and the count decides how
    // many rows are written.
    EXPECT_TRUE(ident(3).isEmpty());
}

TEST_F(IdentTest, TarvenixHeadByteGivesFamilyRunCountAndCalculationFlag)
{
    useSection("type=tarvenix\n");
    struct Case {
        int head;
        int family;
        int runs;
        int calculation;
    };
    // 0x83 is 0x80 + 3: family 1, three runs, flag 0x40 clear. 0xC1 is 0x80 + 0x40 + 1: family 1,
    // one run, flag set. A head byte of 0 is still a valid packet, answered with 0 and leaving no
    // rows.
    const Case cases[] = {{0x83, 1, 3, 0}, {0x03, 0, 3, 0}, {0xC1, 1, 1, 1}, {0x00, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.head);
        // identRows counts everything in the table, so the rows of the previous case have to go
        // first: after the three runs of 0x03, the single run of 0xC1 would otherwise still count
        // as three.
        LiveTables(base(), tablePassword()).Creat(QStringLiteral("ident"));
        base().empty(QStringLiteral("ident"));
        ASSERT_EQ(identify(RawRecord(59).byte(0, c.head).byte(58, 9).bytes()), 0);
        EXPECT_EQ(identRows(), c.runs);
        if (c.runs > 0)
            expectFields(ident(1), {{"TypeTV", c.family}, {"Rasch", c.calculation}, {"Algoritm", c.calculation}});
    }
}

TEST_F(IdentTest, ContractHourThatIsNoTimeOfDayFailsThePacket)
{
    useSection("type=tarvenix\n");
    // 24 is the first value past the last valid hour, 23. The record names two runs and neither
    // may be stored, so a bad hour must not leave part of the packet behind.
    EXPECT_EQ(identify(RawRecord(59).byte(0, 2).byte(58, 24).bytes()), -1);
    EXPECT_EQ(identRows(), 0);
}

// --- family 2 ------------------------------------------------------------------

TEST_F(IdentTest, MireldaRecordUpToFirmware44GivesTheRowsOfItsRuns)
{
    useSection("type=mirelda\nnVersPO=25\nnPlat=7\ntacc=15\n");
    ASSERT_EQ(identify(mireldaIdentRecord(2)), 0);

    // NPlat 1007 is the section's board 7 plus 1000, the mark of the second board variant. TypDan
    // 255 is firmware 25 times ten plus a last digit of 5. Period again comes from tacc.
    const Row device{{"TypeTV", 2},  {"TypDan", 255}, {"Rasch", 1},    {"Algoritm", 3},
                     {"EdVal", 1},   {"EdPer", 2},    {"EdDavl", 3},   {"EdTemp", 4},
                     {"EdAtmd", 5},  {"EdViz", 6},    {"NPlat", 1007}, {"KontrH", kTen},
                     {"Period", 15}, {"Nak", 1},      {"B153", 0x21},  {"B163", 6}};
    expectFields(ident(1), device);
    // Counter wins over the pitot tube; density input with a source, then the mass rule.
    expectFields(ident(1), {{"NameNit", QStringLiteral("Нитка 1")},
                            {"Kondens", 1},
                            {"Schet", 1},
                            {"LowPerep", 1},
                            {"VvodPlot", 3},
                            {"TypDavl", 1}});
    expectFields(ident(2), device);
    expectFields(ident(2), {{"NameNit", QStringLiteral("Нитка 2")},
                            {"Kondens", 0},
                            {"Schet", 0},
                            {"LowPerep", 0},
                            {"VvodPlot", 0},
                            {"TypDavl", 0}});
    EXPECT_TRUE(ident(3).isEmpty());
}

TEST_F(IdentTest, MireldaRecordFromFirmware45GivesTheRowsOfItsRuns)
{
    useSection("type=pendrel\nnVersPO=45\ntacc=60\n");
    // From firmware 45 the names lie 18 bytes apart, at 2, 20 and 38, while the configuration
    // bytes of the three runs stand together at 72, 73 and 74. Byte 155 is filled on purpose: if
    // it were read, NPlat would become 1012 instead of 12.
    const QByteArray record = RawRecord(200)
                                  .byte(0, 3)
                                  .dos(2, QStringLiteral("Первая"))
                                  .byte(18, 0x10)
                                  .dos(20, QStringLiteral("Вторая"))
                                  .byte(36, 0x80)
                                  .dos(38, QStringLiteral("Третья"))
                                  .byte(62, 0x29) // bits 0-4: 9 o'clock
                                  .byte(64, 45)
                                  .byte(68, 0x80 | 0x30) // b1, mass and density; no method bit
                                  .byte(69, 0x01)        // b2
                                  .byte(70, 12)
                                  .byte(71, 0x05)
                                  .byte(72, 0x02) // run code 2
                                  .byte(73, 0x41) // condensate, density input
                                  .byte(74, 0xA0) // counter, pressure type
                                  .byte(101, 1)
                                  .byte(102, 2)
                                  .byte(103, 3)
                                  .byte(104, 4)
                                  .byte(149, 0x02) // run 2: mass option
                                  .byte(150, 0x04) // run 3: averaging pitot tube
                                  .byte(152, 0x05) // run 2: density source
                                  .byte(154, 0x20)
                                  .byte(155, 0x09) // not read from firmware 45
                                  .byte(164, 0x02) // accumulated totals
                                  .bytes();
    ASSERT_EQ(identify(record), 0);

    // Board 12 clears the device algorithm; EdVal and EdViz are not written.
    const Row device{{"TypeTV", 2},  {"TypDan", 453}, {"Rasch", 1},   {"NPlat", 12},         {"KontrH", QTime(9, 0)},
                     {"Period", 60}, {"Nak", 1},      {"B153", 0x20}, {"B163", 2},           {"EdPer", 1},
                     {"EdDavl", 2},  {"EdTemp", 3},   {"EdAtmd", 4},  {"EdVal", QVariant()}, {"EdViz", QVariant()}};
    for (int run = 1; run <= 3; ++run)
        expectFields(ident(run), device);
    // Run 1 has run code 2 on board 12, which gives algorithm 7. The device's own algorithm byte,
    // 5, is cleared by that board and must not show up in any run.
    expectFields(ident(1), {{"NameNit", QStringLiteral("Первая")},
                            {"Algoritm", 7},
                            {"Kondens", 0},
                            {"Schet", 0},
                            {"LowPerep", 1},
                            {"VvodPlot", 0},
                            {"TypDavl", 0}});
    // Run 2 has density input with a source, and the mass option as well; the mass rule has the
    // last word, so VvodPlot is 4 and not the 2 of a plain density source.
    expectFields(ident(2), {{"Algoritm", 0}, {"Kondens", 1}, {"Schet", 1}, {"LowPerep", 0}, {"VvodPlot", 4}});
    // Run 3 has both the counter bit in byte 74 and the pitot tube option in byte 150. Schet 1
    // shows that the counter wins here too.
    expectFields(ident(3), {{"Algoritm", 0}, {"Schet", 1}, {"VvodPlot", 0}, {"TypDavl", 1}});
}

TEST_F(IdentTest, DelvaneRecordConvertsItsNamesFullyAndHasNoAlgorithm7)
{
    useSection("type=delvane\nnVersPO=30\n");
    // Board 12 with run code 2 would give algorithm 7 on a Mirelda; here the record's 6 stays. The
    // density source in byte 151 is set as well, yet VvodPlot remains 1. The hour 0x13 is 19, and
    // the second board variant turns board 12 into NPlat 1012.
    const QByteArray record = RawRecord(200)
                                  .byte(0, 1)
                                  .dos(2, QStringLiteral("ёлка-1"))
                                  .byte(62, 0x13)
                                  .byte(64, 30)
                                  .byte(68, 0x04) // calculation method
                                  .byte(70, 12)
                                  .byte(71, 0x06)
                                  .byte(72, 0x42) // run code 2, density input
                                  .byte(151, 0x01)
                                  .byte(155, 0x09) // second board variant, accumulated totals
                                  .byte(164, 0x02)
                                  .bytes();
    ASSERT_EQ(identify(record), 0);
    expectFields(ident(1), {{"NameNit", QStringLiteral("ёлка-1")},
                            {"TypDan", 300},
                            {"Rasch", 1},
                            {"Algoritm", 6},
                            {"NPlat", 1012},
                            {"Nak", 1},
                            {"KontrH", QTime(19, 0)},
                            {"VvodPlot", 1},
                            {"Kondens", 0}});
}

// Rules of the family 2 records, each case a record built through the declarations.
struct MireldaCase {
    const char *what;
    const char *section;
    // Picks the offsets the bytes are written at. It has to suit nVersPO in the section:
    // IdentCorrRecord below firmware 45, Ident45Record from 45 on.
    const RecordLayout *layout;
    // The run count must be the first pair, because the test reads it back from the front of this
    // list to know how many rows to expect.
    std::vector<std::pair<const RecordField *, int>> bytes;
    Row expected; // nothing: the packet fails
};

// The parameter is an index into mireldaCases(), which builds its list anew on each call. The
// stored field pointers stay valid because they point to declarations at namespace scope, not into
// the list.
class MireldaRules : public IdentTest, public ::testing::WithParamInterface<int> {};

// The first five cases set the algorithm for run code 2. From firmware 45 the record's board
// decides: 21 gives 7, 13 clears the algorithm to 0, and 5 keeps the record's 4. At firmware 20 a
// board named in the section comes before the one in the record, so nPlat=5 keeps algorithm 4
// although the record says 12.
std::vector<MireldaCase> mireldaCases()
{
    namespace C = layout::identcorr;
    namespace F = layout::ident45;
    const RecordLayout *corrLayout = &layout::IdentCorrRecord;
    const RecordLayout *f45Layout = &layout::Ident45Record;
    // Density input alone gives VvodPlot 1; from firmware 10 a source makes it 2. The mass rule
    // needs both option bits 4-5: 0xB0 has them, 0x90 lacks bit 5 and leaves 0. The hour byte 0x21
    // is read two ways: bits 0-4 give 1 o'clock, while the six bits of Delvane give 33, which is
    // no time, so that case has no expected row.
    return {
        {"firmware 45, board 13, run code 2",
         "type=mirelda\nnVersPO=45",
         f45Layout,
         {{&F::runCount, 1}, {&F::firmware, 45}, {&F::board, 13}, {&F::algorithm, 4}, {&F::config[0], 2}},
         {{"Algoritm", 0}}},
        {"firmware 45, board 21, run code 2",
         "type=mirelda\nnVersPO=45",
         f45Layout,
         {{&F::runCount, 1}, {&F::firmware, 45}, {&F::board, 21}, {&F::config[0], 2}},
         {{"Algoritm", 7}}},
        {"firmware 45, board 5, run code 2",
         "type=mirelda\nnVersPO=45",
         f45Layout,
         {{&F::runCount, 1}, {&F::firmware, 45}, {&F::board, 5}, {&F::algorithm, 4}, {&F::config[0], 2}},
         {{"Algoritm", 4}}},
        {"firmware 20, section board 12, run code 2",
         "type=mirelda\nnVersPO=20\nnPlat=12",
         corrLayout,
         {{&C::runCount, 1}, {&C::firmware, 20}, {&C::board, 12}, {&C::algorithm, 4}, {&C::config[0], 2}},
         {{"Algoritm", 7}, {"NPlat", 12}}},
        {"firmware 20, record board 12 only",
         "type=mirelda\nnVersPO=20\nnPlat=5",
         corrLayout,
         {{&C::runCount, 1}, {&C::firmware, 20}, {&C::board, 12}, {&C::algorithm, 4}, {&C::config[0], 2}},
         {{"Algoritm", 4}}},
        {"firmware 9: density input without the source rule",
         "type=mirelda\nnVersPO=9",
         corrLayout,
         {{&C::runCount, 1}, {&C::firmware, 9}, {&C::config[0], 0x41}, {&C::density[0], 1}},
         {{"VvodPlot", 1}, {"Kondens", 1}}},
        {"firmware 10: density input with a source",
         "type=mirelda\nnVersPO=10",
         corrLayout,
         {{&C::runCount, 1}, {&C::firmware, 10}, {&C::config[0], 0x41}, {&C::density[0], 1}},
         {{"VvodPlot", 2}}},
        {"mass rule of variant 1",
         "type=mirelda\nnVersPO=10",
         corrLayout,
         {{&C::runCount, 1}, {&C::firmware, 10}, {&C::options, 0xB0}, {&C::config[0], 0x03}, {&C::option[0], 0x02}},
         {{"VvodPlot", 4}, {"TypDan", 101}}},
        {"mass rule without the option bits 4-5",
         "type=mirelda\nnVersPO=10",
         corrLayout,
         {{&C::runCount, 1}, {&C::firmware, 10}, {&C::options, 0x90}, {&C::config[0], 0x03}, {&C::option[0], 0x02}},
         {{"VvodPlot", 0}}},
        {"firmware 45, mass rule without density source",
         "type=mirelda\nnVersPO=45",
         f45Layout,
         {{&F::runCount, 1}, {&F::firmware, 45}, {&F::options, 0x30}, {&F::config[0], 0x01}, {&F::option[0], 0x02}},
         {{"VvodPlot", 3}}},
        {"firmware 18: no second board variant",
         "type=mirelda\nnVersPO=18",
         corrLayout,
         {{&C::runCount, 1}, {&C::firmware, 18}, {&C::board, 3}, {&C::boardVariant, 0x09}},
         {{"NPlat", 3}, {"Nak", 0}}},
        {"firmware 45: contract hour bits 0-4",
         "type=mirelda\nnVersPO=45",
         f45Layout,
         {{&F::runCount, 1}, {&F::firmware, 45}, {&F::contractHour, 0x21}},
         {{"KontrH", QTime(1, 0)}}},
        {"Delvane: contract hour bits 0-5",
         "type=delvane\nnVersPO=45",
         f45Layout,
         {{&F::runCount, 1}, {&F::firmware, 45}, {&F::contractHour, 0x21}},
         {}},
        {"a count above the three runs held",
         "type=mirelda\nnVersPO=45",
         f45Layout,
         {{&F::runCount, 7}, {&F::firmware, 45}},
         {{"TypeTV", 2}}},
    };
}

TEST_P(MireldaRules, Apply)
{
    const MireldaCase c = mireldaCases()[std::size_t(GetParam())];
    SCOPED_TRACE(c.what);
    useSection(QByteArray(c.section) + "\n");
    FixedRecord record(*c.layout);
    for (const auto &[field, value] : c.bytes)
        record.setByte(*field, std::uint8_t(value));
    QByteArray bytes = record.bytes();
    // Both layouts go out as packets of 200 bytes, padded with zeros, so that a case tests its
    // rule and not the check for short packets.
    bytes.resize(200, '\0');
    // Has to exist before the packet is sent, or the warning about the run count would be missed.
    const LogCapture log(lcAdapter());
    const std::int32_t answer = identify(bytes);
    // An empty row stands for a refused packet, and there is nothing further to compare.
    if (c.expected.isEmpty()) {
        EXPECT_EQ(answer, -1);
        return;
    }
    ASSERT_EQ(answer, 0);
    expectFields(ident(1), c.expected);
    // For the case that names 7 runs this is min(7, 3) = 3 rows, and the packet is still accepted.
    const int runs = c.bytes.front().second;
    EXPECT_EQ(identRows(), std::min(runs, 3));
    // Checked in both directions: the warning must appear for the count of 7 and stay away for
    // counts that fit. The 7 is part of the text, so a further case with another excessive count
    // would need its own message here.
    EXPECT_EQ(log.contains(QStringLiteral("names 7 runs; its record holds 3")), runs > 3);
}

// Range leaves out its end, so the indexes run from 0 to size - 1, and a case added to the list is
// run without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, MireldaRules, ::testing::Range(0, int(mireldaCases().size())));

TEST_F(IdentTest, SecondPacketUpdatesTheRowsInPlaceAndKeepsWhatItDoesNotWrite)
{
    useSection("type=mirelda\nnVersPO=25\nnPlat=7\n");
    // Row 51 exists before the first packet. KalibSch and Nitka are columns this record does not
    // write and must survive; TypDan is one it does write, so 250 has to become 255.
    putIdent(51, {{QStringLiteral("KalibSch"), 2.5}, {QStringLiteral("Nitka"), 1}, {QStringLiteral("TypDan"), 250}});
    ASSERT_EQ(identify(mireldaIdentRecord(2)), 0);
    // The first packet updates row 51 and adds row 52; the second finds both and must add neither
    // again.
    ASSERT_EQ(identify(mireldaIdentRecord(2)), 0);
    EXPECT_EQ(rowCount(QStringLiteral("ident"), 51), 1);
    EXPECT_EQ(rowCount(QStringLiteral("ident"), 52), 1);
    expectFields(ident(1), {{"KalibSch", 2.5}, {"Nitka", 1}, {"TypDan", 255}});
}

TEST_F(IdentTest, PacketShorterThanItsRecordIsRefused)
{
    useSection("type=mirelda\nnVersPO=25\n");
    // The head and the run names are still within these 158 bytes, yet nothing may be stored from
    // a record that is cut short.
    EXPECT_EQ(identify(mireldaIdentRecord(2).first(158)), -1);
    EXPECT_EQ(identRows(), 0);
}

TEST_F(IdentTest, EachRunGoesToTheConfigurationRecordOfTheOlderProgramAndToTheFoxProTwin)
{
    useSection("type=mirelda\nnVersPO=25\nnPlat=7\n");
    ASSERT_EQ(identify(mireldaIdentRecord(2)), 0);

    QFile config(tembrinFile(QStringLiteral("Config.tvl")));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // Records are of fixed size and follow one another from computer 1, so computer 5 starts after
    // four of them.
    ASSERT_TRUE(config.seek(qint64(kComputer - 1) * legacy::ConfigRecord.size));
    const FixedRecord stored(legacy::ConfigRecord, config.read(legacy::ConfigRecord.size));
    // The older program keeps names in code page 866 at one byte per character, so the seven
    // characters of the name are exactly the first seven bytes.
    EXPECT_EQ(stored.raw(legacy::config::runName1).first(7), codepage::toCp866(QStringLiteral("Нитка 1")));
    EXPECT_EQ(stored.raw(legacy::config::runName2).first(7), codepage::toCp866(QStringLiteral("Нитка 2")));
    // One byte packs the columns that ident keeps apart: 0x80 + 0x20 + 0x10 + 0x01 = 0xB1. The
    // comparison is exact, so a stray bit fails it as well.
    EXPECT_EQ(stored.byte(legacy::config::runFlags1), 0x80 | 0x10 | 0x20 | 0x01); // Schet, LowPerep, TypDavl, Kondens
    EXPECT_EQ(stored.byte(legacy::config::contractHour), 10);

    const dbf::Table twin = dbf::Table::open(dbf::twinPath(adapter->settings().Dbf_Path, QStringLiteral("ident")),
                                             dbf::Table::Access::Read);
    // The twin uses the same key as ident, computer * 10 + run, under the name N_QorNit; a row
    // that is found has an index of 0 or more.
    EXPECT_GE(twin.locate(QStringLiteral("N_QorNit"), 51), 0);
    EXPECT_GE(twin.locate(QStringLiteral("N_QorNit"), 52), 0);
}

// --- Cosvari family and the controller ---------------------------------------------

TEST_F(IdentTest, CosvariPagesFillTheFirstThreeRunsAndThenTheRest)
{
    useSection("type=cosvari\n");
    // Each run has a block of 38 bytes, starting at 1, 39 and 77: the name, the pressure type at
    // +16, the flags at +17 and five reals from +18. For run 2 that puts the flags at 56 and the
    // reals at 57 to 73. Byte 0 counts all five runs of the device, although a page holds three.
    const QByteArray first = RawRecord(125)
                                 .byte(0, 5)
                                 .dos(1, QStringLiteral("Линия 1"))
                                 .byte(17, 1)
                                 .byte(18, 4) // counter
                                 .real(19, 1.5f)
                                 .real(23, 10)
                                 .real(27, 250)
                                 .real(31, 6.25f)
                                 .real(35, 40)
                                 .dos(39, QStringLiteral("Линия 2"))
                                 .byte(56, 2) // low differential range
                                 .real(57, 99)
                                 .real(69, 2.5f)
                                 .real(73, 16)
                                 .dos(77, QStringLiteral("Линия 3"))
                                 .byte(93, 1)
                                 .real(107, 1)
                                 .real(111, 0.5f)
                                 .byte(115, 0xE1) // algorithm 3; pitot tube on blocks 2 and 3
                                 .byte(116, 8)
                                 .byte(117, 5)
                                 .byte(118, 12)
                                 .bytes();
    ASSERT_EQ(identify(first), 0);

    const Row device{{"TypeTV", 3},  {"Rasch", 1},   {"Algoritm", 3}, {"KontrH", QTime(8, 0)},
                     {"Kondens", 0}, {"TypDan", 12}, {"NPlat", 0},    {"Period", 5},
                     {"EdVal", 0},   {"EdViz", 0}};
    for (int run = 1; run <= 3; ++run)
        expectFields(ident(run), device);
    expectFields(ident(1), {{"NameNit", QStringLiteral("Линия 1")},
                            {"Schet", 1},
                            {"KalibSch", 1.5},
                            {"MinRSch", 10.0},
                            {"MaxRSch", 250.0},
                            {"LowPerep", 0},
                            {"TypDavl", 1},
                            {"VerxP", 6.25},
                            {"VerxDP", 40.0}});
    // Run 2 has no counter, so the 99 placed in its calibration field at 57 must not reach the
    // table: KalibSch stays null.
    expectFields(ident(2), {{"Schet", 2}, {"LowPerep", 1}, {"KalibSch", QVariant()}, {"VerxP", 2.5}, {"VerxDP", 16.0}});
    expectFields(ident(3), {{"Schet", 2}, {"LowPerep", 0}, {"TypDavl", 1}, {"VerxP", 1.0}, {"VerxDP", 0.5}});
    // The device has five runs, but the fourth is written only when the second page arrives.
    EXPECT_TRUE(ident(4).isEmpty());

    // The second page, old version: method bit 7, algorithm bits 0-1.
    const QByteArray second = RawRecord(125)
                                  .byte(0, 5)
                                  .dos(1, QStringLiteral("Линия 4"))
                                  .byte(18, 3)
                                  .dos(39, QStringLiteral("Линия 5"))
                                  .byte(56, 4)
                                  .real(57, 0.75f)
                                  .dos(77, QStringLiteral("Лишняя"))
                                  .byte(115, 0x82)
                                  .byte(116, 8)
                                  .byte(118, 5)
                                  .bytes();
    ASSERT_EQ(identify(second, 'f'), 0);
    expectFields(ident(4), {{"NameNit", QStringLiteral("Линия 4")},
                            {"Schet", 0},
                            {"LowPerep", 1},
                            {"TypDan", 5},
                            {"Rasch", 1},
                            {"Algoritm", 2}});
    // Flag 4 marks a counter as on the first page, so here the calibration value at 57 is kept.
    expectFields(ident(5), {{"NameNit", QStringLiteral("Линия 5")}, {"Schet", 1}, {"KalibSch", 0.75}});
    EXPECT_TRUE(ident(6).isEmpty());
}

TEST_F(IdentTest, ControllerRowTakesTheContractHourFromTheSection)
{
    // 70 is 64 + 6; bit 6 lies outside the mask and is dropped, which leaves 6. With no tacc in
    // the section, Period comes from byte 10 of the record.
    useSection("type=Pelmark\nKontrH=70\n"); // bits 0-5: 6 o'clock
    ASSERT_EQ(identify(RawRecord(11).byte(3, 7).byte(10, 5).bytes(), 'I'), 0);
    expectFields(ident(1), {{"TypeTV", 4}, {"Period", 5}, {"KontrH", QTime(6, 0)}, {"TypDan", 70}});
    // The controller is stored as run 1 of its computer and has no further rows.
    EXPECT_EQ(identRows(), 1);
}

} // namespace
} // namespace qm::adapter::test
