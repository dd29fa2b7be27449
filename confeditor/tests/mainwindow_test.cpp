/*
 * Drives the configuration editor's main window through its real buttons and menu items, and
 * checks the outcome in the ini file, in the window's state and in the message boxes asked for. A
 * test first writes its settings in one batch, then builds the window on the same path, since the
 * constructor already reads and completes the file. Box requests go to a hook that records them,
 * so no box waits for an operator. The configurator runs as a separate process, and the tests
 * follow it by its window class and caption.
 */
#include "confeditor/texts.h"
#include "confeditor/ui/mainwindow.h"
#include "platform/process/process.h"
#include "platform/ui/messagebox.h"
#include "platform/winmsg/tests/support.h"
#include "testsupport/application.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace qm::confeditor {
namespace {

using namespace winmsg::test;

// A main window on a home folder of its own; its partner programs are the test peers.
class MainWindowTest : public MessagesTest {
  protected:
    void SetUp() override
    {
        // Widgets need a QApplication, so it has to exist before a test builds its window.
        qm::test::application();
        MessagesTest::SetUp();
        // Answers OK at once; a real modal box would stop the test inside click().
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            asked.push_back(request);
            return int(ui::IDOK);
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        ui::setMessageBoxHook({});
        // A test that fails half way can leave the configurator running; its window would then be
        // found by the next test.
        if (const winmsg::Hwnd configurator = winmsg::FindWindow(QStringLiteral("Cfg"), QString()))
            winmsg::SendMessage(configurator, WM_CLOSE, 0, 0);
        MessagesTest::TearDown();
    }

    QString iniPath() const { return QDir(homeDir()).filePath(QStringLiteral("ombrel.ini")); }
    // Opens the file anew by path, so a read after the window's writes looks at the file and not
    // at an object made earlier.
    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }
    // A failed assertion returns from this helper only; the calling test still runs on.
    void write(const ombrel::Batch &batch) const { ASSERT_TRUE(ini().apply(batch)); }

    std::vector<ui::MessageBoxRequest> asked;
};

TEST_F(MainWindowTest, OpensWhereItLastClosedAndPreparesTheFile)
{
    ombrel::Batch batch;
    batch.windows().write(ombrel::windows::cx, 120);
    batch.windows().write(ombrel::windows::cy, 80);
    // Starts at 0 so that the 1 expected below can only come from building the window.
    batch.groups().write(ombrel::groups::OnePageToDB, 0);
    write(batch);
    {
        // The inner scope matters: the new position is looked up after the window has been
        // destroyed. It opens at 120, 80 and must leave 200, 150 behind.
        MainWindow window(ini(), {});
        EXPECT_EQ(window.pos(), QPoint(120, 80));
        EXPECT_EQ(ini().groups().read(ombrel::groups::OnePageToDB), 1);
        EXPECT_EQ(ini().modules().readText(ombrel::modules::kalmet), "Kalmet.exe");
        window.show();
        window.move(200, 150);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf16(text::MainCaption));
    }
    EXPECT_EQ(ini().windows().read(ombrel::windows::cx), 200);
    EXPECT_EQ(ini().windows().read(ombrel::windows::cy), 150);
}

TEST_F(MainWindowTest, TheWindowHidesWhileTheConfiguratorRuns)
{
    ombrel::Batch batch;
    // The value is a whole command line; the quotes keep the two-word caption together as one
    // argument.
    batch.modules().write(ombrel::modules::db_cfg,
                          QStringLiteral("winmsg_peer --class Cfg --caption \"Viewer settings\""));
    write(batch);
    MainWindow window(ini(), {});
    window.show();
    window.findChild<QPushButton *>("id1005")->click();
    EXPECT_TRUE(window.waitsForConfigurator());
    EXPECT_FALSE(window.isVisible());
    const winmsg::Hwnd configurator =
        process::WaitForWindow(QStringLiteral("Cfg"), QStringLiteral("Viewer settings"), 10s);
    ASSERT_NE(configurator, 0u);

    // However long the operator works there, the window stays hidden and the
    // event loop runs.
    pumpUntil([] { return false; }, 300ms);
    // An explicit restore must not bring the window back while the configurator is still open.
    window.restore();
    EXPECT_FALSE(window.isVisible());

    // Posting returns at once, which leaves this thread free to pump the events that bring the
    // window back.
    ASSERT_TRUE(winmsg::PostMessage(configurator, WM_CLOSE, 0, 0));
    EXPECT_TRUE(pumpUntil([&] { return window.isVisible(); }));
    EXPECT_FALSE(window.waitsForConfigurator());
    EXPECT_TRUE(asked.empty());
}

TEST_F(MainWindowTest, AConfiguratorThatCannotStartIsReportedByItsCommandLine)
{
    ombrel::Batch batch;
    batch.modules().write(ombrel::modules::db_cfg, QStringLiteral("c:\\dispatch\\nosuch.exe /x"));
    write(batch);
    MainWindow window(ini(), {});
    window.show();
    window.findChild<QPushButton *>("id1005")->click();
    // Asserted, not just expected, because the lines below index the first request.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "c:\\dispatch\\nosuch.exe /x");
    EXPECT_EQ(asked[0].caption, QString::fromUtf16(text::CannotStart));
    EXPECT_EQ(asked[0].style, unsigned(ui::MB_OK | ui::MB_ICONERROR));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.waitsForConfigurator());
}

TEST_F(MainWindowTest, LaterEditorsOpenFromTheirButtonAndMenuItem)
{
    {
        // Without callbacks the later editors' controls are disabled, while id1000 needs none and
        // stays enabled.
        MainWindow bare(ini(), {});
        EXPECT_FALSE(bare.findChild<QPushButton *>("id1002")->isEnabled());
        EXPECT_FALSE(bare.findChild<QPushButton *>("id1003")->isEnabled());
        EXPECT_FALSE(bare.findChild<QAction *>("id119")->isEnabled());
        EXPECT_TRUE(bare.findChild<QPushButton *>("id1000")->isEnabled());
    }
    QStringList opened;
    // Builds a callback that notes its own name and the file it was given, such as
    // "groups:ombrel.ini". The list is captured by reference, so it has to outlive the window.
    const auto editor = [&opened](const char *name) {
        return [&opened, name](QWidget *owner, const ombrel::Ombrel &file) {
            EXPECT_NE(qobject_cast<MainWindow *>(owner), nullptr);
            opened.append(QLatin1String(name) + QLatin1Char(':') + QFileInfo(file.path()).fileName());
        };
    };
    Editors editors;
    editors.gasCompositions = editor("compositions");
    editors.pollGroups = editor("groups");
    editors.siteTree = editor("sites");
    MainWindow window(ini(), editors);
    window.findChild<QPushButton *>("id1002")->click();
    window.findChild<QPushButton *>("id1003")->click();
    window.findChild<QAction *>("id119")->trigger();
    EXPECT_EQ(opened, (QStringList{"compositions:ombrel.ini", "groups:ombrel.ini", "sites:ombrel.ini"}));
}

} // namespace
} // namespace qm::confeditor
