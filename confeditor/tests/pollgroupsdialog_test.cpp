/*
 * Drives the poll group dialog with key presses, clicks and menus, and compares what the widgets
 * show with the data behind dialog.groups(). Before each test the fixture writes a fresh ini file;
 * the test builds a dialog on it and calls open(), which fills the widget pointers that the
 * fixture's other helpers and the test bodies rely on. Whatever answers a nested dialog or a
 * message box has to be set up before the key or click that brings it up. Edits show in
 * dialog.groups() at once, while the ini file changes only when OK is confirmed, which the last
 * two tests check.
 */
#include "confeditor/pollgrouptexts.h"
#include "confeditor/tests/answeredboxes.h"
#include "confeditor/tests/fixture.h"
#include "confeditor/texts.h"
#include "confeditor/ui/groupletterdialog.h"
#include "confeditor/ui/pollgroupsdialog.h"
#include "confeditor/ui/scheduleentrydialog.h"
#include "confeditor/ui/treeimages.h"
#include "dispatcher/pollgroup.h"
#include "testsupport/application.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace qm::confeditor {
namespace {

using dispatcher::GroupMember;

// The texts under test are null-terminated UTF-16 arrays, so they are turned into QString before
// they are compared with what a widget returns.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Control numbers are part of the object names: 1047 is looked up as "id1047", at any depth below
// the window. The type must match as well as the name. A miss is recorded as a failure naming the
// control, and null is returned, because EXPECT does not leave the function.
template <typename Control = QWidget> Control *find(const QWidget *window, int id)
{
    auto *control = window->findChild<Control *>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// For controls whose names the dialogs build themselves, as GroupLetterDialog::boxName and
// ScheduleEntryDialog::fieldName do. A QString argument selects this overload, a number the one
// above.
template <typename Control = QWidget> Control *find(const QWidget *window, const QString &name)
{
    auto *control = window->findChild<Control *>(name);
    EXPECT_NE(control, nullptr) << "no control " << name.toStdString();
    return control;
}

// The items of a tree as text, two blanks deeper per level.
QStringList texts(const QTreeWidget *tree)
{
    QStringList lines;
    // A lambda cannot call itself by its own name, so it is held in a std::function and captured
    // by reference. A run inside a group sits at depth 2 and so gets four blanks.
    const std::function<void(const QTreeWidgetItem *, int)> add = [&](const QTreeWidgetItem *item, int depth) {
        lines.append(QString(depth * 2, u' ') + item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        add(tree->topLevelItem(i), 0);
    return lines;
}

QStringList texts(const QListWidget *list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines.append(list->item(row)->text());
    return lines;
}

// QIcon has no equality, so both icons are drawn at 16 pixels and compared as images, pixel by
// pixel.
bool shows(const QTreeWidgetItem *item, TreeImage image)
{
    return item->icon(0).pixmap(16).toImage() == treeImage(image).pixmap(16).toImage();
}

// Null when no popup is open or when the popup is not a menu.
QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Without an open menu the list is empty, so a comparison fails with a readable message instead of
// dereferencing null.
QStringList menuTexts()
{
    QStringList entries;
    if (QMenu *menu = openMenu()) {
        for (const QAction *action : menu->actions())
            entries.append(action->text());
    }
    return entries;
}

// Chooses the entry as a click would: the menu closes, then the command runs.
void choose(const char16_t *entry)
{
    // The ASSERT ends only this function; the calling test carries on with the failure recorded.
    QMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions()) {
        if (action->text() == u(entry)) {
            menu->hide();
            // The return follows the command at once, so the loop does not touch the menu's
            // actions again after a command that may have changed them.
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu entry " << u(entry).toStdString();
}

// The rectangle is in viewport coordinates, which is why the clicks go to tree->viewport() and not
// to the tree itself.
QPoint centreOf(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    return tree->visualItemRect(item).center();
}

// The file holds three flow computers, 1, 1005 and 2010, with one, two and three runs, and two
// groups, of which only the first has a schedule. The tests count on these numbers and on the
// order of the entries.
class PollGroupsDialogTest : public test::ConfigTest {
  protected:
    void SetUp() override
    {
        qm::test::application();
        ConfigTest::SetUp();
        // Several values stand out of order so that sorting on load can be seen. "qor=1005:12,1:1"
        // means runs 1 and 2 of 1005 and run 1 of 1, yet 1 is shown first; "2010:31" becomes runs
        // 1 and 3; the two times are listed with the later start first. Computers 1 and 2010 have
        // no type line and are shown as mirelda.
        writeIni({"[qor1]",          "name=ГРС Восток",
                  "connect=direct",  "nrun=1",
                  "run1=Вход",       "[qor1005]",
                  "name=ГРС Южная",  "type=tarvenix",
                  "connect=phone",   "nrun=2",
                  "run1=Нитка 1",    "run2=Нитка 2",
                  "[qor2010]",       "name=АГРС Лесная",
                  "connect=TCP",     "nrun=3",
                  "run1=Выход",      "run2=Байпас",
                  "run3=Котлы",      "[groups]",
                  "order=1,2",       "[gr1]",
                  "name=Полный",     "param=icd",
                  "qor=1005:12,1:1", "time=(09:00:00/00:00:00)(00:01:00/02:00:00)",
                  "[gr2]",           "name=Ночной",
                  "param=i",         "qor=2010:31"});
    }

    // Builds a new object on each call, so a check made after saving does not look at the one the
    // dialog was given.
    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // Must run before group(), nameEditor() or any of the four pointers is used. The widgets
    // belong to the dialog, so a test that makes a second dialog has to call this again.
    void open(PollGroupsDialog &dialog)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Focus and key handling depend on the window being active, and activation arrives later
        // than show(), so it is waited for. If it fails, the pointers are not set.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        computers = find<QTreeWidget>(&dialog, 1047);
        groupTree = find<QTreeWidget>(&dialog, 1046);
        letters = find<QListWidget>(&dialog, 1050);
        schedule = find<QListWidget>(&dialog, 1051);
    }

    // Looks the item up anew each time, so after a move or a deletion it gives whatever stands at
    // that place now. The index is the same one that dialog.groups().group() takes.
    QTreeWidgetItem *group(int index) const { return groupTree->topLevelItem(index); }

    // The line editor of the name being edited.
    QLineEdit *nameEditor() const { return groupTree->viewport()->findChild<QLineEdit *>(); }

    // Needs an editor that is already open. The key decides the outcome: Return or Enter offers
    // the text to the dialog, Escape drops it.
    void typeName(const QString &name, Qt::Key end)
    {
        QLineEdit *editor = nameEditor();
        ASSERT_NE(editor, nullptr);
        editor->setText(name);
        QTest::keyClick(editor, end);
        // Enter may leave the commit queued, so pending events are handled first. The closed
        // editor is deleted later, and processEvents() alone does not guarantee that deletion, so
        // it is forced; otherwise nameEditor() could still find the old editor.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Records each message box in asked and replies from answers in order. As a fixture member it
    // outlives the dialogs that the tests create.
    test::AnsweredBoxes boxes;
    // These four are null until open() has run.
    QTreeWidget *computers = nullptr;
    QTreeWidget *groupTree = nullptr;
    QListWidget *letters = nullptr;
    QListWidget *schedule = nullptr;
};

TEST_F(PollGroupsDialogTest, OpensWithBothTreesAndNoCurrentGroup)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    EXPECT_EQ(dialog.windowTitle(), u(text::PollGroupsCaption));
    // Numbers are padded to four digits, so 1 reads (0001) while 1005 stays as it is. The computer
    // tree lists all runs of a computer, whether or not a group uses them.
    EXPECT_EQ(texts(computers), (QStringList{"(0001) ГРС Восток [mirelda]", "  (1) Вход", "(1005) ГРС Южная [tarvenix]",
                                             "  (1) Нитка 1", "  (2) Нитка 2", "(2010) АГРС Лесная [mirelda]",
                                             "  (1) Выход", "  (2) Байпас", "  (3) Котлы"}));
    // The image of a computer follows its connect= value: direct, phone or TCP.
    EXPECT_TRUE(shows(computers->topLevelItem(0), TreeImage::Direct));
    EXPECT_TRUE(shows(computers->topLevelItem(1), TreeImage::Phone));
    EXPECT_TRUE(shows(computers->topLevelItem(2), TreeImage::Tcp));
    EXPECT_TRUE(shows(computers->topLevelItem(0)->child(0), TreeImage::Run));
    // Members in order of their number, runs in order of run number.
    EXPECT_EQ(texts(groupTree),
              (QStringList{"Полный", "  (0001) ГРС Восток [mirelda]", "    (1) Вход", "  (1005) ГРС Южная [tarvenix]",
                           "    (1) Нитка 1", "    (2) Нитка 2", "Ночной", "  (2010) АГРС Лесная [mirelda]",
                           "    (1) Выход", "    (3) Котлы"}));
    // Only the first group has a time= line, and that alone gives it the other image.
    EXPECT_TRUE(shows(group(0), TreeImage::ScheduledGroup));
    EXPECT_TRUE(shows(group(1), TreeImage::Group));
    // The group tree has the focus but no current item, so there is no current group and both
    // lists start empty.
    EXPECT_EQ(QApplication::focusWidget(), groupTree);
    EXPECT_EQ(dialog.currentGroup(), -1);
    EXPECT_EQ(letters->count(), 0);
    EXPECT_EQ(schedule->count(), 0);

    find<QRadioButton>(&dialog, 1212)->click(); // by name: Cyrillic А before Г
    EXPECT_EQ(computers->topLevelItem(0)->text(0), "(2010) АГРС Лесная [mirelda]");
    // Back to the order by number. Resorting the computers must not disturb the group tree, which
    // still has its two groups.
    find<QRadioButton>(&dialog, 1211)->click();
    EXPECT_EQ(computers->topLevelItem(0)->text(0), "(0001) ГРС Восток [mirelda]");
    EXPECT_EQ(groupTree->topLevelItemCount(), 2);
}

TEST_F(PollGroupsDialogTest, TheListsFollowTheGroupOfTheSelectedItem)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    // Run 2 of 1005, two levels below the group. The dialog has to climb to the top-level item to
    // learn that group 0 is meant.
    groupTree->setCurrentItem(group(0)->child(1)->child(1));
    EXPECT_EQ(dialog.currentGroup(), 0);
    // The letters keep their stored order, i, c, d. The schedule is sorted by start, so 00:01:00
    // precedes 09:00:00 although the file has them the other way round.
    EXPECT_EQ(texts(letters), (QStringList{"Идентификация", "Мгновенные", "Суточные"}));
    EXPECT_EQ(texts(schedule), (QStringList{"00:01:00 / 02:00:00", "09:00:00 / 00:00:00"}));
    EXPECT_EQ(letters->currentRow(), 0);
    EXPECT_EQ(schedule->currentRow(), 0);

    // Row 1 serves as a marker: filling the list puts the selection on row 0, so a needless refill
    // would show in the check below.
    schedule->setCurrentRow(1);
    groupTree->setCurrentItem(group(0)); // the same group: the lists stay as they are
    EXPECT_EQ(schedule->currentRow(), 1);

    groupTree->setCurrentItem(group(1)->child(0));
    EXPECT_EQ(dialog.currentGroup(), 1);
    EXPECT_EQ(texts(letters), QStringList{"Идентификация"});
    EXPECT_EQ(schedule->count(), 0);
}

TEST_F(PollGroupsDialogTest, ShiftInsertCreatesAGroupAndItsNameIsEditedAtOnce)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    // The key both adds the group at the end and opens its name for editing, so typeName() below
    // finds an editor without a further key.
    QTest::keyClick(groupTree, Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(groupTree->topLevelItemCount(), 3);
    EXPECT_EQ(group(2)->text(0), u(text::NewGroupName));
    EXPECT_EQ(groupTree->currentItem(), group(2));
    EXPECT_EQ(dialog.currentGroup(), 2);
    // A new group is not empty of letters: it starts with the one for identification.
    EXPECT_EQ(texts(letters), QStringList{"Идентификация"});

    // Enter ends the editing and keeps the text; the dialog stays open.
    typeName(QStringLiteral("Утренний"), Qt::Key_Return);
    EXPECT_EQ(group(2)->text(0), "Утренний");
    EXPECT_EQ(dialog.groups().group(2).name, "Утренний");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(boxes.asked.empty());

    // A blank name is not taken; Escape cancels; neither closes the dialog.
    QTest::keyClick(groupTree, Qt::Key_Space);
    typeName(QStringLiteral("   "), Qt::Key_Enter);
    EXPECT_EQ(group(2)->text(0), "Утренний");
    EXPECT_EQ(dialog.groups().group(2).name, "Утренний");
    // Space opens the editor again on the current group. The text typed next differs from the
    // stored name, so an Escape that kept it would be noticed.
    QTest::keyClick(groupTree, Qt::Key_Space);
    typeName(QStringLiteral("Вечерний"), Qt::Key_Escape);
    EXPECT_EQ(dialog.groups().group(2).name, "Утренний");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(boxes.asked.empty());

    // Space renames groups only.
    groupTree->setCurrentItem(group(0)->child(0));
    QTest::keyClick(groupTree, Qt::Key_Space);
    // This check relies on typeName() having flushed the deletion of the earlier editors; a
    // leftover one would be found here.
    EXPECT_EQ(nameEditor(), nullptr);
}

TEST_F(PollGroupsDialogTest, InsertAddsAFlowComputerOrARunToTheSelectedGroup)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    groupTree->setCurrentItem(group(1));
    // Without a current item in the computer tree there is nothing to add, so the members stay as
    // loaded, with the runs already sorted to {1, 3}.
    QTest::keyClick(groupTree, Qt::Key_Insert); // nothing selected in the flow-computer tree
    EXPECT_EQ(dialog.groups().group(1).members, (QList<GroupMember>{{2010, {1, 3}}}));

    computers->setCurrentItem(computers->topLevelItem(1)); // 1005, both runs
    QTest::keyClick(groupTree, Qt::Key_Insert);
    // A computer item brings all its runs. The new member is put at the end, after 2010, although
    // its number is smaller: the sorting by number belongs to loading.
    EXPECT_EQ(dialog.groups().group(1).members, (QList<GroupMember>{{2010, {1, 3}}, {1005, {1, 2}}}));
    EXPECT_EQ(groupTree->currentItem(), group(1)->child(1));

    // The current items of both trees count, not the focus: here the key goes to the computer tree
    // and still changes the group selected in the other one.
    groupTree->setCurrentItem(group(1)->child(0)->child(0)); // a member's run: still group 2
    computers->setCurrentItem(computers->topLevelItem(2)->child(1));
    computers->setFocus();
    QTest::keyClick(computers, Qt::Key_Insert);
    // 2010 is a member already, so the single run joins it instead of making a second entry. It
    // lands at the end, giving {1, 3, 2}, and becomes the current item.
    EXPECT_EQ(dialog.groups().group(1).members, (QList<GroupMember>{{2010, {1, 3, 2}}, {1005, {1, 2}}}));
    EXPECT_EQ(groupTree->currentItem(), group(1)->child(0)->child(2));
    EXPECT_EQ(groupTree->currentItem()->text(0), "(2) Байпас");
}

TEST_F(PollGroupsDialogTest, DeleteRemovesARunAMemberOrAGroup)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    // Child 1 is run 3, so {1, 3} shrinks to {1} and the selection falls back to the run that is
    // left. The next Delete therefore hits run 1 without a new selection.
    groupTree->setCurrentItem(group(1)->child(0)->child(1));
    QTest::keyClick(groupTree, Qt::Key_Delete);
    EXPECT_EQ(dialog.groups().group(1).members, (QList<GroupMember>{{2010, {1}}}));
    EXPECT_EQ(groupTree->currentItem(), group(1)->child(0)->child(0));
    QTest::keyClick(groupTree, Qt::Key_Delete); // the last run takes its flow computer along
    EXPECT_TRUE(dialog.groups().group(1).members.isEmpty());
    EXPECT_EQ(groupTree->currentItem(), group(1));

    // Child 0 is computer 1, put first by number. After its removal 1005 moves up to index 0 and
    // is selected there.
    groupTree->setCurrentItem(group(0)->child(0));
    QTest::keyClick(groupTree, Qt::Key_Delete);
    EXPECT_EQ(dialog.groups().group(0).members, (QList<GroupMember>{{1005, {1, 2}}}));
    EXPECT_EQ(groupTree->currentItem(), group(0)->child(0));

    // Up from the first child leads to its group, so that the next Delete removes the whole group
    // and not one more member.
    QTest::keyClick(groupTree, Qt::Key_Up);
    EXPECT_EQ(groupTree->currentItem(), group(0));
    QTest::keyClick(groupTree, Qt::Key_Delete);
    EXPECT_EQ(dialog.groups().count(), 1);
    // The index is 0 before and after the deletion but names another group now. The lists must be
    // refilled even though the number did not change: three letters become one.
    EXPECT_EQ(dialog.currentGroup(), 0);
    EXPECT_EQ(texts(letters), QStringList{"Идентификация"}); // Ночной took its place
    QTest::keyClick(groupTree, Qt::Key_Delete);
    EXPECT_EQ(groupTree->topLevelItemCount(), 0);
    // With the last group gone the dialog is back in its opening state, without a current group
    // and with empty lists.
    EXPECT_EQ(dialog.currentGroup(), -1);
    EXPECT_EQ(letters->count(), 0);
    EXPECT_EQ(schedule->count(), 0);
}

TEST_F(PollGroupsDialogTest, ShiftArrowsMoveItemsAndPlainArrowsMoveTheSelection)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    group(0)->setExpanded(true);
    groupTree->setCurrentItem(group(0)->child(1)->child(1)); // 1005 run 2
    QTest::keyClick(groupTree, Qt::Key_Up, Qt::ShiftModifier);
    // Members are sorted by number, so 1005 is at index 1. Its runs go from {1, 2} to {2, 1}, and
    // the selection travels with the moved run.
    EXPECT_EQ(dialog.groups().group(0).members[1], (GroupMember{1005, {2, 1}}));
    EXPECT_EQ(groupTree->currentItem(), group(0)->child(1)->child(0));
    QTest::keyClick(groupTree, Qt::Key_Up, Qt::ShiftModifier); // first already: consumed, nothing moves
    // Were the key passed on to the tree, its ordinary handling of Up would move the selection to
    // the parent.
    EXPECT_EQ(groupTree->currentItem(), group(0)->child(1)->child(0));

