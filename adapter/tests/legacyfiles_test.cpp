// The files of the older dispatch program byte for byte, against hex fixtures
// written by hand from the record layouts: the daily and period records, the static
// and current-value files with their record numbers, the configuration records of
// two devices in a row, the monthly files, and a file another program holds.
#include "adapter/declarations/livetables.h"
#include "adapter/outputs/legacyfiles.h"
#include "adapter/outputs/legacylayouts.h"
#include "adapter/tests/backend.h"
#include "adapter/tests/outputsupport.h"
#include "adapter/tests/support.h"
#include "platform/codepage/codepage.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

// Bytes written as hex by hand; blanks and line breaks are only for the eye.
QByteArray hex(const char *text)
{
    // fromHex skips every character that is not a hex digit and pairs the digits from the end, so
    // one digit lost in a fixture shifts all the bytes before it instead of failing. Compare sizes
    // as well when a fixture is edited.
    return QByteArray::fromHex(text);
}

QByteArray zeros(int count)
{
    // The count is given because a literal of zero bytes would end at its first one.
    return QByteArray(count, '\0');
}

// Holds a file the way the older program does while it reads it.
class FileLock {
  public:
    // O_CREAT makes the file if it is absent, so a lock can be held before the first record is
    // written. It does not make the folder, hence the mkpath calls before each lock. flock belongs
    // to the open file, not the process, so this lock also holds off an open made by the code
    // under test in the same process.
    explicit FileLock(const QString &path)
        : descriptor_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0666))
    {
        // A path that could not be opened gives descriptor -1, and the flock then fails here
        // instead of leaving the test to run without a lock.
        EXPECT_EQ(::flock(descriptor_, LOCK_EX), 0);
    }
    ~FileLock() { release(); }
    // A copy would close the same descriptor a second time.
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    // Closing the descriptor drops the lock. The exchange leaves -1 behind, so the destructor does
    // nothing after an early release.
    void release()
    {
        if (descriptor_ >= 0)
            ::close(std::exchange(descriptor_, -1));
    }

  private:
    int descriptor_;
};

// Each test queues its writes on a PacketContext through `files`, commits the context and then
// compares the bytes found under tembrinlib. Tests that need longer waiting replace `files` with
// an object of another Retry.
class LegacyFile : public AdapterTest {
  protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        // The three sections cover a named device, one without a name and a name too long for its
        // field. The text goes in as code page 1251, while the records expect code page 866: "Г"
        // is C3 here and 83 in Config.tvl.
        writeHomeFile(QStringLiteral("ombrel.ini"),
                      codepage::toCp1251(QString::fromUtf8("[qor5]\n"
                                                           "name=ГРС Южная\n"
                                                           "type=pendrel\n"
                                                           "[qor6]\n"
                                                           "type=mirelda\n"
                                                           "[qor7]\n"
                                                           "name=ABCDEFGHIJKLMNOPQRST\n")));
        settings.TembrinFiles = true;
        // The folder is not made here: the writer has to make it, and
        // NothingIsWrittenWhileTheFilesAreOff checks that it stays absent.
        settings.tembrinlib = inHome(QStringLiteral("tembrinlib"));
        // Three attempts 10 ms apart keep the test of a held file short; its log line names the
        // count.
        files = std::make_unique<LegacyFiles>(
            settings, ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter),
            LegacyFiles::Retry{3, 10ms});
    }

    static PacketContext packet(char letter, int number, int run)
    {
        PacketContext context;
        context.letter = letter;
        context.number = std::uint32_t(number);
        context.run = run;
        // The stem carries number, run and a letter of the file's own: packet 'r' of computer 5,
        // run 1 goes to "s005r1g.", while 'd' and 'a' keep their letters.
        context.legacyStem = legacyStem(context.number, run, letter);
        return context;
    }

    static void commit(PacketContext &context) { commitPacket(context); }

    QString legacyPath(const char *name) const { return settings.tembrinlib + QLatin1Char('/') + QLatin1String(name); }

    // A file that cannot be opened and an empty one both come back as an empty array; use
    // QFile::exists where the difference matters.
    QByteArray file(const char *name) const
    {
        QFile read(legacyPath(name));
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

    // Records count from 0, so record 12 of 134 bytes begins at byte 1608. Past the end of the
    // file the result is short or empty, and the comparison fails.
    QByteArray record(const char *name, int size, qint64 number) const
    {
        return file(name).mid(qsizetype(number * size), size);
    }

    // An ident row of the run, as the identification decoders leave it posted.
    tables::Table identRow(int pipe, const QVariantMap &fields) const
    {
        // Each call adds a row to the same ident table in the test's home, so rows of pipes
        // written earlier stay in it. The returned table stands on the row just posted, which is
        // the one TembrinConf is given.
        const tables::Database base(inHome(QStringLiteral("base")), backendOptions());
        QDir().mkpath(base.folder());
        LiveTables(base, tablePassword()).Creat(QStringLiteral("ident"));
        tables::Table ident = base.open(QStringLiteral("ident"));
        ident.append();
        ident.field("N_QorNit").setInt(pipe);
        for (auto field = fields.begin(); field != fields.end(); ++field)
            ident.field(field.key()).setVariant(field.value());
        ident.post();
        return ident;
    }

    // The pipe number holds computer and run: 51 is run 1 of computer 5. The context gets run 0,
    // so the run's place in the record has to come from the ident row.
    void writeConfig(int pipe, const QVariantMap &fields)
    {
        PacketContext context = packet('i', pipe / 10, 0);
        files->TembrinConf(context, identRow(pipe, fields));
        commit(context);
    }

    // Declared before `files` so that it outlives it. One test switches TembrinFiles off after
    // SetUp and expects `files` to see the change.
    AdapterSettings settings;
    std::unique_ptr<LegacyFiles> files;
};

