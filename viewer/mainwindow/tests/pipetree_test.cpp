// The left tree of the main window: the pipe list that activation builds and its
// sorts, the object tree's editor from the grouping item to saving and leaving, a
// damaged Objects file at start, and the coefficient dialog.
#include "viewer/mainwindow/tests/pipetreesupport.h"

#include "platform/codepage/codepage.h"
#include "platform/ui/reportlist.h"
#include "testsupport/application.h"
#include "viewer/core/objectfiles.h"
#include "viewer/mainwindow/nodetree.h"
#include "viewer/views/storage.h"
#include "viewer/views/viewframe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace qm::viewer::test {
namespace {

using ViewerPipeListWindow = PipeTreeTest;
using ViewerObjectTreeWindow = PipeTreeTest;
using ViewerPeriodWindow = PipeTreeTest;

TEST_F(ViewerPipeListWindow, ActivationBuildsThePipeListAndSelectsItsFirstPipe)
{
    identifyThree();
    const auto window = shownWindow();
    // A pipe's key is the computer number times 10 plus the run, so TV(5), TV(100) and TV(9), each
    // with run 1, are pipes 51, 1001 and 91.
    EXPECT_EQ(captionsOf(window->pipeTree()),
              (QStringList{QStringLiteral("TV(5)Тр-пр.(1) : Нитка 1"), QStringLiteral("TV(100)Тр-пр.(1) : Север"), QStringLiteral("TV(9)Тр-пр.(1) : Юг")}));
    EXPECT_EQ(window->state().pipe.CurPipeId, 51);
    EXPECT_EQ(window->state().context.CurPipeIdText, QStringLiteral("51"));

    // The addresses sort as numbers, 5, 9, 100; sorted as text, 100 would come first.
    window->findChild<QAbstractButton *>(QStringLiteral("rgSortir2"))->click();
    EXPECT_EQ(captionsOf(window->pipeTree()),
              (QStringList{QStringLiteral("TV(5)Тр-пр.(1) : Нитка 1"), QStringLiteral("TV(9)Тр-пр.(1) : Юг"), QStringLiteral("TV(100)Тр-пр.(1) : Север")}));
    // After the sort, row 2 holds computer 100, so selecting it must give key 1001 and not the 91
    // that stood there before.
    window->pipeTree()->setCurrentItem(window->pipeTree()->topLevelItem(2));
    EXPECT_EQ(window->state().pipe.CurPipeId, 1001);
}

TEST_F(ViewerPipeListWindow, MarksShowTheirImageUntilTheViewCloses)
{
    identifyThree();
    const auto window = shownWindow();
    QTreeWidget *pipes = window->pipeTree();
    bool liveWindowCalled = false;
    // The routine stands in for the live values window and records whether closing the view calls
    // it.
    window->viewRoutines().add(QLatin1String(routine::OperMgnClick), [&] { liveWindowCalled = true; });
    // Emitting the signal runs the marking without mouse events, so the current item stays on the
    // first pipe while the other two are marked.
    emit pipes->itemDoubleClicked(pipes->topLevelItem(1), 0);
    emit pipes->itemDoubleClicked(pipes->topLevelItem(2), 0);
    EXPECT_EQ(nodeImageOf(pipes->topLevelItem(1)), MarkedPipeImage);
    EXPECT_EQ(window->state().pipe.marks.MarkedPipeCount(), 2);
    // The menu items are switched here according to the marks, so the call has to come after the
    // double clicks.
    window->N1Click();
    EXPECT_FALSE(window->menus().action("N16")->isEnabled()) << "marked pipes: no single views";
    EXPECT_FALSE(window->menus().action("Excel1")->isEnabled());
    EXPECT_EQ(window->state().context.DeviceFamily, FamilyCode::TarvenixCalc) << "TypeTV of the ident row";

    // Closing the view drops the marks, puts back the plain image and sets the kind to 'x'. The
    // live window's routine stays uncalled as long as FromLiveWindow is unset.
    window->ClList2();
    EXPECT_EQ(nodeImageOf(pipes->topLevelItem(1)), PipeImage);
    EXPECT_EQ(window->state().pipe.marks.MarkedPipeCount(), 0);
    EXPECT_EQ(window->state().view.CurDataKind, 'x');
    EXPECT_FALSE(liveWindowCalled);
    window->state().view.FromLiveWindow = true;
    window->ClList2();
    EXPECT_TRUE(liveWindowCalled) << "the live values window is told through its routine";
}

// The window shown on the three pipes, each pipe identified by `identifier`.
std::unique_ptr<TTarvenix> windowIdentifiedBy(PipeIdentifier &identifier)
{
    // The window is given the address of the identifier, so the caller's identifier must outlive
    // it; callers declare it before the window. The fixed clock keeps dates the same on each run.
    TTarvenix::Options options;
    options.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); };
    options.identifier = &identifier;
    auto window = std::make_unique<TTarvenix>(UiLanguage::Russian, options);
    window->show();
    // The result of the wait is not looked at, so after 5 seconds the window is returned with
    // whatever it has; callers check for the three pipes themselves.
    pumpUntil([&] { return window->pipeTree()->topLevelItemCount() == 3; }, 5s);
    return window;
}

