/*
 * Checks the settings code without any window: what opening a file fills in, how values become the
 * texts of the fields, which texts are refused and what saving writes. General settings and paths
 * follow the same path of load, check and save, where a check gives either nothing or the first
 * refused control with its message. Whole sections are often compared line by line, so the order
 * of the keys counts as well as their values.
 */
#include "common/pollhistorymap.h"
#include "confeditor/generalsettings.h"
#include "confeditor/mainsettings.h"
#include "confeditor/pathsettings.h"
#include "confeditor/tests/fixture.h"
#include "confeditor/texts.h"

namespace qm::confeditor {
namespace {

using test::ConfigTest;

// Opens the file anew for each use, so every check reads through a new object and not through the
// one that wrote.
ombrel::Ombrel configOf(const QString &path)
{
    return ombrel::Ombrel(path, ombrel::Reader::ConfigEditor);
}

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

class MainSettingsTest : public ConfigTest {};

TEST_F(MainSettingsTest, OpeningFillsOnlyEmptyModuleKeysAndTurnsPageWritesOn)
{
    // A file named on the command line, away from the home folder.
    ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral("site")));
    const QString path = QDir(home()).filePath(QStringLiteral("site/other.ini"));
    // Covers the three states of a module key: kalmet has a value and keeps it, scanner is empty
    // and is filled in place, the others are missing and are appended. OnePageToDB is different,
    // as its 0 is overwritten with 1.
    writeIni(path, {"[modules]", "kalmet=c:\\dispatch\\Kalmet.exe", "scanner=", "[groups]", "OnePageToDB=0"});
    ASSERT_TRUE(prepareOnOpen(configOf(path)));

    EXPECT_EQ(sectionLines(path, "modules"),
              (QStringList{"kalmet=c:\\dispatch\\Kalmet.exe", "scanner=Scanner.exe", "halvorn=Halvorn.exe",
                           "trebusk=Trebusk.exe", "adapt_cfg=coeff.cfg", "history=Scan.hst",
                           "db_cfg=sorvane.exe"}));
    // The poll history lies beside the file wherever the workspace goes.
    EXPECT_EQ(PollHistoryMap::filePath(configOf(path)), QDir(home()).filePath(QStringLiteral("site/Scan.hst")));
    EXPECT_EQ(sectionLines(path, "groups"), QStringList{"OnePageToDB=1"});
    // The ini file in the home folder must not be created when another file is opened.
    EXPECT_FALSE(QFile::exists(iniPath()));

    // A second opening changes nothing that has a value now.
    const QStringList before = iniLines(path);
    ASSERT_TRUE(prepareOnOpen(configOf(path)));
    EXPECT_EQ(iniLines(path), before);
}

TEST_F(MainSettingsTest, AStoredPositionCountsOnlyWithBothCoordinatesBelow3000)
{
    // The limit applies to the size of the number in both directions: 2999 and -2999 pass, 3000
    // and -3000 do not. One bad coordinate is enough to drop the position.
    const struct {
        const char *cx, *cy;
        std::optional<QPoint> expected;
    } cases[] = {
        {"120", "80", QPoint(120, 80)}, {"3000", "80", std::nullopt},         {"-3000", "80", std::nullopt},
        {"5", "2999", QPoint(5, 2999)}, {"-40", "-2999", QPoint(-40, -2999)}, {nullptr, nullptr, std::nullopt},
    };
    for (const auto &c : cases) {
        // A null cx leaves the section without either key, which is the case of a position never
        // stored.
        QStringList lines = {"[windows]"};
        if (c.cx)
            lines << QStringLiteral("cx=%1").arg(c.cx) << QStringLiteral("cy=%1").arg(c.cy);
        writeIni(lines);
        EXPECT_EQ(storedWindowPosition(configOf(iniPath())), c.expected) << (c.cx ? c.cx : "missing");
    }
    // Negative coordinates are written with their sign.
    ASSERT_TRUE(saveWindowPosition(configOf(iniPath()), QPoint(-7, 310)));
    EXPECT_EQ(sectionLines("windows"), (QStringList{"cx=-7", "cy=310"}));
}

class GeneralSettingsTest : public ConfigTest {};