TEST_F(LegacyFile, EveryLayoutKeepsItsFieldsApartAndInsideItsRecord)
{
    for (const RecordLayout *layout :
         {&legacy::LegacyDayRecord, &legacy::LegacyPeriodRecord, &legacy::ConfigRecord, &legacy::CurrentRecord}) {
        SCOPED_TRACE(layout->name);
        // Pointers are sorted rather than the layout's own fields, since a layout may be declared
        // in another order than its offsets.
        std::vector<const RecordField *> fields(layout->fields.begin(), layout->fields.end());
        std::sort(fields.begin(), fields.end(), [](auto *a, auto *b) { return a->offset < b->offset; });
        int end = 0;
        for (const RecordField *field : fields) {
            // A field may start later than the last one ended, as gaps are allowed: the period
            // record has an unset byte at 12.
            EXPECT_GE(field->offset, end) << field->name << " overlaps the field before it";
            // Byte and Float are the kinds with a fixed width; the width of another kind is
            // bounded just by its neighbours and the record size.
            if (field->kind == FieldKind::Byte || field->kind == FieldKind::Float) {
                EXPECT_EQ(field->width, field->kind == FieldKind::Byte ? 1 : 4) << field->name;
            }
            end = field->offset + field->width;
        }
        EXPECT_LE(end, layout->size);
    }
}

