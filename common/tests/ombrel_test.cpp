/*
 * Checks that one ini file gives each of seven readers the defaults, lengths and spellings that
 * reader expects, and that written values come back unchanged. Data starts as a copied golden file
 * or as a Batch applied to a file, passes into an Ombrel bound to one Reader, and is read through
 * section accessors with typed keys such as qor::name. File lookup depends on two environment
 * variables, so the fixture points them at temporary folders before a test body runs and clears
 * them afterwards. The rules for section names, years, RTS delays, device text and file location
 * are also checked directly, by calling the free functions.
 */
#include "common/config/ombrel.h"

#include "common/config/tarvenix.h"
#include "common/device.h"
#include "platform/codepage/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace qm::ombrel {
namespace {

// The position here selects the column of Row::expected, because the golden test indexes both with
// the same r. Moving a reader means moving a value in each row that lists its seven values one by
// one.
constexpr std::array<Reader, kReaderCount> kReaders{Reader::Scanner,     Reader::Adapter,     Reader::Viewer,
                                                    Reader::Dispatcher,  Reader::PollHistory, Reader::NetServer,
                                                    Reader::ConfigEditor};

// QUELMAR_COMMON_FIXTURES has to be a string literal, since it is joined to the slash at compile
// time.
QString fixture(const char *name)
{
    return QStringLiteral(QUELMAR_COMMON_FIXTURES "/") + QLatin1String(name);
}

// Parts that are zero are printed and not hidden, so a date without a day shows up as "2013-01-00
// 00" in the expectations.
QString dateText(const DeviceDate &date)
{
    return QString::asprintf("%04d-%02d-%02d %02d", date.year, date.month, date.day, date.hour);
}

// The file is opened without text mode, so CR LF pairs and NUL bytes arrive as stored. A file that
// can't be opened looks the same as an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a home folder and a configuration folder of its own.
class OmbrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here makes gtest skip the test body, so no test runs against folders
        // that don't exist.
        ASSERT_TRUE(home.isValid() && config.isValid());
        qputenv("QUELMAR_HOME", QFile::encodeName(home.path()));
        qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(config.path()));
    }
    // The variables belong to the whole process. Left set, they would point later tests at folders
    // that are already deleted.
    void TearDown() override
    {
        qunsetenv("QUELMAR_HOME");
        qunsetenv("QUELMAR_CONFIG_DIR");
    }
    // QFile::copy doesn't overwrite, so copying twice to the same target in one test fails the
    // expectation.
    QString copyFixture(const char *name, const QString &folder, const QString &as = {})
    {
        const QString target = QDir(folder).filePath(as.isEmpty() ? QLatin1String(name) : as);
        EXPECT_TRUE(QFile::copy(fixture(name), target));
        // A copy takes over the permissions of its source. From a read-only source tree the copy
        // would be read-only too, and the tests that write could not change it.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    void touch(const QString &folder, const char *name)
    {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The destructors delete both folders with their contents, which happens after TearDown has
    // run.
    QTemporaryDir home;
    QTemporaryDir config;
};

// One row: what each reader gets, in the order S, A, V, D, H, N, C.
struct Row {
    const char *what;
    // Turns the value into text whatever its type, so that numbers, dates and strings fit in one
    // table.
    std::function<QString(const Ombrel &)> read;
    // UTF-8 text, one entry for each element of kReaders and in the same order.
    std::array<const char *, kReaderCount> expected;
};

// The list must grow along with kReaderCount. A larger array would end in null pointers, which
// fromUtf8 turns into empty strings, and those rows would then expect an empty value from the new
// reader.
constexpr std::array<const char *, kReaderCount> all(const char *value)
{
    return {value, value, value, value, value, value, value};
}

QString number(int value) { return QString::number(value); }
// Six fixed decimals, so 0.002 is expected as "0.002000" and no value switches to exponent form.
QString number(double value) { return QString::number(value, 'f', 6); }

// Each reader opens the same file once and answers all rows. A row that uses all() states a value
// common to the seven readers; the others show where they differ.
TEST_F(OmbrelTest, GoldenFileReadsAsEachProgramReadsIt)
{
    const QString path = copyFixture("ombrel.ini", home.path());
    // The name of qor1005 shows the cutting: it has 36 characters, of which the scanner gets the
    // first 18, the viewer 16, and the dispatcher and the poll history 31, while the other three
    // get them all. Section qor2 is absent, yet reading its type still yields a default, so a
    // missing section is no error. Defaults belong to the pair of key and reader: a missing
    // br_4800 is 150 for the configuration program and -1 for the rest.
    const Row rows[] = {
        {"flow computer without a name",
         [](const Ombrel &o) { return o.qor(3).read(qor::name); },
         {"", "no name", "no name", "$ERR$", "$ERR$", "", "$ERR$"}},
        {"name cut to each reader's length",
         [](const Ombrel &o) { return o.qor(1005).read(qor::name); },
         {"Хроматограф узла у", "Хроматограф узла учёта газа Восток-2", "Хроматограф узла",
          "Хроматограф узла учёта газа Вос", "Хроматограф узла учёта газа Вос", "Хроматограф узла учёта газа Восток-2",
          "Хроматограф узла учёта газа Восток-2"}},
        {"IPServ written as IPserv", [](const Ombrel &o) { return number(o.qor(12345678).read(qor::IPServ)); },
         all("1")},
        {"type \"pelmark\" is the type Pelmark",
         [](const Ombrel &o) { return deviceTypeText(deviceTypeFromText(o.qor(1005).read(qor::type))); },
         all("Pelmark")},
        {"type of an absent section",
         [](const Ombrel &o) { return o.qor(2).read(qor::type); },
         {"TARVENIX", "mirelda", "mirelda", "Tarvenix", "mirelda", "mirelda", "mirelda"}},
        {"link kind of a calling-in controller",
         [](const Ombrel &o) { return o.qor(12345678).read(qor::connect); },
         {"UNKNOW", "direct", "direct", "direct", "direct", "direct", "direct"}},
        {"preamble",
         [](const Ombrel &o) { return number(o.qor(12345678).read(qor::preamb)); },
         {"10", "10", "10", "10", "10", "10", "5"}},
        {"baud rate",
         [](const Ombrel &o) { return number(o.qor(12345678).read(qor::baudRate)); },
         {"0", "2400", "2400", "2400", "2400", "2400", "2400"}},
        {"COM number as text",
         [](const Ombrel &o) { return o.qor(12345678).readText(qor::com); },
         {"1", "1", "1", "1", "1", "1", ""}},
        {"runs",
         [](const Ombrel &o) { return number(o.qor(1005).read(qor::nrun)); },
         {"1", "1", "1", "0", "1", "1", "1"}},
        {"calling-in type",
         [](const Ombrel &o) { return number(o.qor(1).read(qor::IniType)); },
         {"0", "1", "0", "0", "0", "0", "0"}},
        {"firmware missing",
         [](const Ombrel &o) { return number(o.qor(3).read(qor::nVersPO)); },
         {"0", "1", "0", "0", "0", "0", "0"}},
        {"firmware", [](const Ombrel &o) { return number(o.qor(1).read(qor::nVersPO)); }, all("45")},
        {"password", [](const Ombrel &o) { return o.qor(1).read(qor::password); }, all("1234")},
        {"password missing",
         [](const Ombrel &o) { return o.qor(3).read(qor::password); },
         {"648", "", "", "", "", "", ""}},
        {"access code missing",
         [](const Ombrel &o) { return o.qor(1005).read(qor::Kod); },
         {"648", "", "", "", "", "", ""}},
        {"full year and cfg_mont", [](const Ombrel &o) { return dateText(o.qor(12345678).read(qor::configDate)); },
         all("2015-03-09 10")},
        {"year counted from 2000", [](const Ombrel &o) { return dateText(o.qor(1).read(qor::configDate)); },
         all("2015-03-10 10")},
        {"configuration date missing",
         [](const Ombrel &o) { return dateText(o.qor(3).read(qor::configDate)); },
         {"2002-01-01 09", "2001-01-01 01", "2000-01-01 09", "2000-01-01 09", "2000-01-01 09", "2000-01-01 09",
          "2000-01-01 09"}},
        {"h_beg_yea", [](const Ombrel &o) { return dateText(o.qor(12345678).read(qor::hourlyArchiveBegin)); },
         all("2014-12-01 10")},
        {"monthly archive begin", [](const Ombrel &o) { return dateText(o.qor(1).read(qor::monthlyArchiveBegin)); },
         all("2013-01-00 00")},
        {"archive start year as a full year", [](const Ombrel &o) { return number(o.qor(1005).read(qor::YearBase)); },
         all("2016")},
        {"run name", [](const Ombrel &o) { return o.qor(1).read(qor::run, 2); }, all("Нитка 2")},
        {"run beyond nrun", [](const Ombrel &o) { return o.qor(1).read(qor::run, 3); }, all("")},
        {"gas density input of run 1", [](const Ombrel &o) { return number(o.qor(1).read(qor::gas_dens, 1)); },
         all("1")},
        {"value holding []", [](const Ombrel &o) { return o.qor(1).read(qor::nazvorg); }, all("Участок [] Север")},
        {"adapter program", [](const Ombrel &o) { return o.modules().read(modules::kalmet); },
         all("c:\\dispatch\\Kalmet.exe")},
        {"data-link program missing",
         [](const Ombrel &o) { return o.modules().read(modules::zoltrane); },
         {"zoltrane.exe", "", "", "", "", "", ""}},
        {"scanner program", [](const Ombrel &o) { return o.modules().read(modules::scanner); },
         all("c:\\dispatch\\Scanner.exe")},
        {"trigger port", [](const Ombrel &o) { return number(o.groups().read(groups::portserv)); }, all("912")},
        {"manual retries missing", [](const Ombrel &o) { return number(o.groups().read(groups::retry_manual)); },
         all("1")},
        {"CO2 threshold", [](const Ombrel &o) { return number(o.groups().read(groups::gq417_deltaC02)); },
         all("0.002000")},
        {"N2 threshold missing", [](const Ombrel &o) { return number(o.groups().read(groups::gq417_deltaN2)); },
         all("0.001000")},
        {"trigger address", [](const Ombrel &o) { return o.groups().read(groups::trigger_addr); }, all("127.0.0.1")},
        {"channel window 3", [](const Ombrel &o) { return number(o.windows().read(windows::y_n, 3)); }, all("-20")},
        {"channel window 4", [](const Ombrel &o) { return number(o.windows().read(windows::x_n, 4)); }, all("3000")},
        {"negative RTS entry", [](const Ombrel &o) { return number(o.rts().read(rts::br_, 9600)); }, all("-5")},
        {"RTS entry missing",
         [](const Ombrel &o) { return number(o.rts().read(rts::br_, 4800)); },
         {"-1", "-1", "-1", "-1", "-1", "-1", "150"}},
        {"configured serial device", [](const Ombrel &o) { return o.serialDevice(1); }, all("/dev/ttyUSB0")},
        {"default serial device", [](const Ombrel &o) { return o.serialDevice(2); }, all("/dev/ttyS1")},
        {"empty serial device", [](const Ombrel &o) { return o.serialDevice(3); }, all("/dev/ttyS2")},
        {"composition density", [](const Ombrel &o) { return number(o.stuff(1).read(stuff::dens)); }, all("0.681200")},
        {"condensate without CO2", [](const Ombrel &o) { return number(o.stuff(2).read(stuff::co2)); },
         all("0.000000")},
        {"medium missing",
         [](const Ombrel &o) { return o.stuff(3).read(stuff::substance); },
         {"GAS", "", "", "", "", "", ""}},
        {"group members", [](const Ombrel &o) { return o.gr(1).read(gr::qor); }, all("1:12,1005:1")},
        {"site name", [](const Ombrel &o) { return o.site(3).read(site::name); }, all("Сайт Север")},
        {"site name missing", [](const Ombrel &o) { return o.site(4).read(site::name); }, all("site4")},
        {"station name", [](const Ombrel &o) { return o.site(3).read(site::grs, 12); }, all("ГРС 12")},
        {"station name missing", [](const Ombrel &o) { return o.site(3).read(site::grs, 7); }, all("grs7")},
        {"station runs", [](const Ombrel &o) { return o.site(3).read(site::qor, 12); }, all("10051,10052")},
        {"server silence", [](const Ombrel &o) { return number(o.servPar().read(serv_par::tm_wait)); }, all("60")},
        {"server window width", [](const Ombrel &o) { return number(o.servPar().read(serv_par::form_width)); },
         all("850")},
    };
    for (std::size_t r = 0; r < kReaders.size(); ++r) {
        // A snapshot holds the content as it was when taken, so the rows of one reader are judged
        // against a single state of the file.
        const Ombrel ini = Ombrel(path, kReaders[r]).snapshot();
        for (const Row &row : rows) {
            // The expectation sits on one source line for all rows and readers, so a failure could
            // not be placed without this trace. The reader appears as its index from 0 to 6.
            SCOPED_TRACE(std::string(row.what) + ", reader " + std::to_string(r));
            // QString treats null and empty as equal, so an expected "" accepts either of them.
            EXPECT_EQ(row.read(ini), QString::fromUtf8(row.expected[r]));
        }
    }
}

TEST_F(OmbrelTest, EmptyHeaderRepairShowsHiddenComputersAndLeavesValues)
{
    const QString path = copyFixture("ombrel.ini", home.path());
    const Ombrel ini(path, Reader::ConfigEditor);
    // The line that holds just [] keeps 1005 and 12345678 out of the list until it is repaired.
    EXPECT_EQ(ini.computerNumbers(), (QList<int>{1, 3}));
    EXPECT_EQ(ini.qor(1005).read(qor::typ_chrom), 1); // hidden from enumeration only

    const QByteArray before = bytesOf(path);
    ASSERT_TRUE(repairEmptySectionHeaders(path));
    const QByteArray after = bytesOf(path);
    // The two brackets become two blanks, so the length stays the same and no later byte moves.
    EXPECT_EQ(after.size(), before.size());
    // Undoing the replacement must give back the old bytes exactly. It works on a copy because
    // replace changes its object in place.
    EXPECT_EQ(QByteArray(after).replace("\r\n  \r\n", "\r\n[]\r\n"), before); // only that line changed
    // The same ini object lists the hidden computers without being built again, so an Ombrel that
    // is not a snapshot follows changes of its file.
    EXPECT_EQ(ini.computerNumbers(), (QList<int>{1, 3, 1005, 12345678}));
    // Brackets inside a value are no header line, and the repair must leave them alone.
    EXPECT_EQ(ini.qor(1).read(qor::nazvorg), QString::fromUtf8("Участок [] Север"));
    // A missing file counts as success, since it has nothing to repair.
    EXPECT_TRUE(repairEmptySectionHeaders(QDir(home.path()).filePath("none.ini")));
}

TEST_F(OmbrelTest, SectionNamesAndComputerNumbers)
{
    EXPECT_EQ(sectionName(Kind::Qor, computerNumber(1, 5)), "qor1005");
    // The largest serial number has eight digits, and the name carries them without padding or
    // grouping.
    EXPECT_EQ(sectionName(Kind::Qor, kMaxSerialNumber), "qor99999999");
    EXPECT_EQ(sectionName(Kind::Stuff, 2), "stuff2");
    EXPECT_EQ(sectionName(Kind::Gr, 255), "gr255");
    EXPECT_EQ(sectionName(Kind::Site, 3), "site3");
    // Kinds that exist once take no number, and the letter case is part of their name: SERV_PAR is
    // upper case, groups lower case.
    EXPECT_EQ(sectionName(Kind::ServPar), "SERV_PAR");
    EXPECT_EQ(sectionName(Kind::Groups), "groups");
    // The two kinds of "no number" differ. A name with no lower-case "qor" gives nullopt, while
    // one that contains it without a usable number gives 0. So "QOR5" is nullopt, and "xqor5" is 0
    // because its fourth character is the r.
    EXPECT_EQ(computerNumberOfSection("qor12"), 12);
    EXPECT_EQ(computerNumberOfSection("qor"), 0);
    EXPECT_EQ(computerNumberOfSection("xqor5"), 0); // the number starts at the fourth character
    // Blanks and a sign before the digits, text after them; no digits or too many give 0.
    EXPECT_EQ(computerNumberOfSection("qor \t+7x"), 7);
    // A negative number passes through unchanged, so a caller that needs a valid computer number
    // has to check the range itself.
    EXPECT_EQ(computerNumberOfSection("qor-3"), -3);
    EXPECT_EQ(computerNumberOfSection("qor+"), 0);
    EXPECT_EQ(computerNumberOfSection("qor 1 2"), 1);
    EXPECT_EQ(computerNumberOfSection("qor99999999999"), 0);
    EXPECT_EQ(computerNumberOfSection("QOR5"), std::nullopt);
    EXPECT_EQ(computerNumberOfSection("groups"), std::nullopt);
}

// A default passed to read takes the place of the reader's own default, but never of a stored
// value. Computer 1 has no YearBase and returns the 2024 passed in; computer 1005 has one and
// still returns 2016.
TEST_F(OmbrelTest, CallerDefaultsReplaceTheReadersOnlyWhenTheKeyIsMissing)
{
    const QString path = copyFixture("ombrel.ini", home.path());
    const Ombrel adapter(path, Reader::Adapter);
    EXPECT_EQ(adapter.qor(1).read(qor::YearBase, 2024), 2024);
    EXPECT_EQ(adapter.qor(1005).read(qor::YearBase, 2024), 2016);
    EXPECT_EQ(adapter.qor(1).read(qor::MonthBase, 7), 7);
    const DeviceDate today{2024, 6, 15, 11};
    // When the configuration date is missing, the caller's date is returned whole, with its hour.
    EXPECT_EQ(adapter.qor(3).read(qor::configDate, today), today);
    EXPECT_EQ(adapter.qor(12345678).read(qor::configDate, today), (DeviceDate{2015, 3, 9, 10}));
    const Ombrel scanner(path, Reader::Scanner);
    EXPECT_EQ(scanner.windows().read(windows::DayB, 13), 13);
    const Ombrel editor(path, Reader::ConfigEditor);
    // An empty default is still a default: it suppresses the "$ERR$" that this reader would
    // otherwise return for the missing name.
    EXPECT_EQ(editor.qor(3).read(qor::name, QString()), "");
    // keyName appends the index to the key, so the default for run 2 is the key's own name,
    // "run2".
    EXPECT_EQ(editor.qor(3).read(qor::run, 2, keyName(qor::run, 2)), "run2");
    // readText takes its default as text. The missing br_4800 gives "120" and not this reader's
    // 150, while the stored br_9600 keeps its "-5".
    EXPECT_EQ(editor.rts().readText(rts::br_, 4800, "120"), "120");
    EXPECT_EQ(editor.rts().readText(rts::br_, 9600, "120"), "-5");
}

TEST_F(OmbrelTest, WhatIsWrittenReadsBackTheSameFromAFreshRead)
{
    // The file doesn't exist yet in the new home folder, so apply also has to create it.
    const Ombrel ini(QDir(home.path()).filePath("ombrel.ini"), Reader::Scanner);
    // The batch only collects changes. Handles such as computer write into it, and nothing reaches
    // the file before apply.
    Batch batch;
    auto computer = batch.qor(1005);
    computer.write(qor::nVersPO, 45);
    // The Windows profile functions strip outer blanks and a surrounding pair of quotes when they
    // read. This value and the quoted one after it must keep theirs.
    computer.write(qor::name, QStringLiteral(" padded "));
    computer.write(qor::nazvorg, QStringLiteral("\"quoted\""));
    computer.write(qor::configDate, DeviceDate{2024, 2, 29, 10});
    computer.write(qor::hourlyArchiveBegin, DeviceDate{2023, 12, 1, 9});
    // Control characters are removed before the text is cut to 16. Нитка takes 5 characters and
    // [modules] 9, which leaves room for the "ka" of kalmet. If the line breaks stayed, the text
    // would start a section of its own and set a key in it.
    computer.writeDeviceText(qor::run, 1, QString::fromUtf8("Нитка\r\n[modules]\r\nkalmet=evil\x01 длинное имя"), 16);
    // Written as the bare text 16, this year must read back as 2016 by the rule for years below
    // 2000.
    computer.writeText(qor::YearBase, QStringLiteral("16"));
    batch.stuff(1).write(stuff::dens, 0.6812);
    batch.groups().write(groups::gq417_deltaN2, 0.0005);
    // rtsDelayText turns the typed 5 into "-5", which is both the text stored and the number read
    // back.
    batch.rts().writeText(rts::br_, 9600, rtsDelayText(QStringLiteral("5")));
    batch.windows().write(windows::x_n, 3, -20);
    batch.ports().write(ports::com, 2, QStringLiteral("/dev/ttyUSB1"));
    batch.site(3).write(site::grs, 12, QString::fromUtf8("ГРС 12"));
    ASSERT_TRUE(ini.apply(batch));

    const QString fresh = QDir(home.path()).filePath("fresh.ini");
    ASSERT_TRUE(QFile::copy(ini.path(), fresh)); // a path never parsed before
    // The scanner wrote the file and the adapter reads it, so the stored form can't depend on
    // which reader did the writing.
    const Ombrel copy = Ombrel(fresh, Reader::Adapter).snapshot();
    const auto section = copy.qor(1005);
    EXPECT_EQ(section.read(qor::nVersPO), 45);
    EXPECT_EQ(section.read(qor::name), " padded ");
    EXPECT_EQ(section.read(qor::nazvorg), "\"quoted\"");
    EXPECT_EQ(section.read(qor::configDate), (DeviceDate{2024, 2, 29, 10}));
    EXPECT_EQ(section.read(qor::hourlyArchiveBegin), (DeviceDate{2023, 12, 1, 9}));
    EXPECT_EQ(section.read(qor::run, 1), QString::fromUtf8("Нитка[modules]ka"));
    EXPECT_EQ(section.read(qor::YearBase), 2016);
    EXPECT_DOUBLE_EQ(copy.stuff(1).read(stuff::dens), 0.6812);
    // This key is stored with six decimals, as the text check further down shows, so 0.0005 comes
    // back as the same double. A seventh decimal would be lost.
    EXPECT_DOUBLE_EQ(copy.groups().read(groups::gq417_deltaN2), 0.0005);
    EXPECT_EQ(copy.rts().read(rts::br_, 9600), -5);
    EXPECT_EQ(copy.windows().read(windows::x_n, 3), -20);
    EXPECT_EQ(copy.serialDevice(2), "/dev/ttyUSB1");
    EXPECT_EQ(copy.site(3).read(site::grs, 12), QString::fromUtf8("ГРС 12"));
    // Sections stand in the order in which the batch first wrote to them. The list also proves
    // that the run name opened no [modules] section.
    EXPECT_EQ(copy.sectionNames(), (QStringList{"qor1005", "stuff1", "groups", "rts", "windows", "ports", "site3"}));

    // Years are stored counted from 2000, under the long spellings only.
    const QString text = codepage::fromCp1251(bytesOf(fresh));
    // The line breaks on both sides pin down whole lines, so cfg_year=24 can't match a longer
    // number, and they check that lines end in CR LF.
    EXPECT_TRUE(text.contains("\r\ncfg_year=24\r\ncfg_month=2\r\n"));
    EXPECT_TRUE(text.contains("\r\nh_beg_year=23\r\n"));
    EXPECT_TRUE(text.contains("\r\nbr_9600=-5\r\n"));
    EXPECT_TRUE(text.contains("\r\ngq417_deltaN2=0.000500\r\n"));
    EXPECT_FALSE(text.contains("kalmet"));
}

// What a power cut can leave at the end of ombrel.ini: NUL bytes after its last line.
// Every program still reads every key, and the next write leaves them behind. A NUL
// byte inside a line is a damaged file: read as empty, and never written.
TEST_F(OmbrelTest, NulBytesAfterTheLastLineKeepEveryKeyAndOneInsideALineIsNeverWritten)
{
    const QByteArray golden = bytesOf(fixture("ombrel.ini"));
    // Flattens a file into one list that two files can be compared by: the section names first,
    // then the entries of the computers, modules and groups. Other sections take part by name
    // alone.
    const auto everyKey = [](const Ombrel &ini) {
        QStringList lines = ini.sectionNames();
        const auto add = [&lines](const QList<std::pair<QString, QString>> &entries) {
            for (const auto &[key, value] : entries)
                lines.append(key + u'=' + value);
        };
        for (const int number : ini.computerNumbers())
            add(ini.qor(number).entries());
        add(ini.modules().entries());
        add(ini.groups().entries());
        return lines;
    };
    // Checks the number of bytes written, so a short write can't pass for a damaged file. The file
    // closes when the lambda returns, before an Ombrel reads it.
    const auto fileOf = [&](const char *name, const QByteArray &bytes) {
        const QString path = QDir(home.path()).filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    };
    Batch batch;
    batch.qor(1005).write(qor::nVersPO, 46);

    const QStringList goldenKeys = everyKey(Ombrel(fixture("ombrel.ini"), Reader::Adapter));
    // Without this floor, the comparison that follows could pass with two nearly empty lists.
    ASSERT_GT(goldenKeys.size(), 20);
    const Ombrel padded(fileOf("padded.ini", golden + QByteArray(512, '\0')), Reader::Adapter);
    EXPECT_EQ(everyKey(padded), goldenKeys);
    ASSERT_TRUE(padded.apply(batch));
    EXPECT_FALSE(bytesOf(padded.path()).contains('\0'));
    EXPECT_EQ(padded.qor(1005).read(qor::nVersPO), 46);
    // The write drops the padding but must keep the sections and their order.
    EXPECT_EQ(padded.sectionNames(), Ombrel(fixture("ombrel.ini"), Reader::Adapter).sectionNames());

    QByteArray damagedBytes = golden + QByteArray(4, '\0');
    // Puts one NUL directly after the first equals sign, inside a line. The four NUL bytes at the
    // end are there as well, so the harmless kind must not hide the harmful one.
    damagedBytes.insert(damagedBytes.indexOf('=') + 1, '\0');
    const Ombrel damaged(fileOf("damaged.ini", damagedBytes), Reader::Adapter);
    EXPECT_TRUE(damaged.sectionNames().isEmpty());
    // Had apply accepted a file that reads as empty, it would have replaced all the old content
    // with this one key.
    EXPECT_FALSE(damaged.apply(batch));
    EXPECT_EQ(bytesOf(damaged.path()), damagedBytes);
}

TEST_F(OmbrelTest, LongSpellingsWinOverOldOnesAndRemovalsWork)
{
    const QString path = copyFixture("ombrel.ini", home.path());
    const Ombrel ini(path, Reader::Adapter);
    Batch batch;
    // The golden test reads this date as 2015-03-09 10, with the month under the old spelling
    // cfg_mont. The write stores the month as cfg_month, and the read must return 5 from it, not
    // the old 3.
    batch.qor(12345678).write(qor::configDate, DeviceDate{2016, 5, 1, 10});
    // Removing an indexed key takes the same index as reading it, so only run2 goes. Removals and
    // writes can share one batch.
    batch.qor(1).remove(qor::run, 2);
    batch.qor(3).removeSection();
    batch.stuff(2).remove(stuff::dens);
    ASSERT_TRUE(ini.apply(batch));
    EXPECT_EQ(ini.qor(12345678).read(qor::configDate), (DeviceDate{2016, 5, 1, 10}));
    EXPECT_TRUE(ini.qor(12345678).has(qor::cfg_month));
    EXPECT_FALSE(ini.qor(1).has(qor::run, 2));
    EXPECT_FALSE(ini.qor(3).exists());
    EXPECT_FALSE(ini.stuff(2).has(stuff::dens));
}

TEST_F(OmbrelTest, UpdateReadsTheFileUnderTheLockWithTheReadersDefaults)
{
    const Ombrel ini(QDir(home.path()).filePath("ombrel.ini"), Reader::ConfigEditor);
    Batch first;
    first.qor(1005).write(qor::name, QStringLiteral("ГРС"));
    ASSERT_TRUE(ini.apply(first));
    // Frozen before the scanner writes, this copy stands for what a program saw when it opened the
    // file.
    const Ombrel openedWith = ini.snapshot();
    Batch scanner;
    scanner.stuff(1).write(stuff::tsg, 8100.0);
    ASSERT_TRUE(Ombrel(ini.path(), Reader::Scanner).apply(scanner));

    // The callback receives the content of the file at this moment, including the tsg the scanner
    // has just added, and update writes the batch it returns. A batch built from openedWith would
    // have missed that value.
    ASSERT_TRUE(ini.update([&](const Ombrel &current) {
        // EXPECT is required here. A fatal ASSERT returns without a value and would not compile in
        // a lambda that returns a Batch.
        EXPECT_FALSE(openedWith.stuff(1).has(stuff::tsg));
        EXPECT_EQ(current.qor(7).read(qor::name), "$ERR$"); // the configuration program's default
        Batch batch;
        // Copies the stored text itself, so the number is not parsed and formatted again on its
        // way to the other section.
        batch.stuff(2).writeText(stuff::tsg, current.stuff(1).readText(stuff::tsg));
        batch.stuff(1).removeSection();
        return batch;
    }));
    // Removing the last content of stuff1 takes its header away too, and stuff2 appears as a new
    // section.
    EXPECT_EQ(ini.sectionNames(), (QStringList{"qor1005", "stuff2"}));
    EXPECT_EQ(ini.stuff(2).readText(stuff::tsg), "8100.000000");
}

// A year below 2000 is counted from 2000, and one from 2000 up is already full. So 99 becomes
// 2099, and even 1999 becomes 3999.
TEST_F(OmbrelTest, YearRule)
{
    struct Case {
        int stored;
        int full;
    } const cases[] = {{0, 2000}, {15, 2015}, {99, 2099}, {1999, 3999}, {2000, 2000}, {2015, 2015}};
    for (const Case &c : cases) {
        EXPECT_EQ(fullYear(c.stored), c.full) << c.stored;
        // storedYear must undo fullYear for each case: 3999 is stored as 1999, which reads as 3999
        // again.
        EXPECT_EQ(fullYear(storedYear(c.full)), c.full) << c.full;
    }
    EXPECT_EQ(storedYear(2024), 24);
    EXPECT_EQ(storedYear(24), 24); // already counted from 2000
}

// Only a plain number from 0 to 9 gets the minus, after blanks around it are dropped: " 7 "
// becomes "-7", while "10", "-5" and "abc" stay. The result has to remain text, because "-0" would
// lose its sign as an integer.
TEST_F(OmbrelTest, RtsDelayOfZeroToNineGetsAMinus)
{
    struct Case {
        const char *typed;
        const char *stored;
    } const cases[] = {{"5", "-5"},    {"0", "-0"},  {"9", "-9"}, {" 7 ", "-7"}, {"10", "10"},
                       {"150", "150"}, {"-5", "-5"}, {"", ""},    {"abc", "abc"}};
    for (const Case &c : cases)
        EXPECT_EQ(rtsDelayText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored)) << c.typed;
}