TEST_F(GeneralSettingsTest, AMissingFileShowsTheDefaults)
{
    // No file has been written yet. Loading gives the defaults and must not create one.
    const GeneralSettings s = loadGeneralSettings(configOf(iniPath()));
    EXPECT_EQ(s.watchSeconds, "30");
    EXPECT_TRUE(s.onePageToDB);
    EXPECT_EQ(s.retryManual, "1");
    EXPECT_EQ(s.retryAuto, "1");
    EXPECT_EQ(s.port, "911");
    EXPECT_FALSE(s.gq417);
    EXPECT_EQ(s.deltaCO2, "0.001");
    EXPECT_EQ(s.deltaN2, "0.001");
    EXPECT_EQ(s.deltaGrav, "0.001");
    EXPECT_FALSE(s.log);
    EXPECT_EQ(s.delOpenPort, "5");
    EXPECT_EQ(s.korrTime, "5");
    EXPECT_TRUE(s.noWrite);
    EXPECT_FALSE(s.showsMaintenance);
    EXPECT_FALSE(QFile::exists(iniPath()));

    // The file holds milliseconds and the field shows seconds, with the rest cut off: 45999
    // becomes 45. A port that is present but empty stays empty, and only a missing one gives 911.
    writeIni({"[groups]", "watch=45999", "chng=1", "portserv=", "GQ417=1"});
    const GeneralSettings read = loadGeneralSettings(configOf(iniPath()));
    EXPECT_EQ(read.watchSeconds, "45");
    EXPECT_TRUE(read.showsMaintenance);
    EXPECT_TRUE(read.gq417);
    EXPECT_EQ(read.port, "");
}

TEST_F(GeneralSettingsTest, TheFirstRefusedFieldStopsTheSave)
{
    // The defaults with gq417 switched on, since the three thresholds are checked only then. Each
    // case changes a copy of this, so cases do not affect one another.
    GeneralSettings sound = loadGeneralSettings(configOf(iniPath()));
    sound.gq417 = true;
    const auto refused = [](int control, const char16_t *message) { return Check(Refusal{control, u(message)}); };
    const struct {
        const char *what;
        std::function<void(GeneralSettings &)> change;
        Check expected;
    } cases[] = {
        {"sound", [](GeneralSettings &) {}, std::nullopt},
        {"watch 0", [](GeneralSettings &s) { s.watchSeconds = "0"; }, refused(general::Watch, text::InvalidWatch)},
        {"watch 3601", [](GeneralSettings &s) { s.watchSeconds = "3601"; },
         refused(general::Watch, text::InvalidWatch)},
        {"watch empty", [](GeneralSettings &s) { s.watchSeconds = ""; }, refused(general::Watch, text::InvalidWatch)},
        {"watch not a number", [](GeneralSettings &s) { s.watchSeconds = "12s"; },
         refused(general::Watch, text::InvalidWatch)},
        {"watch 1", [](GeneralSettings &s) { s.watchSeconds = "1"; }, std::nullopt},
        {"watch 3600", [](GeneralSettings &s) { s.watchSeconds = " 3600 "; }, std::nullopt},
        {"watch before retries",
         [](GeneralSettings &s) {
             // Two fields are bad, and only the first in checking order, the watch interval, may
             // be reported.
             s.watchSeconds = "0";
             s.retryManual = "0";
         },
         refused(general::Watch, text::InvalidWatch)},
        {"manual 0", [](GeneralSettings &s) { s.retryManual = "0"; },
         refused(general::RetryManual, text::InvalidRetryManual)},
        {"manual 26", [](GeneralSettings &s) { s.retryManual = "26"; },
         refused(general::RetryManual, text::InvalidRetryManual)},
        {"auto 26", [](GeneralSettings &s) { s.retryAuto = "26"; },
         refused(general::RetryAuto, text::InvalidRetryAuto)},
        {"retries 25",
         [](GeneralSettings &s) {
             // Both retry counts are tried at their upper limit, 25; 26 is refused above.
             s.retryManual = "25";
             s.retryAuto = "25";
         },
         std::nullopt},
        {"CO2 0.00005", [](GeneralSettings &s) { s.deltaCO2 = "0.00005"; },
         refused(general::DeltaCO2, text::InvalidDeltaCO2)},
        {"thresholds 0.0001 and 10",
         [](GeneralSettings &s) {
             // The limits themselves are allowed: 0.0001 and 10 pass, while 0.00005 and 10.0001 do
             // not.
             s.deltaCO2 = "0.0001";
             s.deltaN2 = "10";
         },
         std::nullopt},
        {"N2 10.0001", [](GeneralSettings &s) { s.deltaN2 = "10.0001"; },
         refused(general::DeltaN2, text::InvalidDeltaN2)},
        {"density with a comma", [](GeneralSettings &s) { s.deltaGrav = "0,7"; },
         refused(general::DeltaGrav, text::InvalidDeltaGrav)},
        {"hidden thresholds are not checked",
         [](GeneralSettings &s) {
             // 50 is far above the limit but does not count, because the thresholds are switched
             // off.
             s.gq417 = false;
             s.deltaCO2 = "50";
         },
         std::nullopt},
        {"port empty", [](GeneralSettings &s) { s.port = ""; }, std::nullopt},
        {"port 0", [](GeneralSettings &s) { s.port = "0"; }, std::nullopt},
        {"port 65535", [](GeneralSettings &s) { s.port = "65535"; }, std::nullopt},
        {"port 65536", [](GeneralSettings &s) { s.port = "65536"; }, refused(general::Port, text::InvalidPort)},
        {"port -1", [](GeneralSettings &s) { s.port = "-1"; }, refused(general::Port, text::InvalidPort)},
        {"port with text", [](GeneralSettings &s) { s.port = "80a"; }, refused(general::Port, text::InvalidPort)},
    };
    for (const auto &c : cases) {
        GeneralSettings s = sound;
        c.change(s);
        EXPECT_EQ(checkGeneralSettings(s), c.expected) << c.what;
    }
}

