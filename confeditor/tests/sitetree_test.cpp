/*
 * Checks how flow computers linked by radio are grouped into sites and stations, how that grouping
 * is saved, and how the tree dialog edits its names. Every test starts from the same ini text,
 * which mixes entries that belong in the tree with entries that must stay out of it. The first
 * tests call loadMoscadSites, saveSites and stationRuns directly; the later ones drive the dialog
 * with keys and read the file again to see what was written. Sites and stations are reached by
 * index, so the expectations depend on loading order: sites[1] is site 2, and its stations[0] is
 * station 7.
 */
#include "confeditor/sitetree.h"
#include "confeditor/tests/answeredboxes.h"
#include "confeditor/tests/fixture.h"
#include "confeditor/texts.h"
#include "confeditor/ui/sitetreedialog.h"
#include "testsupport/application.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace qm::confeditor {
namespace {

QString u(const char16_t *text)
{
    // Reads up to the terminating zero, so it suits the literals in texts.h but not an
    // unterminated buffer.
    return QString::fromUtf16(text);
}

// Sites by number, each with its stations by number and their flow computers.
QStringList shape(const SiteList &sites)
{
    // Keeps the order of the lists and does not sort, so a comparison with shape() checks the
    // order of sites and stations as well as their content.
    QStringList lines;
    for (const CSite &site : sites) {
        lines.append(QStringLiteral("site %1 %2").arg(site.number()).arg(site.name()));
        for (const CGrs &station : site.stations)
            lines.append(
                QStringLiteral("  grs %1 %2: %3").arg(station.number()).arg(station.name(), stationRuns(station)));
    }
    return lines;
}

class SiteTreeTest : public test::ConfigTest {
  protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // Section order matters: 2010 stands before 1003, yet the loaded station lists 1003 first.
        // The [site] sections hold leftovers on purpose: grs8 and qor8 in site2 name a station
        // without a radio-linked flow computer, and site5 and site3001 have no flow computers at
        // all.
        writeIni({"[qor2010]",      "name=ГРС Лесная", "connect=moscad", "com=2",
                  "rtu=7",          "type=mirelda",    "run1=Нитка",     "[qor1003]",
                  "name=ГРС Южная", "connect=MOSCAD",  "com=2",          "rtu=7",
                  "nrun=2",         "run1=Нитка 1",    "[qor5]",         "name=ГРС Озёрная",
                  "connect=moscad", "com=1",           "rtu=246",        "nrun=7",
                  "[qor6]",         "name=Вне сайтов", "connect=moscad", "com=9",
                  "rtu=1",          "[qor7]",          "name=Нет RTU",   "connect=moscad",
                  "com=1",          "rtu=247",         "[qor8]",         "name=Прямая связь",
                  "connect=direct", "com=1",           "[qor9]",         "connect=moscad",
                  "com=1",          "[qor7254]",       "name=Последний", "connect=moscad",
                  "[qor12345678]",  "name=Звонящий",   "connect=moscad", "com=1",
                  "[site2]",        "name=Север",      "grs7=ГРС-7",     "grs8=Старая",
                  "qor8=11",        "[site5]",         "name=Пустой",    "qor1=51",
                  "[site3001]",     "name=Лишний"});
    }

    // Builds a new reader on each call, so a check made after a save does not go through the
    // object that did the saving.
    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }
};

// Flow computers are found node by node, address by address; a site and a
// station appear where their first flow computer was found.
TEST_F(SiteTreeTest, RadioLinkedFlowComputersAreGroupedBySiteAndStation)
{
    const SiteList sites = loadMoscadSites(ini());
    // A run is written as the computer's number followed by the run's number: 1003 with nrun=2
    // gives 10031 and 10032, and 2010 without nrun gives 20101. For computer 5, nrun=7 yields the
    // single run 51. Computer 7254 has neither com nor rtu and lands in site 1, station 1.
    // Sections 6 (com=9), 7 (rtu=247, where 246 is still accepted), 8 (direct), 9 and 12345678 do
    // not appear.
    EXPECT_EQ(shape(sites), (QStringList{"site 1 site1", "  grs 246 grs246: 51", "  grs 1 grs1: 72541", "site 2 Север",
                                         "  grs 7 ГРС-7: 10031,10032,20101"}));
    const CFlow &south = sites[1].stations[0].flows[0];
    // Section 1003 has no type key, so the type shown here is the default; 2010 below names its
    // own.
    EXPECT_EQ(south.text(), "[1003] ГРС Южная (tarvenix)");
    EXPECT_EQ(south.runText(1), "[1] Нитка 1");
    // The section has run1 but no run2, so the second run gets a made-up name from its number.
    EXPECT_EQ(south.runText(2), "[2] run2");
    EXPECT_EQ(sites[1].stations[0].flows[1].text(), "[2010] ГРС Лесная (mirelda)");
}