TEST_F(LegacyFile, DayAndPeriodRecordsAreLaidOutAsDeclared)
{
    namespace day = legacy::day;
    // The record is 27 bytes with no padding: three date bytes, the volume at 3, four time bytes,
    // then four floats from byte 11. Floats are little-endian, so 2.5 (40200000) is stored as 00
    // 00 20 40.
    FixedRecord daily(legacy::LegacyDayRecord);
    daily.setByte(day::month, 3);
    daily.setByte(day::day, 12);
    daily.setByte(day::year, 5);
    daily.setRaw(day::volume, hex("03 E4 40 46")); // 12345 with both flag bits set, as the device gives it
    daily.setByte(day::startHour, 9);
    daily.setByte(day::startMinute, 0);
    daily.setByte(day::endHour, 8);
    daily.setByte(day::endMinute, 30);
    daily.setFloat(day::differential, 2.5f);
    daily.setFloat(day::pressure, 10.0f);
    daily.setFloat(day::temperature, -5.0f);
    daily.setFloat(day::density, 0.75f);
    EXPECT_EQ(daily.bytes().toHex(' '), hex("03 0C 05  03 E4 40 46  09 00 08 1E  00 00 20 40  00 00 20 41"
                                            "  00 00 A0 C0  00 00 40 3F")
                                            .toHex(' '));

    namespace period = legacy::period;
    FixedRecord hourly(legacy::LegacyPeriodRecord);
    hourly.setByte(period::month, 6);
    hourly.setByte(period::day, 1);
    hourly.setByte(period::year, 25);
    hourly.setByte(period::startHour, 10);
    hourly.setByte(period::startMinute, 40);
    // This is 100 with its lowest bit set. Set raw, the device's bytes go through unchanged, flag
    // bits included.
    hourly.setRaw(period::volume, hex("01 00 C8 42"));
    hourly.setByte(period::startSecond, 5);
    hourly.setByte(period::endHour, 10);
    hourly.setByte(period::endMinute, 45);
    hourly.setFloat(period::differential, 2.5f);
    hourly.setFloat(period::pressure, 10.0f);
    hourly.setFloat(period::temperature, -5.0f);
    hourly.setFloat(period::density, 0.75f);
    // Both sides are turned into spaced hex so that a failure prints readable bytes. The 00 after
    // 2D is byte 12, which no setter above touched.
    EXPECT_EQ(hourly.bytes().toHex(' '), hex("06 01 19 0A 28  01 00 C8 42  05 0A 2D 00  00 00 20 40  00 00 20 41"
                                             "  00 00 A0 C0  00 00 40 3F")
                                             .toHex(' '));
    EXPECT_EQ(FixedRecord(legacy::LegacyPeriodRecord).bytes(), zeros(29)) << "a new record starts from zeros";
    // Each field belongs to one layout. Taking day::month by its offset alone would quietly write
    // into a period record, so the call has to throw.
    EXPECT_THROW(hourly.setByte(day::month, 1), std::logic_error) << "a field of another layout";
    EXPECT_THROW(hourly.setFloat(period::month, 1), std::logic_error) << "a field of another kind";
}