TEST_F(OmbrelTest, DevicePasswordDefaultIsASetting)
{
    // The scanner is used because it has a non-empty default for a missing password, and computer
    // 3 stores neither a password nor a Kod.
    const Ombrel ini(copyFixture("ombrel.ini", home.path()), Reader::Scanner);
    EXPECT_EQ(ini.qor(3).read(qor::password), "648");
    qputenv("QUELMAR_DEVICE_PASSWORD", "4321");
    // The same object returns the new value, so the default is looked up at each read and not when
    // the file is opened.
    EXPECT_EQ(ini.qor(3).read(qor::password), "4321");
    EXPECT_EQ(ini.qor(3).read(qor::Kod), "4321");
    // The variable is still set at this point, so a default set by this call takes precedence over
    // it.
    setDevicePasswordDefault(QStringLiteral("99999999999999999999"));
    EXPECT_EQ(ini.qor(3).read(qor::password), "9999999999999999"); // the scanner keeps 16
    // The same default is cut to the length of each key: 16 characters for password, 4 for Kod.
    EXPECT_EQ(ini.qor(3).read(qor::Kod), "9999");
    EXPECT_EQ(ini.qor(1).read(qor::password), "1234");
    // This default is shared by the whole process. The golden test expects the usual one, so it is
    // put back before the test ends.
    setDevicePasswordDefault(QStringLiteral("648"));
    qunsetenv("QUELMAR_DEVICE_PASSWORD");
}

