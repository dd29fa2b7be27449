// The adapter's settings: defaults, the values of the files, the folders they
// switch on, the language, where the files are, and what a settings notice changes.
#include "adapter/core/settings.h"
#include "adapter/tests/support.h"

#include <QFileInfo>

namespace qm::adapter::test {
namespace {

using Codes = QList<std::uint8_t>;

// Writes small ini files into the test's home folder, reads them into an AdapterSettings and
// compares its fields. Files are located afresh on each read, so a test can write a file, read,
// rewrite it and read again. The later tests take settings already read and pass them to
// rereadChangedSettings, which alters the same object in place. Folders named in the files are
// Windows paths, and the tests check where these land under the home folder and whether they were
// created.
class Settings : public AdapterTest {
  protected:
    // The locale is fixed by default so that the language found does not hinge on the machine
    // running the tests.
    AdapterSettings read(const QLocale &locale = QLocale(QLocale::Russian, QLocale::Russia)) const
    {
        return readSettings(SettingsFiles::locate(), locale);
    }
    // Gives the place in the home folder where a Windows path is expected to land. The drive
    // letter drops out: c:\data\tables becomes data/tables, and d:\rez becomes rez beside it.
    QString mapped(const char *relative) const { return inHome(QLatin1String(relative)); }
};

TEST_F(Settings, MissingFilesGiveTheDefaults)
{
    const AdapterSettings s = read();
    EXPECT_EQ(s.language, UiLanguage::Russian);
    EXPECT_FALSE(s.TembrinFiles);
    EXPECT_TRUE(s.tembrinlib.isEmpty());
    EXPECT_FALSE(s.DBF);
    EXPECT_TRUE(s.Dbf_Path.isEmpty());
    EXPECT_FALSE(s.dbfTwin('d'));
    EXPECT_EQ(s.Control_Rasx, 0);
    EXPECT_FALSE(s.flowCheckOn());
    EXPECT_TRUE(s.watchedAlarmCodes.isEmpty());
    EXPECT_FALSE(s.Send_Avar);
    EXPECT_EQ(s.Base_Path, mapped("dispatch/tables"));
    EXPECT_EQ(s.Base_Rez, mapped("dispatch/tablRez"));
    EXPECT_FALSE(s.Reserv);
    EXPECT_FALSE(s.NetWork);
    EXPECT_EQ(s.nakopl, 20);
    EXPECT_EQ(s.Cykl, 3600);
    // Compared with the key's own declared default instead of a literal, so the test follows a
    // change made there.
    EXPECT_EQ(s.tablePassword(), QString::fromUtf8(tarvenix::files::TablePassword.defaultValue));
    EXPECT_FALSE(s.log);
    EXPECT_FALSE(s.status);
    // A feature that is off must not leave an empty folder behind, so the disk is checked as well
    // as the field.
    EXPECT_FALSE(QFileInfo::exists(mapped("dispatch/tembrinlib")));
}

TEST_F(Settings, EveryKeyIsReadAndItsFoldersAreMade)
{
    // The values differ from the defaults tested above, so a key that is not read shows up as a
    // failed comparison. For example, nakopl is 30 here against 20, and Cykl 100 against 3600.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\n"
                                                  "Base_Path=c:\\data\\tables\n"
                                                  "Base_Rez=d:\\rez\n"
                                                  "tembrinlib=c:\\legacy\\files\n"
                                                  "DBF=1\n"
                                                  "Dbf_Path=c:\\dbf\n"
                                                  "Reserv=1\n"
                                                  "TablePassword=elsewhere\n"
                                                  "[view]\n"
                                                  "TembrinFiles=1\n"
                                                  "Control_Rasx=50\n"
                                                  "Control_Avar=128,130,5\n"
                                                  "Send_Avar=1\n"
                                                  "NetWork=1\n"
                                                  "DBF_Types=dhx\n"
                                                  "nakopl=30\n"
                                                  "Cykl=100\n");
    writeHomeFile(QStringLiteral("ombrel.ini"), "[groups]\nlog=1\nstatus=1\n");