TEST_F(ViewerPipeListWindow, TheSelectedPipesFamilyRulesTheMenusAndTheStatusBar)
{
    identifyThree();
    MireldaIdentity identifier;
    const auto shown = windowIdentifiedBy(identifier);
    TTarvenix &window = *shown;
    ASSERT_EQ(window.pipeTree()->topLevelItemCount(), 3);
    bool cycleRan = false;
    window.viewRoutines().add(QLatin1String(routine::N53Click), [&] { cycleRan = true; });
    // The capital 'H' is set so that the selection can be seen to turn it into 'h' for this
    // family.
    window.state().view.CurDataKind = 'H';
    window.pipeTree()->setCurrentItem(window.pipeTree()->topLevelItem(1));
    EXPECT_EQ(window.state().view.CurDataKind, 'h');
    EXPECT_FALSE(window.menus().action("N53")->isVisible()) << "subtype 0: no cycle data";
    EXPECT_EQ(window.menus().action("DailyAlarmData")->text(), QStringLiteral("Аварийные ситуации"));
    // The "100 1" in the text is the computer and run of key 1001, so the status bar must follow
    // the new selection and not pipe 51.
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("StatusPanel0"))->text(),
              QStringLiteral("MR 100 1, v.38, pl.7,''"));
    // The action is N54 but the routine is registered under N53Click; hiding the N53 action does
    // not keep N54 from running it.
    window.menus().action("N54")->trigger();
    EXPECT_TRUE(cycleRan) << "the cycle item runs its routine through the registry";
}

// Computer 100 a Cosvari, every other a Mirelda of subtype 0.
class TwoFamilies : public PipeIdentifier {
  public:
    bool identify(ViewerState &state) override
    {
        // Dividing by 10 drops the run digit: 1001 gives 100 and is Cosvari, while 51 and 91 give
        // 5 and 9 and are Mirelda.
        const bool cosvari = state.pipe.CurPipeId / 10 == 100;
        state.context.DeviceFamily = cosvari ? FamilyCode::Cosvari : FamilyCode::MireldaProtocol;
        state.context.DataVersion = 38;
        state.context.BoardModel = 7;
        return true;
    }
    // The row is ignored, so a pipe gets the same family whichever of the two calls the window
    // uses.
    void identifyFromRow(ViewerState &state, const tables::Table &, const ombrel::Ombrel &) override
    {
        identify(state);
    }
};