    groupTree->setCurrentItem(group(0));
    // The group trades places with the next one and goes from index 0 to 1. Selection, current
    // group and expanded children have to follow it there.
    QTest::keyClick(groupTree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(texts(groupTree).first(), "Ночной");
    EXPECT_EQ(groupTree->currentItem(), group(1));
    EXPECT_TRUE(group(1)->isExpanded()); // it keeps its children open
    EXPECT_TRUE(group(1)->child(1)->isExpanded());
    EXPECT_EQ(dialog.currentGroup(), 1);

    QTest::keyClick(groupTree, Qt::Key_Down);
    EXPECT_EQ(groupTree->currentItem(), group(1)->child(0));
    // The plain arrow moved only the selection; the order of the groups in the data is as the
    // Shift arrow left it.
    EXPECT_EQ(dialog.groups().group(1).name, "Полный");
}

TEST_F(PollGroupsDialogTest, SpaceOnTheLetterListChoosesLettersAndShiftArrowsOrderThem)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    groupTree->setCurrentItem(group(0));
    letters->setFocus();
    // Registered before the key press because the letter dialog is modal: keyClick() below returns
    // only after this function has closed it.
    test::whenDialogOpens([this](QDialog *choice) {
        EXPECT_EQ(choice->windowTitle(), u(text::LettersCaption));
        for (const auto &letter : text::RequestLetters) {
            auto *box = find<QCheckBox>(choice, GroupLetterDialog::boxName(letter.letter));
            // Exactly the boxes for i, c and d may be ticked on opening. Each box is then cleared,
            // so that OK is first pressed with no letter chosen.
            EXPECT_EQ(box->isChecked(), QString("icd").contains(QLatin1Char(letter.letter))) << letter.letter;
            box->setChecked(false);
        }
        find<QPushButton>(choice, 1)->click();
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text, u(text::NoLetters));
        EXPECT_EQ(boxes.asked[0].caption, u(text::NoLettersCaption));
        EXPECT_EQ(boxes.asked[0].style, unsigned(ui::MB_OK | ui::MB_ICONWARNING));
        EXPECT_TRUE(choice->isVisible());
        // Ticked as d, H, i, yet the result is "idH". Letters the group had before keep their old
        // order, with c dropped, and the new H goes to the end.
        find<QCheckBox>(choice, GroupLetterDialog::boxName('d'))->setChecked(true);
        find<QCheckBox>(choice, GroupLetterDialog::boxName('H'))->setChecked(true);
        find<QCheckBox>(choice, GroupLetterDialog::boxName('i'))->setChecked(true);
        find<QPushButton>(choice, 1)->click();
    });
    QTest::keyClick(letters, Qt::Key_Space);
    EXPECT_EQ(dialog.groups().group(0).letters, "idH");
    EXPECT_EQ(texts(letters), (QStringList{"Идентификация", "Суточные", u(u"Ча\u0063овые Hemlar")}));
    EXPECT_EQ(letters->currentRow(), 0);

    // Row 0 moves down, so "idH" becomes "diH" and the selection goes along to row 1.
    QTest::keyClick(letters, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(dialog.groups().group(0).letters, "diH");
    EXPECT_EQ(letters->currentRow(), 1);
    QTest::keyClick(letters, Qt::Key_Down);
    QTest::keyClick(letters, Qt::Key_Down, Qt::ShiftModifier); // the last: nothing moves
    EXPECT_EQ(dialog.groups().group(0).letters, "diH");

    // Cancel leaves the letters and their order alone.
    test::whenDialogOpens([](QDialog *choice) { find<QPushButton>(choice, 2)->click(); });
    QTest::keyClick(letters, Qt::Key_Space);
    EXPECT_EQ(dialog.groups().group(0).letters, "diH");
}