    const AdapterSettings s = read();
    EXPECT_TRUE(s.TembrinFiles);
    EXPECT_EQ(s.tembrinlib, mapped("legacy/files"));
    // For the two optional outputs, reading the settings also creates the folder, so code that
    // later writes there finds it in place.
    EXPECT_TRUE(QFileInfo(s.tembrinlib).isDir());
    EXPECT_TRUE(s.DBF);
    EXPECT_EQ(s.Dbf_Path, mapped("dbf"));
    EXPECT_TRUE(QFileInfo(s.Dbf_Path).isDir());
    EXPECT_EQ(s.Control_Rasx, 50);
    EXPECT_TRUE(s.flowCheckOn());
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into more macro arguments.
    EXPECT_EQ(s.watchedAlarmCodes, (Codes{128, 130, 5}));
    EXPECT_TRUE(s.Send_Avar);
    EXPECT_EQ(s.Base_Path, mapped("data/tables"));
    EXPECT_EQ(s.Base_Rez, mapped("rez"));
    EXPECT_TRUE(s.Reserv);
    EXPECT_TRUE(s.NetWork);
    EXPECT_EQ(s.nakopl, 30);
    EXPECT_EQ(s.Cykl, 100);
    EXPECT_EQ(s.tablePassword(), QStringLiteral("elsewhere"));
    EXPECT_TRUE(s.log);
    EXPECT_TRUE(s.status);
    // DBF_Types=dhx: the flags of 'h' and 'd', 'x' ignored.
    for (int i = 0; i < kDbfKindCount; ++i) {
        const char letter = kDbfKindLetters[i];
        // Checks the kinds that were not listed as well, so a reader that switched on every kind
        // would fail. The letter is printed to tell which turn of the loop broke.
        EXPECT_EQ(s.dbfTwin(letter), letter == 'd' || letter == 'h') << letter;
    }
    // A letter that is no known kind answers false, even though the file lists it.
    EXPECT_FALSE(s.dbfTwin('x'));
}

TEST_F(Settings, FoxProKindsAndFolderAreReadOnlyWhileTwinsAreOn)
{
    // The folder and the kinds are both filled in, so only DBF=0 can be what keeps them out of the
    // settings. The folder must not be created either.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nDBF=0\nDbf_Path=c:\\dbf\n[view]\nDBF_Types=dh\n");
    const AdapterSettings s = read();
    EXPECT_FALSE(s.DBF);
    EXPECT_TRUE(s.Dbf_Path.isEmpty());
    EXPECT_FALSE(s.dbfTwin('d'));
    EXPECT_FALSE(QFileInfo::exists(mapped("dbf")));
}

TEST_F(Settings, AFolderThatCannotBeMadeSwitchesItsFeatureOff)
{
    // A plain file stands where a parent folder is needed. Creating a folder beneath it fails
    // whatever rights the user has, which taking away write permission would not ensure for root.
    writeHomeFile(QStringLiteral("blocker"), "a file where the folders would go");
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\n"
                                                  "tembrinlib=c:\\blocker\\legacy\n"
                                                  "DBF=1\n"
                                                  "Dbf_Path=c:\\blocker\\dbf\n"
                                                  "[view]\n"
                                                  "TembrinFiles=1\n"
                                                  "DBF_Types=d\n");
    // Has to exist before the read, since the failures are logged while the settings are being
    // read.
    LogCapture log(lcAdapter());
    const AdapterSettings s = read();
    // The file asks for both features, yet they come out as if switched off, with empty paths.
    // Other code can therefore go by the settings alone without testing the folders again.
    EXPECT_FALSE(s.TembrinFiles);
    EXPECT_TRUE(s.tembrinlib.isEmpty());
    EXPECT_FALSE(s.DBF);
    EXPECT_FALSE(s.dbfTwin('d'));
    EXPECT_TRUE(log.contains(mapped("blocker/legacy")));
    EXPECT_TRUE(log.contains(mapped("blocker/dbf")));
}