// The menus follow each clicked pipe's family from the menus as they were at start:
// what one family hid or renamed comes back for a family that leaves it alone.
TEST_F(ViewerPipeListWindow, EachClickedPipesMenusStartFromTheMenusAtStart)
{
    identifyThree();
    TwoFamilies identifier;
    const auto shown = windowIdentifiedBy(identifier);
    TTarvenix &window = *shown;
    ASSERT_EQ(window.pipeTree()->topLevelItemCount(), 3);
    QTreeWidget *tree = window.pipeTree();
    // A real click goes through the viewport, whose coordinates visualItemRect() uses, so the
    // tree's own mouse handling takes part, unlike with setCurrentItem().
    const auto click = [&](int row) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(row)).center());
    };
    // The action pointers are taken once and checked in both passes, so the menus have to be
    // changed in place and not rebuilt.
    const QAction *cycle = window.menus().action("N53");
    const QAction *dailyAlarms = window.menus().action("DailyAlarmData");
    const QString alarmSituations = QStringLiteral("Аварийные ситуации");

    // The first pass reaches Mirelda from the menus at start; the second reaches it from Cosvari,
    // which shows that restoring the menus does not stop the next family's changes from being
    // applied.
    for (int pass = 0; pass < 2; ++pass) {
        click(2); // computer 9, Mirelda
        ASSERT_EQ(window.state().pipe.CurPipeId, 91);
        EXPECT_FALSE(cycle->isVisible()) << "pass " << pass;
        EXPECT_EQ(dailyAlarms->text(), alarmSituations) << "pass " << pass;
        click(1); // computer 100, Cosvari
        ASSERT_EQ(window.state().pipe.CurPipeId, 1001);
        EXPECT_TRUE(cycle->isVisible()) << "pass " << pass;
        EXPECT_NE(dailyAlarms->text(), alarmSituations) << "pass " << pass;
    }
}

// The adapter rewrites ident rows while the viewer runs: a selection's run takes the
// row as that selection read it, and a later selection or run reads it anew.
TEST_F(ViewerPipeListWindow, EachSelectionsRunSeesThePipesIdentRowAsItIsThen)
{
    identifyThree();
    const auto window = shownWindow();
    // The row is changed through a table opened anew for each call, as another program would do
    // it, and not through anything the window holds.
    const auto setFirmware = [&](int typDan) {
        tables::Table ident = base().open(QStringLiteral("ident"));
        ASSERT_TRUE(ident.locate(QStringLiteral("N_QorNit"), 1001));
        ident.edit();
        ident.field(QStringLiteral("TypDan")).setInt(typDan);
        ident.post();
    };
    QList<int> firmware;
    window->viewRoutines().add(QLatin1String(routine::sytki), [&] {
        // The storages are asked for inside the routine, so each run records the identity it would
        // work with. A pipe without storage gives -1, which matches none of the expected values.
        PipeStorages storages = window->viewServices().pipeStorages();
        const PipeStorage *storage = storages.of(window->state().pipe.CurPipeId);
        firmware.append(storage ? storage->identity().firmware : -1);
    });
    // With kind 'd' and the value list visible, selecting a pipe runs the daily routine at once,
    // so each selection adds one entry to firmware.
    window->state().view.CurDataKind = 'd';
    window->valueList()->show();
    QTreeWidget *pipes = window->pipeTree();

    // Firmware is TypDan without its last digit. Selecting 1001 sees 380 and gives 38; pipe 51
    // gives 0; back on 1001 the 450 written meanwhile gives 45; the day button after 390 is
    // written gives 39. A row kept from an earlier selection would repeat 38 or 45.
    setFirmware(380);
    pipes->setCurrentItem(pipes->topLevelItem(1));
    setFirmware(450);
    pipes->setCurrentItem(pipes->topLevelItem(0));
    pipes->setCurrentItem(pipes->topLevelItem(1));
    setFirmware(390);
    window->findChild<QAbstractButton *>(QStringLiteral("SpinButton1Up"))->click();
    EXPECT_EQ(firmware, (QList<int>{38, 0, 45, 39})) << "pipe 1001 at each selection, pipe 51 between, then a day on";
}