TEST_F(GeneralSettingsTest, SavingWritesEveryKeyInItsOrder)
{
    // A key that is there already keeps its place, so chng stays first and the new keys follow in
    // the order they are written.
    writeIni({"[groups]", "chng=1"});
    GeneralSettings s = loadGeneralSettings(configOf(iniPath()));
    s.watchSeconds = "45";
    s.onePageToDB = false;
    s.retryManual = "3";
    // Blanks around numbers are removed, so " 2" is saved as 2 and " 8080 " as 8080. Other values
    // change form: 45 seconds become 45000 and 0.5 becomes 0.500000. korrTime is plain text and
    // goes in unchanged.
    s.retryAuto = " 2";
    s.port = " 8080 ";
    s.gq417 = true;
    s.deltaCO2 = "0.5";
    s.deltaGrav = "10";
    s.log = true;
    s.korrTime = "7 min";
    ASSERT_TRUE(saveGeneralSettings(configOf(iniPath()), s));
    EXPECT_EQ(sectionLines("groups"),
              (QStringList{"chng=1", "watch=45000", "retry_manual=3", "retry_auto=2", "OnePageToDB=0",
                           "gq417_deltaC02=0.500000", "gq417_deltaN2=0.001000", "gq417_deltaGrav=10.000000", "GQ417=1",
                           "portserv=8080", "korrtime=7 min", "delOpenPort=5", "noWrite=1", "log=1"}));

    // A hidden threshold that would not pass is written back as the file held it.
    writeIni({"[groups]", "gq417_deltaN2=abc"});
    GeneralSettings hidden = loadGeneralSettings(configOf(iniPath()));
    // GQ417 is missing and so off, which lets "abc" pass the check. Saving must then keep it as
    // text, while the threshold next to it is written as a number.
    ASSERT_FALSE(checkGeneralSettings(hidden));
    ASSERT_TRUE(saveGeneralSettings(configOf(iniPath()), hidden));
    EXPECT_EQ(configOf(iniPath()).groups().readText(ombrel::groups::gq417_deltaN2), "abc");
    EXPECT_EQ(configOf(iniPath()).groups().readText(ombrel::groups::gq417_deltaC02), "0.001000");
}