TEST_F(PollGroupsDialogTest, TheScheduleListAddsChangesAndDeletesEntries)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    groupTree->setCurrentItem(group(1));
    schedule->setFocus();
    // The first three fields are the start and the other three the second time, each as hours,
    // minutes and seconds. All six are replaced, so nothing from an earlier attempt remains.
    const auto fill = [](QDialog *entry, std::array<const char *, 6> values) {
        for (int i = 0; i < 6; ++i)
            find<QLineEdit>(entry, ScheduleEntryDialog::fieldName(i))->setText(QString::fromLatin1(values[i]));
    };
    test::whenDialogOpens([&fill](QDialog *entry) {
        EXPECT_EQ(entry->windowTitle(), "");
        EXPECT_EQ(find<QLineEdit>(entry, ScheduleEntryDialog::fieldName(0))->text(), "00");
        // Hour 24 is out of range, so OK leaves the dialog open and the same function can try
        // again with other values.
        fill(entry, {"24", "00", "00", "00", "00", "00"});
        find<QPushButton>(entry, 1)->click();
        EXPECT_TRUE(entry->isVisible()); // refused with a beep
        // Empty fields count as zero: "01", "", "" is listed as 01:00:00.
        fill(entry, {"08", "00", "00", "01", "", ""});
        find<QPushButton>(entry, 1)->click();
    });
    QTest::keyClick(schedule, Qt::Key_Insert);
    EXPECT_EQ(texts(schedule), QStringList{"08:00:00 / 01:00:00"});
    EXPECT_EQ(schedule->currentRow(), 0);
    // The first entry alone turns the group into a scheduled one, and its image changes at once,
    // before OK.
    EXPECT_TRUE(shows(group(1), TreeImage::ScheduledGroup));

    test::whenDialogOpens([&fill](QDialog *entry) {
        // A group may hold a start only once. A different second time does not help, so this entry
        // is refused too.
        fill(entry, {"08", "00", "00", "00", "30", "00"}); // the same start
        find<QPushButton>(entry, 1)->click();
        EXPECT_TRUE(entry->isVisible());
        fill(entry, {"06", "30", "00", "00", "00", "00"});
        find<QPushButton>(entry, 1)->click();
    });
    QTest::keyClick(schedule, Qt::Key_Insert);
    // 06:30 sorts before 08:00, so the new entry is at row 0 and is selected there instead of at
    // the end.
    EXPECT_EQ(texts(schedule), (QStringList{"06:30:00 / 00:00:00", "08:00:00 / 01:00:00"}));
    EXPECT_EQ(schedule->currentRow(), 0);

    // Space opens the current entry, 06:30:00, hence "30" in field 1. Changing the start to 20:00
    // sorts it behind 08:00, and the selection follows to row 1.
    test::whenDialogOpens([&fill](QDialog *entry) {
        EXPECT_EQ(find<QLineEdit>(entry, ScheduleEntryDialog::fieldName(1))->text(), "30");
        fill(entry, {"20", "00", "00", "00", "00", "00"});
        find<QPushButton>(entry, 1)->click();
    });
    QTest::keyClick(schedule, Qt::Key_Space);
    EXPECT_EQ(texts(schedule), (QStringList{"08:00:00 / 01:00:00", "20:00:00 / 00:00:00"}));
    EXPECT_EQ(schedule->currentRow(), 1);

    // If the double click opened nothing, the function below would not run and could report
    // nothing, so a flag records that it did.
    bool opened = false;
    test::whenDialogOpens([&opened](QDialog *entry) {
        opened = true;
        find<QPushButton>(entry, 2)->click();
    });
    const QPoint line = schedule->visualItemRect(schedule->item(0)).center();
    QTest::mouseClick(schedule->viewport(), Qt::LeftButton, {}, line); // a double click's first click
    QTest::mouseDClick(schedule->viewport(), Qt::LeftButton, {}, line);
    EXPECT_TRUE(opened);

    // The click made row 0 current. After the first deletion the remaining entry is selected, so
    // the second key press needs no help.
    QTest::keyClick(schedule, Qt::Key_Delete);
    QTest::keyClick(schedule, Qt::Key_Delete);
    EXPECT_EQ(schedule->count(), 0);
    EXPECT_TRUE(shows(group(1), TreeImage::Group));
    EXPECT_TRUE(dialog.groups().group(1).schedule.isEmpty());
}