// Each row pairs a Control_Avar text with the codes it must yield. An item counts by its first
// three characters, so 1999 gives 199 and the fourth digit does not become a code of its own. A
// code is one byte, so 300 gives 300 − 256 = 44. The last row offers 22 items and only the first
// 20 are kept.
TEST_F(Settings, WatchedAlarmCodes)
{
    const struct {
        const char *text;
        Codes codes;
    } cases[] = {
        {"", {}},
        {"128,130,5", {128, 130, 5}}, // a one-character last item counts
        {"1999", {199}},              // the first three characters
        {"128 130,161", {128, 130, 161}},
        {"12,,34 ,56", {12, 34, 56}}, // empty items are skipped
        {"abc,7", {7}},               // so is one that is not a number
        {"300", {44}},                // the low byte
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseWatchedAlarmCodes(QLatin1String(c.text)), c.codes) << c.text;
}

// A sLanguage value outranks the locale: rus gives Russian even under a Ukrainian locale. Only ukr
// and UKR select Ukrainian; the mixed spelling Ukr counts as another language and gives Russian.
// Without that key, or without the file, the locale decides, and a locale that is neither of the
// two, such as English, gives Russian.
TEST_F(Settings, Language)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char *winIni; // nullptr: no win.ini
        QLocale locale;
        UiLanguage expected;
    } cases[] = {
        {"[Intl]\nsLanguage=ukr\n", russian, UiLanguage::Ukrainian},
        {"[Intl]\nsLanguage=UKR\n", russian, UiLanguage::Ukrainian},
        {"[Intl]\nsLanguage=Ukr\n", ukrainian, UiLanguage::Russian},
        {"[Intl]\nsLanguage=rus\n", ukrainian, UiLanguage::Russian},
        {"[Intl]\nsCountry=Ukraine\n", ukrainian, UiLanguage::Ukrainian},
        {nullptr, ukrainian, UiLanguage::Ukrainian},
        {nullptr, russian, UiLanguage::Russian},
        {nullptr, english, UiLanguage::Russian},
    };
    for (const auto &c : cases) {
        // Clears the file of the previous row; otherwise the rows with nullptr would still read
        // the last win.ini written.
        QFile::remove(inHome(QStringLiteral("win.ini")));
        if (c.winIni)
            writeHomeFile(QStringLiteral("win.ini"), c.winIni);
        EXPECT_EQ(read(c.locale).language, c.expected)
            << (c.winIni ? c.winIni : "no win.ini") << " " << c.locale.name().toStdString();
    }
}