TEST_F(LegacyFile, RecordNumbersOfPipesAndComputers)
{
    struct Case {
        const RecordFile *file;
        int computer;
        int run;
        // No value means that the pipe has no record in that file.
        std::optional<qint64> number;
    };
    // Files with a record per run count (computer - 1) * 3 + run - 1: computer 5, run 2 gives 4 *
    // 3 + 1 = 13, and 1005, run 1 gives 3012. Tembrin.clc puts 1005 at 12, the record of computer
    // 5, and has none for 1000. Config.tvl has one record per computer, so the run does not matter
    // there and 5 gives 4.
    const Case cases[] = {
        {&legacy::TembrinSta, 5, 2, 13},
        {&legacy::statKor, 1005, 1, 3012},
        {&legacy::TembrinClc, 1005, 1, 12},
        {&legacy::TembrinClc, 1000, 1, std::nullopt},
        {&legacy::ConfigTvl, 5, 3, 4},
        {&legacy::ConfigTvl, 5, 6, 4},
        {&legacy::TembrinSta, 5, 4, std::nullopt},
        {&legacy::TembrinSta, 0, 1, std::nullopt},
        {&legacy::ConfigTvl, 12345678, 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recordNumber(*c.file, c.computer, c.run), c.number)
            << c.file->name << " " << c.computer << "/" << c.run;
}

TEST_F(LegacyFile, TheFirstStaticPacketMakesTheFileWithItsZeroRecords)
{
    // The bytes run from 11 to 53 hex, all different and none zero, so a record shifted by a
    // single byte or cut short shows in the comparison.
    QByteArray device(67, '\0');
    for (int i = 0; i < device.size(); ++i)
        device[i] = char(0x11 + i);
    PacketContext context = packet('s', 5, 2);
    // The packet is longer than the record on purpose: the text after byte 67 must not spill into
    // record 14.
    files->writeTembrinStatic(context, 0, device + "bytes the file does not hold");
    EXPECT_FALSE(QFile::exists(legacyPath("Tembrin.sta"))) << "nothing before the commit";
    commit(context);

    const QByteArray sta = file("Tembrin.sta");
    ASSERT_EQ(sta.size(), 17152) << "256 records of 67 bytes";
    EXPECT_EQ(sta.mid(871, 67), device) << "record 13";
    // Record 13 covers bytes 871 to 937; everything before and after it must still be zero.
    EXPECT_EQ(sta.left(871) + sta.mid(938), zeros(17152 - 67));
}

TEST_F(LegacyFile, AComputerOfAnotherGroupGrowsTheStaticFile)
{
    QByteArray device(99, '\x5C');
    PacketContext context = packet('s', 1005, 1);
    // The second argument picks the static file: 0 is Tembrin.sta, 2 is stat.kor and 4 is stat.stn
    // in these tests.
    files->writeTembrinStatic(context, 2, device.left(75));
    QByteArray current(242, '\x3A');
    files->writeTembrinCurrent(context, CurrentDecoder::Mgnov, current);
    commit(context);

    const QByteArray kor = file("stat.kor");
    // Record 3012 begins at 3012 * 75 = 225900 and is the last one, so the file ends right after
    // it.
    ASSERT_EQ(kor.size(), 225975) << "records 0..3012 of 75 bytes";
    EXPECT_EQ(kor.mid(225900), device.left(75));
    const QByteArray clc = file("Tembrin.clc");
    ASSERT_EQ(clc.size(), 102644) << "766 records of 134 bytes";
    // Of the 242 bytes in the packet the first 134 are kept. The record is number 12 although the
    // computer is 1005.
    EXPECT_EQ(clc.mid(1608, 134), current.left(134)) << "record 12";
}

TEST_F(LegacyFile, ARunBeyondTheThirdWritesNoStaticRecord)
{
    // Made before the write, so that the line about the missing record is caught whether it comes
    // from the call or from the commit.
    LogCapture log(lcAdapter());
    PacketContext context = packet('s', 5, 4);
    files->writeTembrinStatic(context, 4, QByteArray(86, '\x01'));
    commit(context);
    EXPECT_FALSE(QFile::exists(legacyPath("stat.stn")));
    EXPECT_TRUE(log.contains(QStringLiteral("has no record in stat.stn")));
}

TEST_F(LegacyFile, ShortCurrentValuesUpdateTheStoredRecordAndKeepTotalsOfZero)
{
    // In floats the record begins 1, 0, 0, 3, 0, 0, 100, 12345 and has 0.5 at byte 124, then six
    // time bytes at 128. The 108 bytes of FF lie beyond the 134 stored and must not show up in the
    // file.
    const QByteArray full = hex("00 00 80 3F  00 00 00 00  00 00 00 00  00 00 40 40"
                                "00 00 00 00  00 00 00 00  00 00 C8 42  00 E4 40 46") +
                            zeros(92) + hex("00 00 00 3F  06 0F 19 0C 00 00") + QByteArray(108, '\xFF');
    const QByteArray stored = hex("00 00 80 3F  00 00 00 00  00 00 00 00  00 00 40 40"
                                  "00 00 00 00  00 00 00 00  00 00 C8 42  00 E4 40 46") +
                              zeros(92) + hex("00 00 00 3F  06 0F 19 0C 00 00");
    // Bytes 0, 4, 8, 16 and 20 take the new 2.5, 10, -5, 0.75 and 1. The 3 at byte 12 stays, and
    // so do 100, 12345 and 0.5, for which the short packets bring zero or nothing. The time moves
    // on by five in its fifth byte.
    const QByteArray updated = hex("00 00 20 40  00 00 20 41  00 00 A0 C0  00 00 40 40"
                                   "00 00 40 3F  00 00 80 3F  00 00 C8 42  00 E4 40 46") +
                               zeros(92) + hex("00 00 00 3F  06 0F 19 0C 05 00");
    struct Case {
        CurrentDecoder decoder;
        QByteArray packet;
    };
    // Both forms must lead to the same record. ShortMgn has no value for byte 12. MgnovCS starts
    // with two extra bytes, so its values lie two bytes later than in the record, and its fourth
    // float, 9, is not taken over.
    const Case cases[] = {
        {CurrentDecoder::ShortMgn, hex("00 00 20 40  00 00 20 41  00 00 A0 C0  00 00 40 3F  00 00 80 3F"
                                       "  00 00 00 00  00 00 00 00  06 0F 19 0C 05 00")},
        {CurrentDecoder::MgnovCS, hex("81 04  00 00 20 40  00 00 20 41  00 00 A0 C0  00 00 10 41  00 00 40 3F"
                                      "  00 00 80 3F  00 00 00 00  00 00 00 00") +
                                      zeros(96) + hex("06 0F 19 0C 05 00")},
    };
    for (const Case &c : cases) {
        // Without this the second case would start from the record the first one updated.
        QFile::remove(legacyPath("Tembrin.clc"));
        PacketContext context = packet('c', 5, 1);
        files->writeTembrinCurrent(context, CurrentDecoder::Mgnov, full);
        commit(context);
        // An assertion, because the update can be judged only from a known starting record.
        ASSERT_EQ(record("Tembrin.clc", 134, 12).toHex(' '), stored.toHex(' '));
        context = packet('m', 5, 1);
        files->writeTembrinCurrent(context, c.decoder, c.packet);
        commit(context);
        EXPECT_EQ(record("Tembrin.clc", 134, 12).toHex(' '), updated.toHex(' '));
    }
}

TEST_F(LegacyFile, AOneRunDeviceAfterAThreeRunDeviceCarriesNoNamesOfTheOther)
{
    const QVariantMap device = {
        {"TypeTV", 2}, {"TypDan", 450}, {"Algoritm", 1}, {"Rasch", 1}, {"KontrH", QTime(10, 0)}};
    // Adds a run's own flags and name to the values its device shares among the runs.
    auto run = [&](const char *name, const QVariantMap &flags) {
        QVariantMap fields = device;
        fields.insert(flags);
        fields.insert(QStringLiteral("NameNit"), QString::fromUtf8(name));
        return fields;
    };
    // Three writes go into the one record of computer 5, so each must keep the names and flags
    // that the runs before it left. Computer 6 follows through the same LegacyFiles object:
    // anything still remembered of computer 5 would show in its record.
    writeConfig(51, run("Нитка 1", {{"Schet", 1}, {"TypDavl", 1}, {"Kondens", 1}}));
    writeConfig(52, run("Нитка 2", {{"VvodPlot", 1}, {"LowPerep", 1}}));
    writeConfig(53, run("Нитка 3", {}));
    writeConfig(61, {{"TypeTV", 2}, {"TypDan", 450}, {"NameNit", QString::fromUtf8("Вход")}, {"KontrH", QTime(9, 0)}});

    const QByteArray threeRuns = hex("05 00 83 90 91 20 9E A6 AD A0 EF 00 00 00 00 00" // N, "ГРС Южная"
                                     "00 07 8D A8 E2 AA A0 20 31 00 00 00 00 00 00 00" // 7, "Нитка 1"
                                     "00 00 8D A8 E2 AA A0 20 32 00 00 00 00 00 00 00" // "Нитка 2"
                                     "00 00 8D A8 E2 AA A0 20 33 00 00 00 00 00 00 00" // "Нитка 3"
                                     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                     "00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00" // 1 at 82
                                     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                     "00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00") // pendrel at 114
                                 + zeros(6 * 16) +
                                 hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 A1 50"  // run flags at 238, 239
                                     "00 6C 00 00 0A 00 00 00 00 00 00 00 00 00 00 00") // 240, 241, hour at 244
                                 + zeros(10);
    // Computer 6 has no name in ombrel.ini and gets "no name". The places of runs 2 and 3, at
    // bytes 34 and 50, and the run flags at 238 and 239 must be zero.
    const QByteArray oneRun = hex("06 00 6E 6F 20 6E 61 6D 65 00 00 00 00 00 00 00"  // N, "no name"
                                  "00 07 82 E5 AE A4 00 00 00 00 00 00 00 00 00 00") // 7, "Вход"
                              + zeros(3 * 16) +
                              hex("00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                  "00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00") // mirelda at 114
                              + zeros(7 * 16) + hex("00 60 00 00 09 00 00 00 00 00 00 00 00 00 00 00") + zeros(10);
    // Checks the handwritten fixtures themselves before they are compared with the file.
    ASSERT_EQ(threeRuns.size(), 266);
    ASSERT_EQ(oneRun.size(), 266);
    const QByteArray config = file("Config.tvl");
    ASSERT_EQ(config.size(), 256 * 266);
    // Computers 5 and 6 have records 4 and 5, as numbers start at 1 and records at 0.
    EXPECT_EQ(config.mid(4 * 266, 266).toHex(' '), threeRuns.toHex(' '));
    EXPECT_EQ(config.mid(5 * 266, 266).toHex(' '), oneRun.toHex(' '));
}

TEST_F(LegacyFile, AFlowComputerNameOfTwentyCharactersKeepsFifteen)
{
    writeConfig(71, {{"TypeTV", 0}, {"NameNit", QStringLiteral("run")}});
    // The name field takes bytes 2 to 16. Byte 17 is read along with it to show that the cut name
    // leaves its 07 alone.
    EXPECT_EQ(record("Config.tvl", 266, 6).mid(2, 16), QByteArray("ABCDEFGHIJKLMNO\x07"));
}

TEST_F(LegacyFile, MonthlyFilesAreNamedByStemMonthAndYear)
{
    // The extension is the month as one hex digit and the year as two decimal digits: March of
    // year 5 is 305, October is a, December is c. A month outside 1 to 12 gives an empty name.
    EXPECT_EQ(monthlyFileName(QStringLiteral("s012r1d."), 3, 5), QStringLiteral("s012r1d.305"));
    EXPECT_EQ(monthlyFileName(QStringLiteral("s012r1g."), 10, 24), QStringLiteral("s012r1g.a24"));
    EXPECT_EQ(monthlyFileName(QStringLiteral("s1005r3a."), 12, 0), QStringLiteral("s1005r3a.c00"));
    EXPECT_TRUE(monthlyFileName(QStringLiteral("s012r1d."), 13, 5).isEmpty());
    EXPECT_TRUE(monthlyFileName(QStringLiteral("s012r1d."), 0, 5).isEmpty());
}

TEST_F(LegacyFile, RecordsAreAppendedAfterTheLastWholeRecord)
{
    const QByteArray first = QByteArray(29, '\x01');
    const QByteArray second = QByteArray(29, '\x02');
    QDir().mkpath(settings.tembrinlib);
    QFile existing(legacyPath("s005r1g.a25"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write(first + "cut"); // a record cut short by a write that stopped
    // Closing flushes QFile's buffer; the writer opens the file on its own and must find all 32
    // bytes.
    existing.close();

    PacketContext context = packet('r', 5, 1);
    files->appendMonthly(context, 10, 25, second);
    commit(context);
    // 32 bytes hold one whole record of 29, so the new one starts at byte 29 and covers the three
    // cut bytes.
    EXPECT_EQ(file("s005r1g.a25"), first + second);
}

TEST_F(LegacyFile, AMergeReplacesTheLastRecordOrAppendsOne)
{
    namespace day = legacy::day;
    const auto adding = [](int dayOfMonth, float volume) -> LegacyFiles::MonthlyMerge {
        // Captures by value, because the merge may be called at the commit, after `adding` has
        // returned and its arguments are gone.
        return [=](const std::optional<FixedRecord> &last) -> LegacyFiles::MonthlyEdit {
            if (last && last->byte(day::day) == dayOfMonth) {
                FixedRecord merged = *last;
                merged.setFloat(day::volume, last->floatValue(day::volume) + volume);
                // True replaces the last record of the file; false, below, appends a new one.
                return {true, merged.bytes()};
            }
            FixedRecord fresh(legacy::LegacyDayRecord);
            fresh.setByte(day::month, 6);
            fresh.setByte(day::day, std::uint8_t(dayOfMonth));
            fresh.setByte(day::year, 25);
            fresh.setFloat(day::volume, volume);
            return {false, fresh.bytes()};
        };
    };
    PacketContext context = packet('d', 5, 1);
    // The first merge finds no record and appends day 1 with 1. The second finds day 1 and
    // replaces it with 1 + 2 = 3 (00 00 40 40). The third finds another day and appends day 2 with
    // 0.5. This works only if each merge sees what the one before it left.
    files->mergeMonthly(context, 6, 25, legacy::LegacyDayRecord, adding(1, 1.0f));
    files->mergeMonthly(context, 6, 25, legacy::LegacyDayRecord, adding(1, 2.0f));
    files->mergeMonthly(context, 6, 25, legacy::LegacyDayRecord, adding(2, 0.5f));
    commit(context);
    EXPECT_EQ(file("s005r1d.625").toHex(' '),
              (hex("06 01 19 00 00 40 40") + zeros(20) + hex("06 02 19 00 00 00 3F") + zeros(20)).toHex(' '));
}

TEST_F(LegacyFile, AHeldFileIsTriedAFewTimesAndThenGivenUpWithALogLine)
{
    LogCapture log(lcAdapter());
    QDir().mkpath(settings.tembrinlib);
    FileLock lock(legacyPath("s005r1a.625"));
    PacketContext context = packet('a', 5, 1);
    files->appendMonthly(context, 6, 25, QByteArray(13, '\x07'));
    commit(context);
    // The lock itself made this file, so it exists and must still be empty. The commit returns
    // normally: a held file costs the older program its record, not the packet.
    EXPECT_TRUE(file("s005r1a.625").isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("packet 5  1 a is stored, but its record for the older dispatch program "
                                            "was not written")));
    EXPECT_TRUE(log.contains(QStringLiteral("held by another program (3 attempts)")));
}

TEST_F(LegacyFile, AFileReleasedWhileItIsTriedIsWritten)
{
    // Up to 200 attempts 10 ms apart give about two seconds, well over the 100 ms for which the
    // lock is held.
    files = std::make_unique<LegacyFiles>(settings,
                                          ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter),
                                          LegacyFiles::Retry{200, 10ms});
    QDir().mkpath(settings.tembrinlib);
    FileLock lock(legacyPath("s005r1a.625"));
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        lock.release();
    });
    PacketContext context = packet('a', 5, 1);
    files->appendMonthly(context, 6, 25, QByteArray(13, '\x07'));
    commit(context);
    // Joined before `lock` goes out of scope, since the thread uses it by reference.
    release.join();
    EXPECT_EQ(file("s005r1a.625"), QByteArray(13, '\x07'));
}

