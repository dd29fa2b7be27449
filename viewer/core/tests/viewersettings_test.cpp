// The viewer's settings as it applies them: the mode and its request menu, the lines
// a page, the list's font style and colours, the folders and which Tarvenix.ini is
// read, what the start writes, and what the close writes back.
#include "platform/profile/profile.h"
#include "viewer/core/viewersettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// Every test starts with an empty home folder, an empty configuration folder and a fresh
// `folders`, since gtest builds a new fixture object for each test. The two environment variables
// lead the reader to these folders. A test then writes an ini, reads it through a Tarvenix made
// for the viewer, and checks both the returned settings and what the call left in `folders`.
class ViewerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        qputenv("QUELMAR_HOME", QFile::encodeName(home.path()));
        qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(config.path()));
    }
    // The environment belongs to the whole process, while the temporary folders are deleted with
    // the fixture right after this. Unsetting here keeps a later test from being led to a folder
    // that is gone.
    void TearDown() override
    {
        qunsetenv("QUELMAR_HOME");
        qunsetenv("QUELMAR_CONFIG_DIR");
    }

    // Callers write plain \n and the file gets \r\n. The ASSERT returns only from this helper: a
    // file that can't be opened marks the test failed, but the caller still runs on.
    static void write(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        // Without QIODevice::Text the bytes go out as given; with it, Windows would turn \r\n into
        // \r\r\n. Truncate lets one test call start() repeatedly with no rest of the longer
        // earlier text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(text).replace("\n", "\r\n"));
    }
    // Tarvenix.ini and ombrel.ini in the home folder.
    void atHome(const QByteArray &tarvenixIni) const
    {
        write(QDir(home.path()).filePath(QStringLiteral("Tarvenix.ini")), tarvenixIni);
        write(QDir(home.path()).filePath(QStringLiteral("ombrel.ini")), "[groups]\n");
    }
    // Each call replaces the home files and fills `folders` anew, so a check on `folders` speaks
    // of the latest call only.
    ViewerSettings start(const QByteArray &tarvenixIni)
    {
        atHome(tarvenixIni);
        return readStartSettings(tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer), folders);
    }
    QString homeFile(const char *name) const { return QDir(home.path()).filePath(QLatin1String(name)); }

    QTemporaryDir home;
    QTemporaryDir config;
    ViewerFolders folders;
};

TEST_F(ViewerSettingsTest, OnlyTheExactModeWorkstationMakesAWorkstation)
{
    EXPECT_TRUE(start("[view]\nMode=Workstation\n").WorkstationMode);
    // Must stay before the next start(), which would overwrite `folders` with those of a computer
    // that is no workstation.
    EXPECT_EQ(folders.ObjectsDir, home.path()) << "a workstation keeps its object tree at home";
    // The value is compared with regard to case: a small w is as good as no Mode at all.
    EXPECT_FALSE(start("[view]\nMode=workstation\n").WorkstationMode);
    EXPECT_FALSE(start("[view]\n").WorkstationMode);
}

TEST_F(ViewerSettingsTest, ZaprNamesTheRequestItemsOfAWorkstation)
{
    struct Case {
        QByteArray zapr;
        std::vector<int> items;
    };
    // Commas and blanks both separate. An entry that gives no positive number ends the list, so
    // "2,,9" stops after 2 and "0,3" gives nothing. 13 is only passed over: "3,13,4" still reaches
    // 4. Digits count up to the first other character, so "7x" is 7.
    const Case cases[] = {
        {"1,5 12", {1, 5, 12}}, {"0,3", {}},       {"", {}},         {"a", {}},
        {"3,13,4", {3, 4}},     {"7x 2", {7, 2}},  {"2,,9", {2}},    {"-1,2", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zapr.toStdString());
        EXPECT_EQ(start("[view]\nMode=Workstation\nZapr=" + c.zapr + "\n").RequestItems, c.items);
    }
    EXPECT_TRUE(start("[view]\nZapr=1,5 12\n").RequestItems.empty()) << "a dispatch computer has no request menu";
}

