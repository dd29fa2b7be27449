/*
 * Checks the configurator's settings from the text conversions up to whole saves, without opening
 * its form. The plain tests feed single strings to the parsers and compare the result or the text
 * written back from it. The SettingsTest cases work on a Tarvenix.ini in the fixture's temporary
 * home folder: they put a file there or leave it missing, read it into Settings, change fields,
 * save, and compare the outcome with the file's bytes or keys. The last case watches the window
 * message sent after a change.
 */
#include "configurator/settings.h"
#include "configurator/tests/support.h"

#include "common/captions.h"
#include "testsupport/application.h"

namespace qm::configurator::test {
namespace {

// The codes of the ticked boxes, in list order.
std::vector<int> tickedCodes(const AlarmBoxes &ticked)
{
    // AlarmBoxes holds no codes, only flags: flag i belongs to kAlarmBoxes[i], so flags 0 and 2
    // give 128 and 133.
    std::vector<int> codes;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (ticked[i])
            codes.push_back(kAlarmBoxes[i].code);
    }
    return codes;
}

TEST(AlarmCodes, TickTheirBoxesAndSkipItemsThatAreNotNumbers)
{
    // An item lands in bad only when its three characters are not a plain number. A number without
    // a box, such as 199, is dropped without being reported, while "-12" is reported because of
    // its sign.
    const struct {
        const char *text;
        std::vector<int> ticked;
        QStringList bad;
    } cases[] = {
        {"128 130,1281", {128, 130}, {}}, // only the first three characters of 1281 count
        {"128,133,161", {128, 133, 161}, {}},
        {"128,130,5", {128, 130}, {}}, // an item at the last character is not read
        {"1999", {}, {}},              // 199: no box has it
        {"161,", {161}, {}},
        {"", {}, {}},
        {"128,,130", {128, 130}, {""}}, // two separators in a row: one empty item, the rest still counts
        {"12a 133", {133}, {"12a"}},
        {"-12,150", {150}, {"-12"}},
    };
    for (const auto &c : cases) {
        // Ticks and bad items come from one call, so a bad item must not stop the items after it:
        // "12a 133" still ticks 133.
        const AlarmCodes codes = parseControlAvar(QString::fromLatin1(c.text));
        EXPECT_EQ(tickedCodes(codes.ticked), c.ticked) << c.text;
        EXPECT_EQ(codes.badItems, c.bad) << c.text;
    }
}

TEST(AlarmCodes, WrittenInListOrder)
{
    AlarmBoxes ticked{};
    // The indexes are places in kAlarmBoxes, not codes, and the order of setting them leaves no
    // trace in the text.
    ticked[9] = ticked[0] = ticked[2] = true; // 161, 128, 133
    EXPECT_EQ(controlAvarText(ticked), "128,133,161");
    ticked[6] = ticked[7] = true; // 162 stands before 150 in the list
    EXPECT_EQ(controlAvarText(ticked), "128,133,162,150,161");
    EXPECT_EQ(controlAvarText(AlarmBoxes{}), "");
}

TEST(DbfTypes, LettersTickTheirBoxesAndAreWrittenInTheirOrder)
{
    // The output follows kKindBoxes, where 'h' stands before 'd', not the order of the input.
    EXPECT_EQ(dbfTypesText(parseDbfTypes("dhx")), "hd"); // 'x' is no kind
    // All thirteen letters, shuffled, so a kind that gets lost or misplaced on the way shows up
    // here.
    EXPECT_EQ(dbfTypesText(parseDbfTypes("QUAHDMuadrhsc")), "cshrdauMHDAUQ");
    EXPECT_EQ(dbfTypesText(parseDbfTypes("Hh")), "hH"); // the letters' case tells the kinds apart
    EXPECT_EQ(dbfTypesText(parseDbfTypes("")), "");
}

TEST(ReportDay, IsADecimalDayWithTheMonthsEndAsItsLimit)
{
    // Blanks around the digits are dropped, but one between them makes the text invalid. A value
    // above 31 becomes 31 even when it is too large for an int, as 99999999999 is. Length alone
    // does not decide that: 00000000012 has as many digits and is still 12. Zero is a valid
    // result, distinct from the nullopt of empty text.
    const struct {
        const char *typed;
        std::optional<int> day;
    } cases[] = {
        {"5", 5},           {" 07 ", 7},          {"001", 1},           {"31", 31},
        {"45", 31},         {"99999999999", 31},  {"00000000012", 12},  {"0", 0},
        {"", std::nullopt}, {"1o", std::nullopt}, {"-5", std::nullopt}, {"5 5", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportDay(QString::fromLatin1(c.typed)), c.day) << c.typed;
}

TEST(Language, EnglishShowsTheRussianTexts)
{
    // The comparison is exact: the trailing space is part of the caption, and the Ukrainian texts
    // are spelled with a Latin i.
    EXPECT_EQ(inLanguage(kFormCaption, UiLanguage::English), QString::fromUtf8("Конфигурация программы "));
    EXPECT_EQ(inLanguage(kFormCaption, UiLanguage::Ukrainian), QString::fromUtf8("Конфiгурування програми "));
}

using SettingsTest = ConfiguratorTest;

TEST_F(SettingsTest, AMissingFileGivesTheDefaultsWithFoldersUnderTheHomeFolder)
{
    // SetUp creates no Tarvenix.ini, so each value below is a default.
    const Settings s = readSettings(settingsFile());
    EXPECT_EQ(settingsFile().path(), iniPath());
    EXPECT_EQ(s.Base_Path, inHome("dispatch/tables"));
    EXPECT_EQ(s.Base_Rez, inHome("dispatch/tablRez"));
    EXPECT_EQ(s.tembrinlib, inHome("dispatch/tembrinlib"));
    EXPECT_EQ(s.Arch_Path, inHome("dispatch/arc"));
    EXPECT_EQ(s.Dbf_Path, inHome("dispatch/tabDbf"));
    EXPECT_EQ(s.Name_F, QString::fromUtf8("Потребитель"));
    EXPECT_EQ(s.DayReport, "5");
    // This asks for a present zero; an empty Control_Rasx would not equal 0 and means something
    // else when saving.
    EXPECT_EQ(s.Control_Rasx, 0);
    EXPECT_FALSE(s.workstation || s.panCS || s.TembrinFiles || s.Reserv || s.DBF || s.m3);
    EXPECT_EQ(s.Control_Avar, "");
    EXPECT_EQ(s.DBF_Types, "");
}

TEST_F(SettingsTest, SwitchesAreOnOnlyAtOneAndAWorkstationWritesNoLegacyFiles)
{
    // Koeff=2 and m3=yes test that neither another number nor a word counts as on. TembrinFiles=1
    // is overruled by the workstation mode, while Reserv=1 in the same file is kept.
    writeIni("[view]\nMode=Workstation\nTembrinFiles=1\nKoeff=2\nAvVm=1\nm3=yes\n[Files]\nReserv=1\n");
    const Settings s = readSettings(settingsFile());
    EXPECT_TRUE(s.workstation);
    EXPECT_FALSE(s.TembrinFiles);
    EXPECT_FALSE(s.Koeff);
    EXPECT_TRUE(s.AvVm);
    EXPECT_FALSE(s.m3);
    EXPECT_TRUE(s.Reserv);

    writeIni("[view]\nMode=workstation\nTembrinFiles=1\n"); // the mode is told by its exact spelling
    EXPECT_TRUE(readSettings(settingsFile()).TembrinFiles);
}

TEST_F(SettingsTest, ABadValueWritesNothing)
{
    installFixture("Tarvenix.ini");
    const QByteArray before = bytesOf(iniPath());
    Settings s = readSettings(settingsFile());
    // A valid change goes along with the bad day, so a save that wrote its fields before checking
    // the day would alter the bytes.
    s.m3 = true;
    s.DayReport = "1o";
    EXPECT_EQ(writeSettings(settingsFile(), s), SaveResult::BadDay);
    EXPECT_EQ(bytesOf(iniPath()), before);

    // With the day valid again the save gets past BadDay, and the name is the one thing left to
    // refuse. The m3 change is still pending, so unchanged bytes again prove that nothing was
    // written in part.
    s.DayReport = "7";
    s.Name_F = "Obl\ngaz"; // a line break would add a key
    EXPECT_EQ(writeSettings(settingsFile(), s), SaveResult::NotWritten);
    EXPECT_EQ(bytesOf(iniPath()), before);
}

TEST_F(SettingsTest, FlowCheckRowsAreWrittenOnlyWhenChanged)
{
    writeIni("[view]\nControl_Rasx=1500\n");
    Settings s = readSettings(settingsFile());
    // An empty Control_Rasx stands for rows left alone: the save must succeed and keep the 1500 in
    // the file rather than write a default over it.
    s.Control_Rasx.reset();
    ASSERT_EQ(writeSettings(settingsFile(), s), SaveResult::Saved);
    EXPECT_EQ(settingsFile().readText(tarvenix::view::Control_Rasx), "1500");
    s.Control_Rasx = 60;
    ASSERT_EQ(writeSettings(settingsFile(), s), SaveResult::Saved);
    EXPECT_EQ(settingsFile().readText(tarvenix::view::Control_Rasx), "60");
}

// Folders are kept as the workspace names them: a workspace moved or copied to
// another seat after a save still finds its folders, whether the dialog showed
// them (a missing key's default) or the operator chose them; a folder outside the
// workspace stays where it is.
TEST_F(SettingsTest, AWorkspaceMovedAfterASaveStillFindsItsFolders)
{
    // Three kinds of folder go into one save: defaults left as read, Arch_Path chosen inside the
    // workspace, and Dbf_Path outside it.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    Settings s = readSettings(settingsFile());
    s.Arch_Path = inHome("data/arc");
    s.Dbf_Path = outside.path();
    ASSERT_EQ(writeSettings(settingsFile(), s), SaveResult::Saved);
    const QByteArray written = bytesOf(iniPath());
    // The home path must not occur anywhere in the file, or a moved workspace would still point to
    // its old place.
    EXPECT_FALSE(written.contains(QFile::encodeName(home.path()))) << written.toStdString();

    QTemporaryDir seats;
    const QString moved = QDir(seats.path()).filePath(QStringLiteral("seat2"));
    ASSERT_TRUE(QDir().rename(home.path(), moved));
    // The variable has to follow the rename, as SetUp pointed it to the folder that no longer
    // exists under that name.
    qputenv("QUELMAR_HOME", QFile::encodeName(moved));
    const tarvenix::Tarvenix ini(QDir(moved).filePath(QStringLiteral("Tarvenix.ini")));
    const QDir seat(moved);
    EXPECT_EQ(ini.read(tarvenix::files::Base_Path), seat.filePath(QStringLiteral("dispatch/tables")));
    EXPECT_EQ(ini.read(tarvenix::files::Base_Rez), seat.filePath(QStringLiteral("dispatch/tablRez")));
    EXPECT_EQ(ini.read(tarvenix::files::tembrinlib), seat.filePath(QStringLiteral("dispatch/tembrinlib")));
    EXPECT_EQ(ini.read(tarvenix::files::Arch_Path), seat.filePath(QStringLiteral("data/arc")));
    EXPECT_EQ(ini.read(tarvenix::files::Dbf_Path), outside.path());
    // The checks above are EXPECT, which do not leave the test, so this rename is reached even
    // when one of them fails.
    ASSERT_TRUE(QDir().rename(moved, home.path())); // for the fixture to clear
}

TEST_F(SettingsTest, AProgramThatIsNotRunningIsSkipped)
{
    qm::test::application();
    std::vector<Received> log;
    // Only the adapter has a window here and the viewer has none, so the log must hold exactly one
    // message, filed under the adapter's caption.
    StandIn adapter(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), log);
    notifySettingsChanged();
    EXPECT_EQ(log, (std::vector<Received>{{"KALMET", 0x800, 0, 0}}));
}

} // namespace
} // namespace qm::configurator::test
