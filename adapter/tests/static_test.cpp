// The static parameter decoders of the local path through the intake: golden records
// of each family and firmware, laid out by hand, give the one stat row of the pipe
// and the record of the older program's static file; the branches on the pipe's
// method, meter kind, algorithm and low range; the Delvane records after their
// re-pack; a reading time that is no time; a second packet that updates the row.
#include "adapter/decoders/staticparams.h"
#include "adapter/tests/parametersupport.h"
#include "platform/dbf/dbf.h"
#include "platform/dbf/twin.h"

#include <QFile>

namespace qm::adapter::test {
namespace {

// Lays out static records byte by byte, sends them as 's' packets through the intake and compares
// the result with the pipe's stat row and with the record bytes in the older program's file. The
// fixture tests first call pipe(), which sets the device type in ombrel.ini and the family,
// firmware and calculation settings in ident; these steer the decoding, so they must be in place
// before sendStatic(). The numbers are binary fractions such as 0.6875, so a float read from the
// record equals the expected double exactly.
constexpr int kComputer = 5;
// The key joins computer and run as computer × 10 + run: 5 × 10 + 1 = 51. It has to agree with the
// computer and the run 1 that sendStatic() passes, or the rows are looked up under another pipe.
constexpr int kPipe = 51;
// The pipe's record in the static files: N × 3 + run − 4.
constexpr int kStaticRecord = kComputer * 3 + 1 - 4;

// The same moment that stampMonthFirst() writes as bytes; change both together, since kGasAndPipe
// expects it in Dat.
const QDateTime kRead(QDate(2025, 6, 14), QTime(11, 30, 15));

// The reading time, month first, with bits 6-7 of the day set (they are not read).
RawRecord &stampMonthFirst(RawRecord &record, int at)
{
    // The day byte is 0xC0 | 14 = 206, so a decoder that does not mask the two high bits gets no
    // valid day. The year is one byte, 25 for 2025. The stamp takes six bytes, at to at + 5.
    return record.byte(at, 6)
        .byte(at + 1, 0xC0 | 14)
        .byte(at + 2, 25)
        .byte(at + 3, 11)
        .byte(at + 4, 30)
        .byte(at + 5, 15);
}

// Floats 16..52 of the family 2 records, and of the Tarvenix records up to 40.
RawRecord &gasAndPipe(RawRecord &record)
{
    // Seven floats, four bytes apart, fill bytes 16 to 43. What follows from 44 on differs between
    // the families, so each caller adds it.
    return record.real(16, 0.6875f)
        .real(20, 1.25f)
        .real(24, 2.5f)
        .real(28, 300)
        .real(32, 150.5f)
        .real(36, 101.25f)
        .real(40, 0.0625f);
}

// Dat stands among the gas fields, so a test that compares this row also checks that the reading
// time was found at the right offset.
const Row kGasAndPipe{{"Plotn", 0.6875}, {"Co2", 1.25},      {"No2", 2.5},       {"DTrub", 300.0},
                      {"DSu", 150.5},    {"AtPres", 101.25}, {"Otsech", 0.0625}, {"Dat", kRead}};

class StaticTest : public ParameterTest {
  protected:
    // Writes both sources of the pipe's settings, the [qor5] section and the ident row, so a loop
    // can call it again to switch to the next case.
    void pipe(const QByteArray &section, const QVariantMap &ident) const
    {
        writeOmbrel("[qor5]\n" + section);
        putIdent(kPipe, ident);
    }
    // The tests expect 0 for a stored record and -1 for a refused one.
    std::int32_t sendStatic(const QByteArray &record) const { return sendPacket('s', 1, kComputer, record); }
    Row stat() const { return rowOf(QStringLiteral("stat"), kPipe); }
    // The pipe's record in a static file of the older program.
    QByteArray staticRecord(const QString &file, int size) const
    {
        // With N = 5 and run 1 the record index is 12, so for 67-byte records the read starts at
        // byte 804. A file that cannot be opened gives an empty array, which fails the comparison
        // with the sent bytes.
        QFile records(tembrinFile(file));
        if (!records.open(QIODevice::ReadOnly) || !records.seek(qint64(kStaticRecord) * size))
            return {};
        return records.read(size);
    }
};

// The defaults describe a pipe without a calculation method and with the low differential range
// switched on. LowPerep defaults to 1 because 0 would make DPsw zero whatever the record holds.
QVariantMap identOf(int family, int typDan, int rasch = 0, int algoritm = 0, int schet = 0, int lowPerep = 1)
{
    return {{QStringLiteral("TypeTV"), family}, {QStringLiteral("TypDan"), typDan},
            {QStringLiteral("Rasch"), rasch},   {QStringLiteral("Algoritm"), algoritm},
            {QStringLiteral("Schet"), schet},   {QStringLiteral("LowPerep"), lowPerep}};
}

// --- Tarvenix family -----------------------------------------------------------

TEST_F(StaticTest, TarvenixFamily0RecordGivesTheRowAndTheFileRecord)
{
    pipe("type=tarvenix\n", identOf(0, 0));
    // The fields end at byte 60 and the six time bytes fill 61 to 66, which makes 67 bytes.
    RawRecord record(67);
    gasAndPipe(record).real(44, 0.5f).real(48, 6.25f).real(52, 62.5f).real(56, 3.125f).byte(60, 2);
    stampMonthFirst(record, 61);
    ASSERT_EQ(sendStatic(record.bytes()), 0);

    expectFields(stat(), kGasAndPipe);
    expectFields(stat(), {{"Knelin", 0.5}, {"LowCell", 6.25}, {"HighCell", 62.5}, {"DPsw", 3.125}, {"Otbor", 2}});
    EXPECT_EQ(staticRecord(QStringLiteral("Tembrin.sta"), 67), record.bytes());
    // One stored record already gives the file its full length of 256 records, 256 × 67 = 17152
    // bytes, so a record's place can be computed from its index.
    EXPECT_EQ(QFile(tembrinFile(QStringLiteral("Tembrin.sta"))).size(), 256 * 67);
}

// The six floats from byte 66 lie at the same offsets for both methods; Rasch alone decides which
// stat fields they go to. With Rasch 1 the float at 66 is AcP, with Rasch 0 it is PBeta.
TEST_F(StaticTest, TarvenixFamily1RecordNamesItsCoefficientsByTheCalculationMethod)
{
    struct Case {
        int rasch;
        const char *names[6];
    };
    const Case cases[] = {{1, {"AcP", "BcP", "CcP", "AcS", "BcS", "CcS"}},
                          {0, {"PBeta", "SBeta", "DPMin", "DPMax", "SPMin", "SPMax"}}};
    // Both cases write the same stat row. That does no harm here, because the two lists of names
    // share no field and no blank field is expected.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rasch);
        pipe("type=tarvenix\n", identOf(1, 0, c.rasch));
        RawRecord record(96);
        gasAndPipe(record).byte(60, 1).byte(61, 3).real(62, 0.03125f);
        for (int i = 0; i < 6; ++i)
            record.real(66 + 4 * i, float(i + 1) / 4);
        // The sixth float starts at 66 + 4 × 5 = 86 and ends at 89, so the time follows directly
        // at 90 and closes the 96 bytes.
        stampMonthFirst(record, 90);
        ASSERT_EQ(sendStatic(record.bytes()), 0);
        expectFields(stat(), kGasAndPipe);
        expectFields(stat(), {{"Otbor", 1}, {"Press", 3}, {"Rough", 0.03125}});
        for (int i = 0; i < 6; ++i)
            expectFields(stat(), {{c.names[i], double(i + 1) / 4}});
        EXPECT_EQ(staticRecord(QStringLiteral("Tembrin.stu"), 96), record.bytes());
    }
}

// --- family 2 --------------------------------------------------------------------

// A family 2 record of `size` bytes with its common part.
RawRecord family2(int size)
{
    // Sets bytes up to 68, the part shared by the layouts of this family. The caller adds what
    // follows and the reading time, whose place depends on the size. The cell bytes 200 and 250
    // are above 127, so reading them as signed would give negative numbers.
    RawRecord record(size);
    gasAndPipe(record)
        .real(44, 0.375f)    // SBeta
        .real(48, 0.625f)    // PBeta
        .real(52, 0.015625f) // Rough
        .byte(56, 200)       // LowCell
        .byte(57, 250)       // HighCell
        .real(60, 0.25f)     // U_Tsg
        .real(64, 1.5f)      // DPsw
        .byte(68, 1);        // Otbor
    return record;
}

// LowCell, HighCell and DPsw are left out on purpose: the cells come from different places in
// different layouts, and DPsw depends on LowPerep.
const Row kFamily2Common{{"SBeta", 0.375}, {"PBeta", 0.625}, {"Rough", 0.015625}, {"U_Tsg", 0.25}, {"Otbor", 1}};

// The shortest layout of the family: the time follows the common part directly, at 69 to 74. It
// has no room for coefficients, so AcS must stay blank.
TEST_F(StaticTest, StatkorRecordGivesTheRowTheFileRecordAndTheFoxProTwin)
{
    pipe("type=mirelda\n", identOf(2, 250));
    RawRecord record = family2(75);
    stampMonthFirst(record, 69);
    ASSERT_EQ(sendStatic(record.bytes()), 0);

    expectFields(stat(), kGasAndPipe);
    expectFields(stat(), kFamily2Common);
    expectFields(stat(), {{"LowCell", 200.0}, {"HighCell", 250.0}, {"DPsw", 1.5}, {"AcS", QVariant()}});
    EXPECT_EQ(staticRecord(QStringLiteral("stat.kor"), 75), record.bytes());
    const dbf::Table twin =
        dbf::Table::open(dbf::twinPath(adapter->settings().Dbf_Path, QStringLiteral("stat")), dbf::Table::Access::Read);
    // locate() is expected to give a row position, and 0 is a valid one, hence the comparison with
    // 0 instead of a test for true.
    EXPECT_GE(twin.locate(QStringLiteral("N_QorNit"), kPipe), 0);
}

TEST_F(StaticTest, WithoutTheLowDifferentialRangeTheSwitchPointIsZeroInRowAndFile)
{
    // The last argument is LowPerep = 0. The record still carries 1.5 at byte 64.
    pipe("type=mirelda\n", identOf(2, 250, 0, 0, 0, 0));
    RawRecord record = family2(75);
    stampMonthFirst(record, 69);
    ASSERT_EQ(sendStatic(record.bytes()), 0);
    expectFields(stat(), {{"DPsw", 0.0}});
    // The expected file record is a copy with the float at 64 set to zero; copying first keeps the
    // sent record as it was. The other bytes must arrive unchanged.
    EXPECT_EQ(staticRecord(QStringLiteral("stat.kor"), 75), RawRecord(record).real(64, 0).bytes());
}

// The common part still holds 200 and 250 in bytes 56 and 57, yet LowCell and HighCell must stay
// blank: this layout ignores those bytes.
TEST_F(StaticTest, StatF5PRecordCarriesTheCoefficientsAndNoCells)
{
    pipe("type=mirelda\n", identOf(2, 250, 1));
    RawRecord record = family2(99);
    // Gives 2, 4, 6, 8, 10 and 12 at bytes 69 to 92, so a swapped pair of coefficients shows. The
    // time follows at 93.
    for (int i = 0; i < 6; ++i)
        record.real(69 + 4 * i, float(i + 1) * 2);
    stampMonthFirst(record, 93);
    ASSERT_EQ(sendStatic(record.bytes()), 0);
    expectFields(stat(), kFamily2Common);
    expectFields(stat(), {{"AcS", 2.0},
                          {"BcS", 4.0},
                          {"CcS", 6.0},
                          {"AcP", 8.0},
                          {"BcP", 10.0},
                          {"CcP", 12.0},
                          {"LowCell", QVariant()},
                          {"HighCell", QVariant()},
                          {"Dat", kRead}});
    EXPECT_EQ(staticRecord(QStringLiteral("stat.stk"), 99), record.bytes());
}

// statsmes (Algoritm 7) and stat45 (firmware 45): what the method, the meter kind and
// the algorithm select.
struct FullCase {
    const char *what;
    int typDan;
    int rasch;
    int algoritm;
    int schet;
    // Holds what the case selects; the fields common to the cases are checked separately in the
    // loop.
    Row expected;
};

TEST_F(StaticTest, FullRecordsSelectTheirFieldsByMethodMeterAndAlgorithm)
{
    // Three places can supply the cells, and each holds its own pair: bytes 56 and 57 hold 200 and
    // 250, the later floats 20 and 40, and the extra floats of firmware 45 hold 8 and 16. The pair
    // found in the row therefore tells which place was read.
    const FullCase cases[] = {
        {"statsmes, method, orifice",
         250,
         1,
         7,
         0,
         {{"AcS", 1.0}, {"CcP", 6.0}, {"LowCell", 20.0}, {"HighCell", 40.0}, {"DPMin", 0.5}, {"SPMax", 4.0}}},
        {"statsmes, no method, pitot tube",
         250,
         0,
         7,
         2,
         {{"AcS", QVariant()}, {"LowCell", 200.0}, {"HighCell", 250.0}, {"DPMin", 0.5}, {"SPMax", 4.0}}},
        {"stat45, method, orifice",
         450,
         1,
         3,
         0,
         {{"AcS", 1.0}, {"CcP", 6.0}, {"LowCell", 20.0}, {"HighCell", 40.0}, {"DPMin", 0.5}, {"SPMax", 4.0}}},
        {"stat45, algorithm 8, pitot tube",
         450,
         0,
         8,
         2,
         {{"AcS", QVariant()}, {"LowCell", 8.0}, {"HighCell", 16.0}, {"DPMin", 0.5}}},
    };
    for (const FullCase &c : cases) {
        SCOPED_TRACE(c.what);
        pipe("type=mirelda\n", identOf(2, c.typDan, c.rasch, c.algoritm, c.schet));
        const bool f45 = c.typDan == 450;
        RawRecord record = family2(f45 ? 132 : 123);
        // Firmware 45 starts its coefficients one byte later, at 70. After them it has two more
        // floats at 94 and 98, so cells and ranges lie 1 + 8 = 9 bytes further on than in the
        // shorter record: 102 against 93 and 110 against 101.
        const int coefficients = f45 ? 70 : 69;
        const int cells = f45 ? 102 : 93;
        const int ranges = f45 ? 110 : 101;
        for (int i = 0; i < 6; ++i)
            record.real(coefficients + 4 * i, float(i + 1));
        record.real(cells, 20).real(cells + 4, 40);
        // Gives 0.5, 1, 1.5 and 4. The last is doubled, so SPMax = 4 cannot be mistaken for the
        // regular step 2.
        for (int i = 0; i < 4; ++i)
            record.real(ranges + 4 * i, float(i + 1) / 2 * (i == 3 ? 2 : 1));
        if (f45) {
            record.real(94, 8).real(98, 16);
            // This layout puts the year first, then month and day, so stampMonthFirst() does not
            // fit. The masked bits of the day are set here too.
            record.byte(126, 25).byte(127, 6).byte(128, 0xC0 | 14).byte(129, 11).byte(130, 30).byte(131, 15);
        } else {
            stampMonthFirst(record, 117);
        }
        ASSERT_EQ(sendStatic(record.bytes()), 0);
        expectFields(stat(), kFamily2Common);
        expectFields(stat(), {{"Dat", kRead}});
        expectFields(stat(), c.expected);
        EXPECT_EQ(staticRecord(f45 ? QStringLiteral("stat.s45") : QStringLiteral("stat.sts"), f45 ? 132 : 123),
                  record.bytes());
        // The next case needs a fresh row: AcS = 1 from a case with the method would otherwise
        // still be there when a case without it expects a blank.
        base().remove(QStringLiteral("stat"));
    }
}

// A Delvane record carries one byte more at 69: the decoders see the record without
// it, and the file of the older program gets that form.
TEST_F(StaticTest, DelvaneRecordsAreReadWithoutTheirByte69)
{
    struct Case {
        const char *decoder;
        int size;
        int rasch;
        int algoritm;
        const char *file;
        const char *field; // the first field after byte 69
        int fieldAt;       // in the Delvane record
    };
    const Case cases[] = {{"statkor", 76, 0, 0, "stat.kor", nullptr, 0},
                          {"statF5P", 100, 1, 0, "stat.stk", "AcS", 70},
                          {"statsmes", 124, 0, 7, "stat.sts", "DPMin", 102}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decoder);
        pipe("type=delvane\n", identOf(2, 300, c.rasch, c.algoritm));
        RawRecord record = family2(c.size);
        // A value that stands out, so that a decoder which keeps this byte reads a wrong first
        // coefficient or a wrong time.
        record.byte(69, 0xEE);
        // The time is the last six bytes. In the 76-byte record it starts at 70, and at 69 once
        // the byte is dropped, where the 75-byte layout has it.
        stampMonthFirst(record, c.size - 6);
        if (c.field)
            record.real(c.fieldAt, 7.5f);
        ASSERT_EQ(sendStatic(record.bytes()), 0);
        expectFields(stat(), kGasAndPipe); // the time at the end of the Delvane record
        expectFields(stat(), kFamily2Common);
        if (c.field)
            expectFields(stat(), {{c.field, 7.5}});
        // The other two layouts do not take the cells from bytes 56 and 57 here: statF5P has none,
        // and statsmes with Schet 0 reads floats.
        if (c.size == 76)
            expectFields(stat(), {{"LowCell", 200.0}, {"HighCell", 250.0}});
        // Bytes 0 to 68 and everything from 70 on, one byte shorter than what was sent; hence the
        // record size c.size - 1 in the file.
        const QByteArray relaid = record.bytes().first(69) + record.bytes().sliced(70);
        EXPECT_EQ(staticRecord(QLatin1StringView(c.file), c.size - 1), relaid);
        base().remove(QStringLiteral("stat"));
    }
}