TEST_F(SiteTreeTest, SavingRewritesEverySiteSectionInOneGo)
{
    SiteList sites = loadMoscadSites(ini());
    // Changes a site name and empties a station name before the one save, so both cases are
    // checked in the same written file.
    sites[1].setName("Север-2");
    sites[1].stations[0].setName("");
    ASSERT_TRUE(saveSites(ini(), sites));

    // Site 1 had no section before. Saving creates one and writes the default names out, so they
    // are read back as ordinary names from then on.
    EXPECT_EQ(sectionLines("site1"),
              (QStringList{"name=site1", "grs246=grs246", "qor246=51", "grs1=grs1", "qor1=72541"}));
    // grs8 and qor8 are gone although site 2 itself stays: the section is replaced as a whole, not
    // merged with its old keys.
    EXPECT_EQ(sectionLines("site2"), (QStringList{"name=Север-2", "grs7=", "qor7=10031,10032,20101"}));
    for (const char *gone : {"site5", "site3001"})
        EXPECT_FALSE(ini().sectionNames().contains(QLatin1String(gone))) << gone;
    // qor8 was also a key inside site2; this checks that the flow computer's own section [qor8] is
    // not touched by the clean-up.
    EXPECT_EQ(ini().qor(8).read(ombrel::qor::connect), "direct"); // the rest stays

    // An empty name stays empty: the default is only for a missing key.
    EXPECT_EQ(loadMoscadSites(ini())[1].stations[0].name(), "");
}

TEST_F(SiteTreeTest, NamesHoldNoLineBreakAndNoMoreThan63Characters)
{
    CName named(1, QString(70, QLatin1Char('x')));
    // The constructor cuts 70 characters down to the limit, so a name is bounded even when setName
    // is not called.
    EXPECT_EQ(named.name().size(), kSiteNameChars);
    // Were the break kept, "[modules]" would stand on a line of its own in the ini file and read
    // as a section heading. The characters after the break are kept.
    named.setName("ГРС\r\n[modules]");
    EXPECT_EQ(named.name(), "ГРС[modules]");
}

TEST_F(SiteTreeTest, AStationsRunsAreCutBeforeAnItemThatWouldNotFit)
{
    CGrs station(1, "ГРС");
    // 700 computers with one run each give items of five characters, "10001" to "16991", far more
    // than fit.
    for (int n = 1000; n < 1700; ++n)
        station.flows.append(CFlow{n, "x", "tarvenix", 1, {}});
    const QString runs = stationRuns(station);
    EXPECT_LE(runs.size(), 4095);
    // 682 items and 681 commas take 3410 + 681 = 4091 characters; one more comma and item would
    // make 4097, over 4095. The last item kept is number 1000 + 681 = 1681 with run 1.
    EXPECT_TRUE(runs.endsWith(QLatin1String(",16811"))) << runs.right(12).toStdString(); // 682 whole items of 5 + comma
}

class SiteTreeDialogTest : public SiteTreeTest {
  protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is created, so this comes before
        // everything else.
        qm::test::application();
        SiteTreeTest::SetUp();
    }

    // Returns void because the ASSERT macros require it. The focus tests need an active window,
    // hence the wait. It also points tree at this dialog's tree, so a test with a second dialog
    // must open that one before using tree again.
    void open(QWidget *dialog)
    {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        tree = dialog->findChild<QTreeWidget *>(QStringLiteral("id1080"));
        ASSERT_NE(tree, nullptr);
    }

    // Opens the name of `item` for editing, as F2 does.
    QLineEdit *editName(QTreeWidgetItem *item)
    {
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_F2);
        // Gives null when no editor opened, because the focus is then not on a line edit; one test
        // relies on this.
        return qobject_cast<QLineEdit *>(QApplication::focusWidget());
    }

    // Owned by the dialog that open() was last given, and valid only while that dialog lives.
    QTreeWidget *tree = nullptr;
    test::AnsweredBoxes boxes;
};

