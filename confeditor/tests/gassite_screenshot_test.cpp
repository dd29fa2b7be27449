/*
 * Shows the composition list, the editor for a gas and for a condensate, and the site tree on the
 * display, saves a picture of each and fails if a picture looks blank. One ini file, written in
 * SetUp, feeds the dialogs. The editors take their entries from the list dialog, so that one is
 * made first.
 */
#include "confeditor/tests/fixture.h"
#include "confeditor/ui/gascompositiondialog.h"
#include "confeditor/ui/gascompositionsdialog.h"
#include "confeditor/ui/sitetreedialog.h"
#include "platform/ui/screenshot.h"
#include "testsupport/application.h"

#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

namespace qm::confeditor {
namespace {

// The composition editor and the site tree on a real display, with what a
// dispatch centre might have configured.
class GasSiteScreenshotTest : public test::ConfigTest {
  protected:
    void SetUp() override
    {
        qm::test::application();
        ConfigTest::SetUp();
        // The compositions sort as Конденсат ЗПКТ, Медвежье, Уренгой, Ямбург, which the row
        // numbers in the test rely on. [site2] and [site3] match the com values 2 and 3, and grs7
        // and grs12 the rtu values 7 and 12. The data also has two computers sharing rtu 7, and an
        // rtu 1 on com 3 without a grs line.
        writeIni({"[qor1003]",
                  "name=ГРС Южная",
                  "connect=moscad",
                  "com=2",
                  "rtu=7",
                  "type=tarvenix",
                  "nrun=2",
                  "run1=Нитка 1",
                  "run2=Нитка 2",
                  "stuff1=1",
                  "[qor2010]",
                  "name=ГРС Лесная",
                  "connect=moscad",
                  "com=2",
                  "rtu=7",
                  "type=mirelda",
                  "run1=Выход",
                  "[qor2011]",
                  "name=АГРС Берёзовка",
                  "connect=moscad",
                  "com=2",
                  "rtu=12",
                  "type=mirelda",
                  "run1=Основная",
                  "[qor3005]",
                  "name=ГРС Заречная",
                  "connect=moscad",
                  "com=3",
                  "rtu=1",
                  "type=cosvari",
                  "nrun=3",
                  "run1=Нитка 1",
                  "run2=Нитка 2",
                  "run3=Байпас",
                  "[site2]",
                  "name=Северный куст",
                  "grs7=ГРС-7 Южная",
                  "grs12=АГРС Берёзовка",
                  "[site3]",
                  "name=Заречье",
                  "[stuff1]",
                  "name=Уренгой",
                  "substance=gas",
                  "press=745",
                  "dens=0.681200",
                  "co2=0.42",
                  "n2=1.08",
                  "[stuff2]",
                  "name=Ямбург",
                  "substance=gas",
                  "press=750",
                  "dens=0.6935",
                  "co2=0.55",
                  "n2=0.97",
                  "[stuff3]",
                  "name=Конденсат ЗПКТ",
                  "substance=condensat",
                  "press=750",
                  "dens=712.5",
                  "[stuff4]",
                  "name=Медвежье",
                  "substance=gas",
                  "press=748",
                  "dens=0.6854",
                  "co2=0.31",
                  "n2=1.21"});
    }

    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // A failed ASSERT leaves only this helper, so one bad window does not stop the pictures after
    // it.
    static void expectSaved(QWidget *window, const QString &name)
    {
        // Grabbed once the display shows it: on a busy machine a dialog grabbed
        // sooner could still have the size it was made with, not its layout's.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name.toStdString();
        // An empty path means that the picture was not saved.
        const QString path = ui::saveScreenshot(window, name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        // Loads the saved file again, so the check covers what was written and not just the
        // widget.
        EXPECT_FALSE(ui::looksBlank(QImage(path))) << path.toStdString();
    }
};

TEST_F(GasSiteScreenshotTest, CompositionsAndTheSiteTree)
{
    GasCompositionsDialog compositions(ini());
    // Row 1 is the gas Медвежье, so all four detail rows are filled in the picture; a condensate
    // would leave two empty.
    compositions.findChild<QListWidget *>(QStringLiteral("id1006"))->setCurrentRow(1);
    expectSaved(&compositions, QStringLiteral("ulmaro-gas-compositions"));
    // The list dialog is the parent and is declared first, so the editors are destroyed before it.
    // The other way round it would delete objects on the stack.
    GasCompositionDialog gas(compositions.compositions().entries()[1], &compositions);
    expectSaved(&gas, QStringLiteral("ulmaro-gas-composition"));
    // Row 0 is the condensate, whose editor hides the CO2 and N2 fields.
    GasCompositionDialog condensate(compositions.compositions().entries()[0], &compositions);
    expectSaved(&condensate, QStringLiteral("ulmaro-condensate-composition"));

    SiteTreeDialog sites(ini());
    // Expanded before the picture is taken, as collapsed branches would hide the entries below
    // them.
    sites.findChild<QTreeWidget *>(QStringLiteral("id1080"))->expandAll();
    expectSaved(&sites, QStringLiteral("ulmaro-site-tree"));
}

} // namespace
} // namespace qm::confeditor