// A pipe whose ident row is gone since the list was built (on a seat, one the
// configuration it read does not place): nothing of the pipe shown before stays.
TEST_F(ViewerPipeListWindow, APipeWithoutIdentRowLeavesNothingOfThePipeBeforeInSight)
{
    identifyThree();
    const auto window = shownWindow();
    tables::Table ident = base().open(QStringLiteral("ident"));
    ASSERT_TRUE(ident.locate(QStringLiteral("N_QorNit"), 1001));
    // The row goes after the list was built, so the tree still offers the pipe and the selection
    // finds nothing behind it.
    ident.deleteRow();
    auto *title = window->findChild<QLabel *>(QStringLiteral("Label1"));
    auto *status = window->findChild<QLabel *>(QStringLiteral("StatusPanel0"));
    // The status bar must hold text beforehand, or finding it empty at the end would prove
    // nothing.
    ASSERT_FALSE(status->text().trimmed().isEmpty()) << "pipe 51's name";
    // The title and the open list are set by hand to what a daily view of pipe 51 would leave on
    // screen.
    title->setText(QStringLiteral(" Суточные данные  Выч. N 5 Тр-пр. N 1"));
    window->valueList()->show();

    window->pipeTree()->setCurrentItem(window->pipeTree()->topLevelItem(1));
    // The selection itself still takes effect: the key moves to 1001 although nothing can be shown
    // for it. The title is cleared to one blank, the status text to an empty string.
    EXPECT_EQ(window->state().pipe.CurPipeId, 1001);
    EXPECT_FALSE(window->valueList()->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral(" "));
    EXPECT_EQ(status->text(), QString());
}

TEST_F(ViewerPeriodWindow, SpinButtonsMoveTheCalendarAndTheArrowHidesTheTrees)
{
    identifyThree();
    const auto window = shownWindow();
    QStringList ran;
    window->viewRoutines().add(QLatin1String(routine::sytki), [&ran] { ran.append(QStringLiteral("sytki")); });
    window->state().view.CurDataKind = 'd';
    window->findChild<QAbstractButton *>(QStringLiteral("SpinButton1Up"))->click();
    // The step changes the selected day and runs the shown view once; the way down must lead back
    // to the 5th.
    EXPECT_EQ(window->state().view.SelDay, 6) << "5 March plus a day";
    EXPECT_EQ(ran.size(), 1) << "the day view follows the calendar";
    window->findChild<QAbstractButton *>(QStringLiteral("SpinButton1Down"))->click();
    EXPECT_EQ(window->state().view.SelDay, 5);

    // One button works as a switch: the first click hides the tree together with its sort choice,
    // the second brings both back.
    window->findChild<QAbstractButton *>(QStringLiteral("SBut"))->click();
    EXPECT_FALSE(window->pipeTree()->isVisible());
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("rgSortir"))->isVisible());
    window->findChild<QAbstractButton *>(QStringLiteral("SBut"))->click();
    EXPECT_TRUE(window->pipeTree()->isVisible());
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("rgSortir"))->isVisible());
}