TEST_F(Settings, EachFileComesFromTheHomeFolderWhenThereElseFromTheConfigurationFolder)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(config.path()));
    // These files end their lines with CR LF while the home files use LF alone, so both forms are
    // read in this test. The lambda returns nothing because ASSERT_TRUE can only be used in a void
    // function.
    const auto writeConfig = [&](const char *name, const QByteArray &text) {
        QFile file(QDir(config.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    writeConfig("Tarvenix.ini", "[view]\r\nnakopl=2\r\n");
    writeConfig("ombrel.ini", "[groups]\r\nlog=1\r\n");
    writeConfig("win.ini", "[Intl]\r\nsLanguage=ukr\r\n");
    // Only this file exists in both folders. The value 1 against 2 shows which was taken, while
    // ombrel.ini still comes from the configuration folder: the choice is made file by file.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[view]\nnakopl=1\n");

    AdapterSettings s = read();
    EXPECT_EQ(s.nakopl, 1);
    EXPECT_TRUE(s.log);
    EXPECT_EQ(s.language, UiLanguage::Ukrainian); // win.ini always by its bare name

    // Now the home folder has its own ombrel.ini. Its log=0 must replace the log=1 seen a moment
    // ago, which works because read() locates the files again.
    writeHomeFile(QStringLiteral("ombrel.ini"), "[groups]\nlog=0\n");
    s = read();
    EXPECT_EQ(s.nakopl, 1);
    EXPECT_FALSE(s.log);
}

TEST_F(Settings, ANoticeRereadsExactlyTheFiveKeys)
{
    // Starts Cykl at a value that is neither the default 3600 nor the 200 written later, so the
    // final check can tell keeping the value from resetting it and from rereading it.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[view]\nCykl=100\n");
    AdapterSettings s = read();
    // A full copy, because the reread changes s itself and the untouched fields are compared with
    // this.
    const AdapterSettings atStart = s;

    // Changes the start-time keys along with the five, so a reread that took in too much is caught
    // by the comparisons with atStart.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\n"
                                                  "Base_Path=c:\\other\n"
                                                  "Base_Rez=c:\\otherRez\n"
                                                  "tembrinlib=c:\\legacy\n"
                                                  "DBF=1\n"
                                                  "Dbf_Path=c:\\dbf\n"
                                                  "Reserv=1\n"
                                                  "TablePassword=changed\n"
                                                  "[view]\n"
                                                  "TembrinFiles=1\n"
                                                  "Control_Rasx=7\n"
                                                  "Control_Avar=161 162\n"
                                                  "Send_Avar=1\n"
                                                  "nakopl=5\n"
                                                  "NetWork=1\n"
                                                  "DBF_Types=cshrdauMHDAUQ\n"
                                                  "Cykl=200\n"
                                                  "Max_Period=30\n");
    rereadChangedSettings(s, SettingsFiles::locate().tarvenix);

    EXPECT_TRUE(s.TembrinFiles);
    // The folder is not one of the five keys, but it comes along when TembrinFiles goes from off
    // to on, and it is created then too.
    EXPECT_EQ(s.tembrinlib, mapped("legacy"));
    EXPECT_TRUE(QFileInfo(s.tembrinlib).isDir());
    EXPECT_EQ(s.Control_Rasx, 7);
    EXPECT_EQ(s.watchedAlarmCodes, (Codes{161, 162}));
    EXPECT_TRUE(s.Send_Avar);
    EXPECT_EQ(s.nakopl, 5);

    // Everything else waits for a restart: no FoxPro twins, same folders and password.
    EXPECT_EQ(s.DBF, atStart.DBF);
    EXPECT_EQ(s.Dbf_Path, atStart.Dbf_Path);
    EXPECT_EQ(s.DBF_Types, atStart.DBF_Types);
    // DBF=1 and a folder are now in the file, but a notice must not act on them, on disk or in the
    // settings.
    EXPECT_FALSE(QFileInfo::exists(mapped("dbf")));
    EXPECT_EQ(s.Base_Path, atStart.Base_Path);
    EXPECT_EQ(s.Base_Rez, atStart.Base_Rez);
    EXPECT_EQ(s.Reserv, atStart.Reserv);
    EXPECT_EQ(s.NetWork, atStart.NetWork);
    EXPECT_EQ(s.Cykl, 100);
    EXPECT_EQ(s.tablePassword(), atStart.tablePassword());
    EXPECT_EQ(s.language, atStart.language);
}

TEST_F(Settings, ANoticeKeepsTheLegacyFolderWhileTheFilesStayOnAndDropsItWhenTheyGoOff)
{
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\ntembrinlib=c:\\first\n[view]\nTembrinFiles=1\n");
    AdapterSettings s = read();
    // An ASSERT, since the steps below mean nothing unless the first folder was taken up.
    ASSERT_EQ(s.tembrinlib, mapped("first"));

    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\ntembrinlib=c:\\second\n[view]\nTembrinFiles=1\n");
    rereadChangedSettings(s, SettingsFiles::locate().tarvenix);
    // The switch was on before and after the notice, so the folder in use stays, although the file
    // now names c:\second.
    EXPECT_EQ(s.tembrinlib, mapped("first"));

    // Only the switch differs from the previous text, so the emptied path can only come from
    // turning the files off.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\ntembrinlib=c:\\second\n[view]\nTembrinFiles=0\n");
    rereadChangedSettings(s, SettingsFiles::locate().tarvenix);
    EXPECT_FALSE(s.TembrinFiles);
    EXPECT_TRUE(s.tembrinlib.isEmpty());
}

} // namespace
} // namespace qm::adapter::test