TEST_F(ViewerSettingsTest, NStrokIndexesTheLinesOfAPage)
{
    // The accepted values fit 60 + nStrok: 0 gives 60, 15 gives 75, 20 gives 80. Just outside, 21
    // and -1 fall back to 75, the same as a missing key.
    const std::pair<const char *, int> cases[] = {{"0", 60}, {"15", 75}, {"20", 80}, {"21", 75}, {"-1", 75}};
    for (const auto &[nStrok, lines] : cases) {
        SCOPED_TRACE(nStrok);
        EXPECT_EQ(start(QByteArray("[view]\nnStrok=") + nStrok + "\n").LinesPerPage, lines);
    }
    EXPECT_EQ(start("[view]\n").LinesPerPage, 75);
}

TEST_F(ViewerSettingsTest, FontStyleAndFontStyle1MakeTheListsStyle)
{
    struct Case {
        const char *fontStyle;
        const char *fontStyle1;
        std::optional<ListFontStyle> style;
    };
    // FontStyle sets the first flag and FontStyle1 the second, each on its own. A FontStyle of 2
    // leaves the optional empty, which differs from a style with both flags off.
    const Case cases[] = {
        {"0", "0", ListFontStyle{false, false}}, {"0", "1", ListFontStyle{false, true}},
        {"1", "0", ListFontStyle{true, false}},  {"1", "1", ListFontStyle{true, true}},
        {"2", "0", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fontStyle) + c.fontStyle1);
        const ViewerSettings settings = start(QByteArray("[view]\nFontStyle=") + c.fontStyle +
                                              "\nFontStyle1=" + c.fontStyle1 + "\n");
        EXPECT_EQ(settings.listFont.style, c.style);
    }
}

TEST_F(ViewerSettingsTest, DefaultsAreTheWindowsOwn)
{
    // The home file exists but holds no keys, so every value below is what the reader supplies for
    // a missing one.
    const ViewerSettings settings = start("");
    EXPECT_EQ(settings.listFont.size, 10);
    EXPECT_EQ(settings.listFont.family, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(settings.listFont.color, QColor(255, 255, 255));
    EXPECT_EQ(settings.listFont.windowColor, QColor(0, 0x80, 0x80)) << "0x808000 is blue-green: 0x00BBGGRR";
    // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(settings.listFont.style, (ListFontStyle{true, false}));
    EXPECT_EQ(settings.marks, (CheckMarks{false, true, false}));
    EXPECT_EQ(settings.FirmName, QStringLiteral("Потребитель"));
    EXPECT_FALSE(settings.ReserveOption);
    EXPECT_EQ(settings.RefreshSeconds, 0) << "Refresh is read only when the settings change";
}

TEST_F(ViewerSettingsTest, FoldersMapUnderTheHomeFolder)
{
    // The drive and the leading backslash are dropped and the rest is placed under home, so
    // c:\base and d:\rez become home/base and home/rez, while the relative arc lands there too.
    // ArcTemp and Types have no key here. With no Mode set, ObjectsDir is the base folder, not
    // home as on a workstation.
    start("[Files]\nBase_Path=c:\\base\nBase_Rez=d:\\rez\nArch_Path=arc\ntembrinlib=c:\\lib\n");
    EXPECT_EQ(folders.IniDir, home.path());
    EXPECT_EQ(folders.WorkDir, home.path());
    EXPECT_EQ(folders.BasePath, homeFile("base"));
    EXPECT_EQ(folders.ReservePath, homeFile("rez"));
    EXPECT_EQ(folders.ArchivePath, homeFile("arc"));
    EXPECT_EQ(folders.LibPath, homeFile("lib"));
    EXPECT_EQ(folders.ArcTempPath, homeFile("ArcTemp"));
    EXPECT_EQ(folders.TypesPath, homeFile("Types"));
    EXPECT_EQ(folders.ObjectsDir, folders.BasePath);
}

TEST_F(ViewerSettingsTest, TheHomeFileIsReadWhenItIsThereElseTheConfigurationFolders)
{
    // The configuration copy is present from the first step, so reading "Home" below shows that
    // the home file wins and not merely that it was the only one.
    write(QDir(config.path()).filePath(QStringLiteral("Tarvenix.ini")), "[Firma]\nName_F=Config\n");
    atHome("[Firma]\nName_F=Home\n");
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer);
    EXPECT_EQ(readStartSettings(ini, folders).FirmName, QStringLiteral("Home"));

    QFile::remove(homeFile("ombrel.ini"));
    // A new reader is made after each removal, so the choice of file is made on the folder as it
    // now stands. Losing ombrel.ini alone must not change that choice.
    const tarvenix::Tarvenix alone = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer);
    EXPECT_EQ(readStartSettings(alone, folders).FirmName, QStringLiteral("Home"));

    QFile::remove(homeFile("Tarvenix.ini"));
    const tarvenix::Tarvenix bare = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer);
    EXPECT_EQ(readStartSettings(bare, folders).FirmName, QStringLiteral("Config"));
    EXPECT_TRUE(folders.IniDir.isEmpty());
}

