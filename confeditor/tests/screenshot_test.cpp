/*
 * Shows the main window and three of its dialogs with filled-in settings, saves a picture of each
 * and fails if a picture is missing or blank. What the windows look like is not compared with
 * anything.
 */
#include "confeditor/mainsettings.h"
#include "confeditor/tests/fixture.h"
#include "confeditor/ui/flowcomputerlistdialog.h"
#include "confeditor/ui/generalsettingsdialog.h"
#include "confeditor/ui/mainwindow.h"
#include "confeditor/ui/pathsdialog.h"
#include "platform/ui/screenshot.h"
#include "testsupport/application.h"

#include <QImage>

#include <memory>

namespace qm::confeditor {
namespace {

// The windows on a real display, with a configuration a dispatch centre might have.
class ScreenshotTest : public test::ConfigTest {
  protected:
    void SetUp() override
    {
        qm::test::application();
        ConfigTest::SetUp();
        writeIni({"[modules]", "history=/home/dispatch/quelmar/Scan.hst", "[groups]", "GQ417=1",
                  "gq417_deltaC02=0.002000", "watch=60000", "retry_manual=3", "[qor1]", "name=ГРС Восток", "[qor2]",
                  "name=ГРС-2 Северная", "[qor1005]", "name=Котельная завода", "[qor3012]", "name=АГРС Лесная",
                  "[qor12345678]", "name=Узел учета ТЭЦ"});
        // Fills in the module keys that the file above lacks, before the windows read it.
        prepareOnOpen(ini());
    }

    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // Returns void because ASSERT needs that. The picture is read back from the saved file, so a
    // file that cannot be loaded is noticed too.
    static void expectSaved(QWidget *window, const QString &name)
    {
        const QString path = ui::saveScreenshot(window, name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        EXPECT_FALSE(ui::looksBlank(QImage(path))) << path.toStdString();
    }
};

TEST_F(ScreenshotTest, TheMainWindowAndItsDialogs)
{
    // Declared first, so it is destroyed last. The dialogs are its children on the stack and must
    // be gone before their parent deletes its children.
    MainWindow main(ini(), {});
    expectSaved(&main, QStringLiteral("ulmaro-main"));
    PathsDialog paths(ini(), &main);
    expectSaved(&paths, QStringLiteral("ulmaro-paths"));
    GeneralSettingsDialog general(ini(), &main);
    expectSaved(&general, QStringLiteral("ulmaro-general-settings"));
    FlowComputerListDialog computers(ini(), {}, &main);
    expectSaved(&computers, QStringLiteral("ulmaro-flow-computers"));
}

} // namespace
} // namespace qm::confeditor