TEST_F(SiteTreeDialogTest, TheTreeShowsSitesStationsFlowComputersAndRuns)
{
    SiteTreeDialog dialog(ini());
    open(&dialog);
    EXPECT_EQ(dialog.windowTitle(), u(text::SiteTreeCaption));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *north = tree->topLevelItem(1);
    EXPECT_EQ(north->text(0), "Север");
    EXPECT_TRUE(north->isExpanded());
    QTreeWidgetItem *station = north->child(0);
    EXPECT_EQ(station->text(0), "ГРС-7");
    EXPECT_FALSE(station->isExpanded());
    ASSERT_EQ(station->childCount(), 2);
    EXPECT_EQ(station->child(0)->text(0), "[1003] ГРС Южная (tarvenix)");
    EXPECT_EQ(station->child(0)->child(1)->text(0), "[2] run2");
    EXPECT_EQ(station->child(1)->childCount(), 1);
    EXPECT_FALSE(station->child(0)->icon(0).isNull());
    EXPECT_TRUE(north->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(station->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(station->child(0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(station->child(0)->child(0)->flags() & Qt::ItemIsEditable);

    // The station starts collapsed. Showing its children first means that the missing editor comes
    // from the item not being editable, not from its being hidden.
    tree->expandAll();
    EXPECT_EQ(editName(station->child(0)), nullptr); // a flow computer's label is not edited
}

TEST_F(SiteTreeDialogTest, EnterKeepsAnEditedNameAndEscapeDropsItWithoutClosing)
{
    SiteTreeDialog dialog(ini());
    open(&dialog);
    QTreeWidgetItem *station = tree->topLevelItem(1)->child(0);
    QLineEdit *editor = editName(station);
    ASSERT_NE(editor, nullptr);
    editor->setText("ГРС Северная");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits on Return through a queued call, so the event loop has to run
    // once before the item holds the new name.
    QTest::qWait(0); // the editor closes after the key
    EXPECT_EQ(station->text(0), "ГРС Северная");
    EXPECT_EQ(dialog.sites()[1].stations[0].name(), "ГРС Северная");

    editor = editName(tree->topLevelItem(1));
    ASSERT_NE(editor, nullptr);
    editor->setText("Другое");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Север");
    EXPECT_EQ(dialog.sites()[1].name(), "Север");

    // The close box waits while a name is being edited.
    ASSERT_NE(editName(tree->topLevelItem(0)), nullptr);
    // Closing is refused outright here: the dialog stays and no question is put, so an unfinished
    // name cannot be lost by accident.
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(SiteTreeDialogTest, ClosingAsksAndOnlyYesWrites)
{
    const QStringList before = iniLines();
    SiteTreeDialog dialog(ini());
    open(&dialog);
    QLineEdit *editor = editName(tree->topLevelItem(1));
    ASSERT_NE(editor, nullptr);
    editor->setText("Север-2");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(0);

    // One answer for each attempt to close, taken in order: Escape, Return and the close box are
    // each cancelled, and the No is left for the second Escape below.
    boxes.answers = {ui::IDCANCEL, ui::IDCANCEL, ui::IDCANCEL, ui::IDNO};
    QTest::keyClick(tree, Qt::Key_Escape);
    QTest::keyClick(tree, Qt::Key_Return);
    dialog.close();
    ASSERT_EQ(boxes.asked.size(), 3u);
    EXPECT_EQ(boxes.asked[0].text, u(text::SaveSitesQuestion));
    EXPECT_EQ(boxes.asked[0].caption, u(text::SaveSitesCaption));
    EXPECT_EQ(boxes.asked[0].style, unsigned(ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION));
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // The edited name was still in the dialog when No was given, so an unchanged file shows that
    // No drops it.
    EXPECT_EQ(iniLines(), before);

    SiteTreeDialog again(ini());
    open(&again);
    // Nothing was edited in this second dialog. The Yes still rewrites the site sections, which
    // shows in site5 being removed while site 2 keeps its old name.
    boxes.answers = {ui::IDYES};
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(ini().site(2).read(ombrel::site::name), "Север");
    EXPECT_FALSE(ini().sectionNames().contains("site5"));
}

TEST_F(SiteTreeDialogTest, TheTreeFillsTheDialogAfterAResize)
{
    SiteTreeDialog dialog(ini());
    open(&dialog);
    dialog.resize(640, 520);
    // Lets pending layout and resize events run before the geometry is compared.
    QTest::qWait(0);
    EXPECT_EQ(tree->geometry(), dialog.rect());
}

} // namespace
} // namespace qm::confeditor