TEST_F(ViewerObjectTreeWindow, TheEditorBuildsSavesAndShowsAnObjectTree)
{
    identifyThree();
    // The settings are written before the window is made. Name_F becomes the caption of the new
    // tree's root, and the Cyrillic text has to be in code page 1251.
    writeViewerIni(codepage::toCp1251(QStringLiteral("[Firma]\nName_F=Газ\n[view]\nKoeff=1\n")));
    const auto window = shownWindow();
    window->menus().action("N37")->trigger();
    QTreeWidget *editor = window->editorTree();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(captionsOf(editor), QStringList{QStringLiteral("Газ")});
    EXPECT_FALSE(window->menus().action("N37")->isEnabled());

    // The answer is arranged before the action that opens the dialog: here the new object's name
    // and its coefficient +1, below a coefficient of -1 for the dropped pipe.
    answerCoefficientDialog(*window, QStringLiteral("Станция"), QStringLiteral("+1"));
    window->menus().action("AddObject")->trigger();
    editor->setCurrentItem(editor->topLevelItem(0)->child(0));
    answerCoefficientDialog(*window, QString(), QStringLiteral("-1"));
    // Row 2 of the pipe list is pipe 91. Dropped on the station with -1, it gets a caption ending
    // in "-" and is stored as the member {91, -1.0}.
    window->TreeDragDrop(editor->currentItem(), window->pipeTree()->topLevelItem(2));
    window->TreeDragDrop(editor->topLevelItem(0)->child(0)->child(0), window->pipeTree()->topLevelItem(0));
    EXPECT_EQ(captionsOf(editor), (QStringList{QStringLiteral("Газ"), QStringLiteral("\tСтанция +"), QStringLiteral("\t\tTV(9)Тр-пр.(1) : Юг-")}))
        << "a drop on a pipe changes nothing";
    EXPECT_EQ(window->editedTree().at(0).record.members, (std::vector<NodeMember>{{91, -1.0}}));

    window->menus().action("Save")->trigger();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(window->state().view.TreeEditing);
    // The saved file holds three records of 12032 bytes, 36096 in all.
    EXPECT_EQ(QFileInfo(objectsFile()).size(), 3 * 12032);
    EXPECT_EQ(captionsOf(window->pipeTree()), captionsOf(editor)) << "the left tree shows the saved tree";

    // Deleting asks first; leaving without saving shows the saved tree again.
    window->menus().action("N37")->trigger();
    // The hook answers yes, so the deletion goes through, and it still records the box so that the
    // question can be checked.
    ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
        boxes.push_back(request);
        return int(ui::IDYES);
    });
    editor->setCurrentItem(editor->topLevelItem(0)->child(0));
    window->menus().action("DeleteObject")->trigger();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, QStringLiteral("Удалить объект Станция + ?"));
    EXPECT_EQ(captionsOf(editor), QStringList{QStringLiteral("Газ")});
    // Deleting the object empties the members of its entry in the edited table, so pipe 91 is no
    // longer assigned there.
    EXPECT_TRUE(window->editedTree().at(0).record.members.empty());
    window->menus().action("N27")->trigger();
    // The three captions are the root, the station and its pipe, as saved before; the deletion
    // stayed in the editor, and the file keeps its size.
    EXPECT_EQ(captionsOf(window->pipeTree()).size(), 3);
    EXPECT_EQ(QFileInfo(objectsFile()).size(), 3 * 12032);
}

TEST_F(ViewerObjectTreeWindow, ADamagedObjectsFileIsToldAndKeptAndThePipesAreShown)
{
    identifyThree();
    NodeTable tree = objectedit::emptyObjectTree(QStringLiteral("Газ"));
    objectedit::createObject(tree, 0, QStringLiteral("A"), std::nullopt);
    QString problem;
    // A valid file is saved first, so the one byte changed below is its single damage.
    ASSERT_TRUE(saveObjectTree(inHome(QStringLiteral("base")), {}, tree, {}, &problem));
    QFile objects(objectsFile());
    ASSERT_TRUE(objects.open(QIODevice::ReadWrite));
    // Records count from zero, so offset 12032 starts record 1, the one the message names; the
    // length of its name is 8 bytes in.
    objects.seek(12032 + 8);
    objects.write("\x20"); // a name of 32 characters
    objects.close();
    // The bytes are read after the damage and before the window starts, so the last check shows
    // that the viewer neither repairs nor overwrites the file.
    const QByteArray damaged = fileBytes(objectsFile());

    const auto window = shownWindow();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файлы дерева объектов не прочитаны: Objects, record 1: name length 32"));
    EXPECT_EQ(captionsOf(window->pipeTree()).size(), 3) << "the pipe list";
    EXPECT_EQ(fileBytes(objectsFile()), damaged);
}

TEST(ViewerObjectTreeDialog, ACoefficientThatIsNoNumberKeepsTheDialogOpen)
{
    qm::test::application();
    TKoef_Dlg dialog(UiLanguage::English);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Сoefficient"));
    EXPECT_EQ(dialog.windowTitle().at(0).unicode(), 0x0421) << "a Cyrillic first letter";
    dialog.prepare(QStringLiteral("Object"), true, true);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("+1"));
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("abc"));
    // OK with "abc" must not close the dialog: the result stays 0, there is no coefficient, and
    // the focus goes back to the field to be corrected.
    dialog.OKBtn->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(dialog.coefficient());
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit1);
    // The decimal comma is accepted, so "-2,5" is read as -2.5 and the same button now closes the
    // dialog.
    dialog.Edit1->setText(QStringLiteral("-2,5"));
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.coefficient(), -2.5);
}

} // namespace
} // namespace qm::viewer::test