// Every byte holds its own index, so a shifted or repeated byte shows at once. The second
// argument, 75, is the length wanted after the drop.
TEST(DelvaneRepack, KeepsBytes0To68AndDropsByte69)
{
    QByteArray record(76, '\0');
    for (int i = 0; i < record.size(); ++i)
        record[i] = char(i);
    const QByteArray relaid = withoutDelvaneByte(record, 75);
    ASSERT_EQ(relaid.size(), 75);
    EXPECT_EQ(relaid.first(69), record.first(69));
    EXPECT_EQ(relaid.sliced(69), record.sliced(70));
}

// The refusal must come before any output: neither the row nor the file may exist afterwards.
TEST_F(StaticTest, RecordOfNoValidReadingTimeIsRefusedAndWritesNothing)
{
    pipe("type=mirelda\n", identOf(2, 250));
    RawRecord record = family2(75);
    stampMonthFirst(record, 69).byte(69, 0); // month 0
    EXPECT_EQ(sendStatic(record.bytes()), -1);
    EXPECT_TRUE(stat().isEmpty());
    EXPECT_FALSE(QFile::exists(tembrinFile(QStringLiteral("stat.kor"))));
}

TEST_F(StaticTest, SecondPacketUpdatesTheOneRowOfThePipe)
{
    pipe("type=mirelda\n", identOf(2, 250));
    // Sleep is not part of the static record. It stands for the fields a packet must leave alone
    // when it updates a row that already exists.
    putRow(QStringLiteral("stat"), {{QStringLiteral("N_QorNit"), kPipe}, {QStringLiteral("Sleep"), true}});
    RawRecord record = family2(75);
    stampMonthFirst(record, 69);
    ASSERT_EQ(sendStatic(record.bytes()), 0);
    ASSERT_EQ(sendStatic(record.real(16, 0.5f).bytes()), 0);
    EXPECT_EQ(rowCount(QStringLiteral("stat"), kPipe), 1);
    expectFields(stat(), {{"Plotn", 0.5}, {"Sleep", true}});
}