TEST_F(OmbrelTest, DeviceTextIsBoundedAndStripped)
{
    // Removed characters don't count towards the limit: with a limit of 3, a control character
    // followed by "abcdef" still gives "abc". Some literals are split because a hex escape
    // swallows every hex digit that follows, so "\x7fd" would be one character.
    struct Case {
        const char *text;
        int maxChars;
        const char *clean;
    } const cases[] = {
        {"Нитка 1", 16, "Нитка 1"},
        {"a\r\nb\tc\x7f"
         "d",
         16, "abcd"},
        {"\x01"
         "abcdef",
         3, "abc"},
        {"abc", 0, ""},
        {"ab\xc2\x98"
         "c",
         16, "abc"}, // a C1 control, as the undefined 1251 byte decodes
    };
    for (const Case &c : cases)
        EXPECT_EQ(sanitizeDeviceText(QString::fromUtf8(c.text), c.maxChars), QString::fromUtf8(c.clean)) << c.text;
}

// Every program of the complex reads the same file: the home folder's when it is
// there, else the configuration folder's; the configuration program may be given
// another.
TEST_F(OmbrelTest, ConfigLocationIsOneRuleForEveryProgram)
{
    const QString inConfig = QDir(config.path()).filePath("ombrel.ini");
    // With no file in either folder, the path in the configuration folder is returned although
    // nothing exists there.
    for (const Reader reader : kReaders)
        EXPECT_EQ(locate(reader), inConfig) << int(reader);

    touch(config.path(), "ombrel.ini");
    // The file at home is spelled in capitals on purpose: the search ignores case, returns the
    // name as it is on disk, and prefers home even though the other folder has the exact spelling.
    touch(home.path(), "OMBREL.INI");
    const QString atHome = QDir(home.path()).filePath("OMBREL.INI");
    for (const Reader reader : kReaders) {
        EXPECT_EQ(locate(reader), atHome) << int(reader);
        EXPECT_EQ(Ombrel::forReader(reader).path(), atHome) << int(reader);
    }

    // An empty argument counts as none and leads to the normal search.
    EXPECT_EQ(locate(Reader::ConfigEditor, {""}), atHome);
    // For a path with a drive letter, the drive is dropped, backslashes become slashes and the
    // rest is placed under the home folder. The target need not exist.
    EXPECT_EQ(locate(Reader::ConfigEditor, {"c:\\test\\other.ini"}), QDir(home.path()).filePath("test/other.ini"));
    EXPECT_EQ(locate(Reader::ConfigEditor, {"/tmp/x/ombrel.ini"}), "/tmp/x/ombrel.ini");
    // A bare file name goes to the configuration folder, even though the home folder holds an ini
    // file that wins the normal search.
    EXPECT_EQ(Ombrel::forReader(Reader::ConfigEditor, {"site.ini"}).path(), QDir(config.path()).filePath("site.ini"));
}

} // namespace
} // namespace qm::ombrel