class PathsTest : public ConfigTest {
  protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        for (const char *name : {"scanner", "kalmet", "halvorn", "trebusk", "sorvane"})
            addProgram(QLatin1String(name));
        // The file exists but has no execute permission, so the case that names it is refused for
        // that and not because it is missing.
        QFile notExecutable(QDir(programs()).filePath(QStringLiteral("notexec")));
        ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
        // The history paths under c:\dispatch need this folder; the history file itself is never
        // created.
        ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral("dispatch")));
    }

    // In the order of kPathFields: scanner, kalmet, halvorn, trebusk, history, db_cfg.
    static PathTexts sound()
    {
        return {"c:\\dispatch\\Scanner.exe", "Kalmet.exe",         "halvorn", "TREBUSK.EXE",
                "c:\\dispatch\\scan.hst",    "sorvane.exe /lang 2"};
    }
};

TEST_F(PathsTest, EachKeyMustNameWhatTheComplexUses)
{
    // A refusal carries the number of the control, which does not simply follow the field's index:
    // field 4 gives 1004 and field 2 gives 1005.
    const Check program1002(Refusal{1002, u(text::InvalidProgram)});
    const Check history(Refusal{1004, u(text::InvalidHistory)});
    // For db_cfg, field 5, the program is the first word and the rest are its arguments. A path
    // with blanks therefore passes in quotes, and "nosuch sorvane.exe" fails because of nosuch.
    const struct {
        std::size_t field;
        const char *text;
        Check expected;
    } cases[] = {
        {0, "c:\\dispatch\\Scanner.exe", std::nullopt},
        {0, "nosuch.exe", program1002},
        {0, "", program1002},
        {1, "", Refusal{1003, u(text::InvalidProgram)}},
        {2, "notexec", Refusal{1005, u(text::InvalidProgram)}},
        {3, "c:\\other\\trebusk.exe", std::nullopt}, // found by its base name in the programs folder
        {5, "\"c:\\Program Files\\sorvane.exe\" 1", std::nullopt},
        {5, "", Refusal{1007, u(text::InvalidProgram)}},
        {5, "nosuch sorvane.exe", Refusal{1007, u(text::InvalidProgram)}},
        {4, "Scan.hst", std::nullopt},
        {4, "C:\\DISPATCH\\SCAN.HST", std::nullopt},
        {4, "c:\\nowhere\\scan.hst", history},
        {4, "c:\\dispatch", history}, // a folder is no file
        {4, "", history},
    };
    for (const auto &c : cases) {
        // Only one field differs from the accepted set, so a refusal can come from that field
        // alone.
        PathTexts texts = sound();
        texts[c.field] = QString::fromUtf8(c.text);
        EXPECT_EQ(checkPaths(texts), c.expected) << c.text;
    }
    // Fields 1 and 5 are both wrong, and the earlier one is reported.
    PathTexts twoBad = sound();
    twoBad[1] = "nosuch";
    twoBad[5] = "nosuch";
    EXPECT_EQ(checkPaths(twoBad), Check(Refusal{1003, u(text::InvalidProgram)}));
}

TEST_F(PathsTest, TheSixKeysAreWrittenAsTheyStandAndShownAsStored)
{
    writeIni({"[modules]", "adapt_cfg=c:\\cfg\\coeff.cfg"});
    // Keys missing from the file load as empty texts, so the dialog shows what is stored and not
    // what a program would fall back on.
    EXPECT_EQ(loadPaths(configOf(iniPath())), PathTexts{}); // no default of any reader
    ASSERT_TRUE(savePaths(configOf(iniPath()), sound()));
    // Case, folders and arguments are written exactly as given, and adapt_cfg, which is not among
    // the six, is left alone.
    EXPECT_EQ(sectionLines("modules"), (QStringList{"adapt_cfg=c:\\cfg\\coeff.cfg", "scanner=c:\\dispatch\\Scanner.exe",
                                                    "kalmet=Kalmet.exe", "halvorn=halvorn", "trebusk=TREBUSK.EXE",
                                                    "history=c:\\dispatch\\scan.hst", "db_cfg=sorvane.exe /lang 2"}));
    EXPECT_EQ(loadPaths(configOf(iniPath())), sound());
}

} // namespace
} // namespace qm::confeditor