TEST_F(LegacyFile, AFileGivenUpIsTriedOnceByTheRestOfThePacket)
{
    LogCapture log(lcAdapter());
    // 25 attempts 20 ms apart make one full wait of about 0.5 s. Waiting anew for each of the five
    // records would take 2.5 s, so the limit of 1.5 s tells the two apart with room for a slow
    // machine.
    files = std::make_unique<LegacyFiles>(settings,
                                          ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter),
                                          LegacyFiles::Retry{25, 20ms});
    QDir().mkpath(settings.tembrinlib);
    FileLock lock(legacyPath("s005r1a.625"));
    PacketContext context = packet('a', 5, 1);
    for (int i = 0; i < 5; ++i)
        files->appendMonthly(context, 6, 25, QByteArray(13, char(i)));
    QElapsedTimer timer;
    timer.start();
    commit(context);
    EXPECT_LT(timer.elapsed(), 1500) << "one wait of 0.5 s, not five";
    EXPECT_EQ(log.count(QStringLiteral("was not written")), 5) << "each record is logged";
}

TEST_F(LegacyFile, NothingIsWrittenWhileTheFilesAreOff)
{
    settings.TembrinFiles = false;
    PacketContext context = packet('s', 5, 1);
    files->writeTembrinStatic(context, 0, QByteArray(67, '\x01'));
    files->appendMonthly(context, 6, 25, QByteArray(13, '\x07'));
    // Nothing may even be queued, so the check needs no commit.
    EXPECT_TRUE(context.takeAfterCommit().empty());
    EXPECT_FALSE(QFile::exists(settings.tembrinlib));
}

} // namespace
} // namespace qm::adapter::test