TEST_F(ViewerSettingsTest, TheStartWritesShortZero)
{
    start("[view]\nShort=1\n");
    // Read back through IniFile, past the viewer's own reader. The default of -1 keeps a missing
    // key from passing as the expected 0.
    EXPECT_EQ(profile::IniFile(homeFile("Tarvenix.ini")).readInt(QStringLiteral("view"), QStringLiteral("Short"), -1),
              0);
}

TEST_F(ViewerSettingsTest, ChangedSettingsReadRefreshButKeepNoMode)
{
    // Tsg is 258, or 0x102, so its low byte is 2. Refresh must come through here as 30, although
    // the start leaves it at 0.
    atHome("[view]\nMode=Workstation\nRefresh=30\nm3=1\nTsg=258\n[Firma]\nName_F=Firm\n");
    const ChangedSettings changed = readChangedSettings(tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer));
    EXPECT_TRUE(changed.WorkstationMode);
    EXPECT_EQ(changed.RefreshSeconds, 30);
    EXPECT_TRUE(changed.ShowInM3);
    EXPECT_EQ(changed.TsgOption, 2) << "the low byte";
    EXPECT_EQ(changed.FirmName, QStringLiteral("Firm"));
}

TEST_F(ViewerSettingsTest, TheCloseWritesTheFontAndTheMarksAndTheStartReadsThemBack)
{
    // Only FontStyle is in the file beforehand. The size, family, colours and marks set below all
    // differ from the defaults, so reading them back proves that the close wrote them.
    atHome("[view]\nFontStyle=0\n");
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer);
    ClosingSettings closing;
    closing.fontSize = 12;
    closing.fontFamily = QStringLiteral("Arial");
    closing.bold = false;
    closing.italic = true;
    // Three different bytes show up any swapped channel: red 0x12 goes into the lowest byte and
    // blue 0x56 into the highest, which gives 0x563412 in the file.
    closing.fontColor = QColor(0x12, 0x34, 0x56);
    closing.windowColor = QColor(0, 0, 0xFF);
    closing.marks = {true, false, true};
    // Fatal on failure, since everything after it reads what this call wrote.
    ASSERT_TRUE(writeClosingSettings(ini, closing));

    const profile::IniFile file(homeFile("Tarvenix.ini"));
    EXPECT_EQ(file.readInt(QStringLiteral("view"), QStringLiteral("FontColor"), 0), 0x563412);
    EXPECT_EQ(file.readInt(QStringLiteral("view"), QStringLiteral("WindColor"), 0), 0xFF0000);
    const ViewerSettings settings = readStartSettings(ini, folders);
    EXPECT_EQ(settings.listFont.size, 12);
    EXPECT_EQ(settings.listFont.family, QStringLiteral("Arial"));
    EXPECT_EQ(settings.listFont.style, (ListFontStyle{false, true}));
    EXPECT_EQ(settings.listFont.color, closing.fontColor);
    EXPECT_EQ(settings.listFont.windowColor, closing.windowColor);
    EXPECT_EQ(settings.marks, closing.marks);
}

} // namespace
} // namespace qm::viewer