// --- Cosvari family --------------------------------------------------------------

TEST_F(StaticTest, CosvariRecordTakesTheCoefficientsWithTheFullSetOrUpToVersion30)
{
    struct Case {
        int flags;
        int version;
        bool fullSet;
    };
    // Bit 0x80 of byte 0 or a version of at most 30 is enough for the full set. Version 31 without
    // the bit is the first that falls outside, and then the same floats mean something else.
    const Case cases[] = {{0x80, 31, true}, {0x00, 30, true}, {0x00, 31, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        pipe("type=cosvari\n", identOf(3, c.version));
        RawRecord record(86);
        record.byte(0, c.flags)
            .real(3, 0.6875f)
            .real(7, 101.25f)
            .real(11, 1.25f)
            .real(15, 2.5f)
            .real(35, 300)
            .real(39, 150.5f)
            .real(43, 0.0625f);
        // Six floats at 47 to 70. Without the full set the first, 1, is SBeta and the fourth, at
        // byte 59, is PBeta = 4.
        for (int i = 0; i < 6; ++i)
            record.real(47 + 4 * i, float(i + 1));
        record.real(71, 0.03125f).real(75, 1.5f).byte(79, 2);
        stampMonthFirst(record, 80);
        ASSERT_EQ(sendStatic(record.bytes()), 0);
        expectFields(stat(), kGasAndPipe);
        expectFields(stat(), {{"Rough", 0.03125}, {"DPsw", 1.5}, {"Otbor", 2}});
        if (c.fullSet)
            expectFields(stat(), {{"AcS", 1.0}, {"BcS", 2.0}, {"CcS", 3.0}, {"AcP", 4.0}, {"BcP", 5.0}, {"CcP", 6.0}});
        else
            expectFields(stat(), {{"SBeta", 1.0}, {"PBeta", 4.0}, {"AcS", QVariant()}});
        EXPECT_EQ(staticRecord(QStringLiteral("stat.stn"), 86), record.bytes());
        // The last case expects a blank AcS, which the two before it stored as 1.
        base().remove(QStringLiteral("stat"));
    }
}

// Here the gas floats start at byte 1, not 3, and the time at 17 ends the 23 bytes. The row is
// written, but no stat.stn file comes of it.
TEST_F(StaticTest, CosvariShortRecordGivesTheGasParameters)
{
    pipe("type=cosvari\n", identOf(3, 12));
    RawRecord record(23);
    record.real(1, 0.6875f).real(5, 101.25f).real(9, 1.25f).real(13, 2.5f);
    stampMonthFirst(record, 17);
    ASSERT_EQ(sendStatic(record.bytes()), 0);
    expectFields(stat(), {{"Plotn", 0.6875}, {"AtPres", 101.25}, {"Co2", 1.25}, {"No2", 2.5}, {"Dat", kRead}});
    EXPECT_FALSE(QFile::exists(tembrinFile(QStringLiteral("stat.stn"))));
}

} // namespace
} // namespace qm::adapter::test