TEST_F(PollGroupsDialogTest, ContextMenusHoldTheCommandsOfferedThere)
{
    PollGroupsDialog dialog(ini());
    open(dialog);
    QTest::mouseClick(groupTree->viewport(), Qt::RightButton, {}, centreOf(groupTree, group(0)));
    EXPECT_EQ(groupTree->currentItem(), group(0));
    EXPECT_EQ(QApplication::focusWidget(), groupTree);
    // Adding is missing because no computer is selected yet, and moving up is missing because this
    // is the first group.
    EXPECT_EQ(menuTexts(), (QStringList{u(text::NewGroupCommand), u(text::RenameGroupCommand), u(text::DeleteCommand),
                                        u(text::MoveDownCommand)}));
    // The menu does not block, so the click returns while it is open. It has to be hidden before
    // the next step.
    openMenu()->hide();

    // The right click also selects the computer, which is what makes adding appear in the group
    // tree's menu below.
    QTest::mouseClick(computers->viewport(), Qt::RightButton, {}, centreOf(computers, computers->topLevelItem(0)));
    EXPECT_EQ(menuTexts(), QStringList{u(text::AddToGroupCommand)});
    choose(text::AddToGroupCommand);
    // Computer 1 with its only run is in group 0 from the start, so adding it again leaves two
    // members.
    EXPECT_EQ(dialog.groups().group(0).members.size(), 2); // 1 was a member already

    QTest::mouseClick(groupTree->viewport(), Qt::RightButton, {}, centreOf(groupTree, group(1)));
    EXPECT_EQ(menuTexts(), (QStringList{u(text::NewGroupCommand), u(text::AddToGroupCommand),
                                        u(text::RenameGroupCommand), u(text::DeleteCommand), u(text::MoveUpCommand)}));
    choose(text::AddToGroupCommand);
    EXPECT_EQ(dialog.groups().group(1).members, (QList<GroupMember>{{2010, {1, 3}}, {1, {1}}}));

    // Shift+F10 asks for the menu from the keyboard, so it refers to the list's current row and
    // needs no position.
    QTest::keyClick(letters, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(menuTexts(), (QStringList{u(text::EditLettersCommand)})); // one letter: it cannot move
    openMenu()->hide();
    QTest::keyClick(schedule, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(menuTexts(), QStringList{u(text::AddEntryCommand)}); // no entry to change
    openMenu()->hide();

    groupTree->setCurrentItem(group(0));
    QTest::keyClick(schedule, Qt::Key_F10, Qt::ShiftModifier);
    // Moving is not offered here even with two entries, since their start times fix the order. The
    // deletion takes row 0, 00:01:00, and leaves 09:00:00.
    EXPECT_EQ(menuTexts(),
              (QStringList{u(text::AddEntryCommand), u(text::EditEntryCommand), u(text::DeleteEntryCommand)}));
    choose(text::DeleteEntryCommand);
    EXPECT_EQ(texts(schedule), QStringList{"09:00:00 / 00:00:00"});
    QTest::keyClick(letters, Qt::Key_F10, Qt::ShiftModifier);
    // Row 0 of three letters can only go down, which turns "icd" into "cid".
    EXPECT_EQ(menuTexts(), (QStringList{u(text::EditLettersCommand), u(text::MoveDownCommand)}));
    choose(text::MoveDownCommand);
    EXPECT_EQ(dialog.groups().group(0).letters, "cid");
}

TEST_F(PollGroupsDialogTest, OkAsksBeforeItWritesAndCancelWritesNothing)
{
    // Taken before any dialog exists, so both the cancelled run and the declined question can be
    // compared with it.
    const QStringList before = iniLines();
    {
        PollGroupsDialog dialog(ini());
        open(dialog);
        groupTree->setCurrentItem(group(1));
        QTest::keyClick(groupTree, Qt::Key_Delete);
        find<QPushButton>(&dialog, 2)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(iniLines(), before);

    PollGroupsDialog dialog(ini());
    open(dialog);
    groupTree->setCurrentItem(group(1));
    QTest::keyClick(groupTree, Qt::Key_Delete);
    // Answers are used up in order: the first OK meets Cancel, which keeps the dialog open and the
    // file unchanged, and the second meets OK and saves.
    boxes.answers = {ui::IDCANCEL, ui::IDOK};
    find<QPushButton>(&dialog, 1)->click();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, u(text::ChangeQuestion));
    EXPECT_EQ(boxes.asked[0].caption, u(text::ChangeCaption));
    EXPECT_EQ(boxes.asked[0].style, unsigned(ui::MB_OKCANCEL | ui::MB_ICONWARNING));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(iniLines(), before);
    find<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // "order=1,2" loses the deleted group, and the section gr2 is gone from the file as well.
    EXPECT_EQ(sectionLines("groups"), QStringList{"order=1"});
    EXPECT_FALSE(ini().gr(2).exists());
}

TEST_F(PollGroupsDialogTest, ScheduleKeptByOkUntilTheListIsChanged)
{
    // Sets a fresh answer on each call, because every OK asks its question again.
    const auto okAnswered = [this](PollGroupsDialog &dialog) {
        boxes.answers = {ui::IDOK};
        find<QPushButton>(&dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    {
        PollGroupsDialog dialog(ini());
        open(dialog);
        groupTree->setCurrentItem(group(0));
        EXPECT_EQ(texts(schedule), (QStringList{"00:01:00 / 02:00:00", "09:00:00 / 00:00:00"}));
        okAnswered(dialog);
    }
    // The list showed 00:01:00 first, but an untouched schedule is written back in the order of
    // the file, not in the sorted order of the list.
    EXPECT_TRUE(sectionLines("gr1").contains("time=(09:00:00/00:00:00)(00:01:00/02:00:00)"));

    PollGroupsDialog dialog(ini());
    open(dialog);
    groupTree->setCurrentItem(group(0));
    schedule->setFocus();
    // Row 1 in sorted order is 09:00:00, which the file lists first. Only 00:01:00 may be left
    // after saving.
    schedule->setCurrentRow(1);
    QTest::keyClick(schedule, Qt::Key_Delete);
    okAnswered(dialog);
    EXPECT_TRUE(sectionLines("gr1").contains("time=(00:01:00/02:00:00)"));
}

} // namespace
} // namespace qm::confeditor
