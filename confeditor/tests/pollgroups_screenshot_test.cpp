/*
 * Photographs the poll group editor and its two smaller dialogs on the real screen and fails when
 * a picture is missing or blank. The fixture writes a complete configuration, the one test opens
 * the editor on it, and the helpers show a window, wait until it is exposed and save it under a
 * given name. Pictures with a context menu are taken from the screen itself, because the menu is a
 * window of its own and is not part of what the dialog draws. The dialogs stay open together, so
 * the order of the steps decides what lies on top.
 */
#include "confeditor/tests/fixture.h"
#include "confeditor/ui/groupletterdialog.h"
#include "confeditor/ui/pollgroupsdialog.h"
#include "confeditor/ui/scheduleentrydialog.h"
#include "platform/ui/screenshot.h"
#include "testsupport/application.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

namespace qm::confeditor {
namespace {

// The poll group editor on a real display, with what a dispatch centre might have
// configured: flow computers on every kind of link and three groups.
class PollGroupsScreenshotTest : public test::ConfigTest {
  protected:
    // The tree positions used in the test depend on this text: the fifth computer needs a second
    // run, and the first group needs a fourth member with two runs. The item lookups return null
    // past the end, so removing entries here would crash the test.
    void SetUp() override
    {
        qm::test::application();
        ConfigTest::SetUp();
        writeIni({"[qor1]",
                  "name=ГРС Восток",
                  "type=mirelda",
                  "connect=direct",
                  "nrun=2",
                  "run1=Нитка 1",
                  "run2=Нитка 2",
                  "[qor2]",
                  "name=ГРС Северная",
                  "type=tarvenix",
                  "connect=phone",
                  "run1=Вход",
                  "[qor1003]",
                  "name=Котельная завода",
                  "type=cosvari",
                  "connect=adapter",
                  "run1=Котлы",
                  "[qor2004]",
                  "name=АГРС Лесная",
                  "type=pendrel",
                  "connect=radiopad",
                  "run1=Выход",
                  "[qor5]",
                  "name=ГРС Западная",
                  "type=quindle",
                  "connect=moscad",
                  "nrun=3",
                  "run1=Нитка А",
                  "run2=Нитка Б",
                  "run3=Байпас",
                  "[qor6]",
                  "name=ГРС Дальняя",
                  "type=brastow",
                  "connect=r_adapter",
                  "run1=Основная",
                  "[qor7]",
                  "name=ПГБ Южное",
                  "type=delvane",
                  "connect=TCP",
                  "nrun=2",
                  "run1=Закачка",
                  "run2=Отбор",
                  "[qor8]",
                  "name=Хроматограф ГИС",
                  "type=Pelmark",
                  "connect=direct",
                  "run1=Поток",
                  "[groups]",
                  "order=1,2,3",
                  "[gr1]",
                  "name=Полный опрос",
                  "param=icsdhrauL",
                  "qor=1:12,2:1,1003:1,5:123,7:12",
                  "time=(00:01:00/02:00:00)(08:00:00/01:00:00)",
                  "[gr2]",
                  "name=Суточные данные",
                  "param=id",
                  "qor=1:12,2:1,2004:1,6:1,7:12",
                  "time=(09:01:00/00:00:00)",
                  "[gr3]",
                  "name=Хроматограф",
                  "param=IMHD",
                  "qor=8:1"});
    }

    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // Moves the window before showing it, so that it appears in its final place, and handles the
    // events still waiting after exposure, so that a picture taken next has the finished layout.
    static void show(QWidget *window, QPoint at = QPoint(40, 40))
    {
        window->move(at);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
    }

    // The file is loaded again for the blank check, so what is judged is the saved picture and not
    // the one in memory.
    static void expectSaved(QWidget *window, const QString &name)
    {
        const QString path = ui::saveScreenshot(window, name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        EXPECT_FALSE(ui::looksBlank(QImage(path))) << path.toStdString();
    }

    // The dialog with its open context menu, as the screen shows them.
    static void expectSavedWithMenu(QWidget *dialog, const QString &name)
    {
        // Looks for the popup right away, so the menu must have been opened without blocking the
        // click or key press that asked for it.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << name.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // The picture takes in the dialog's frame and any part of the menu that reaches past it;
        // the comparison uses only the overlap with the area inside the frame.
        const QRect area = dialog->frameGeometry().united(menu->geometry());
        const QRect over = menu->geometry().intersected(dialog->geometry());
        ASSERT_FALSE(over.isEmpty());
        // Screen positions become positions in the dialog by subtracting its corner: an overlap at
        // 1000, 300 over a dialog at 920, 70 is cut out at 80, 230. Both sides are converted to
        // one format, because images of different formats compare as unequal whatever they show.
        const QImage alone = dialog->grab()
                                 .toImage()
                                 .copy(over.translated(-dialog->geometry().topLeft()))
                                 .convertToFormat(QImage::Format_RGB32);
        // The menu is on the picture once it is drawn: where it lies over the dialog,
        // the picture differs from the dialog drawn alone. A loaded machine draws it
        // some time after it is exposed.
        QPixmap shot;
        // Takes a new picture on each try for up to five seconds while events are handled; the
        // last one stays in shot and is the one saved.
        const bool menuDrawn = QTest::qWaitFor(
            [&] {
                shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
                return shot.toImage().copy(over.translated(-area.topLeft())).convertToFormat(QImage::Format_RGB32) !=
                       alone;
            },
            5000);
        // Closed before the assertions below, which can return early and would leave the popup
        // holding the input.
        menu->hide();
        const QString dir = ui::screenshotDir();
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(shot.save(path, "PNG")) << path.toStdString();
        EXPECT_FALSE(ui::looksBlank(QImage(path))) << path.toStdString();
        // Checked last, so that the picture is on disk to look at even when the menu did not
        // appear in time.
        EXPECT_TRUE(menuDrawn) << path.toStdString();
    }
};

TEST_F(PollGroupsScreenshotTest, TheEditorWithItsContextMenus)
{
    PollGroupsDialog dialog(ini());
    auto *computers = dialog.findChild<QTreeWidget *>(QStringLiteral("id1047"));
    auto *groups = dialog.findChild<QTreeWidget *>(QStringLiteral("id1046"));
    auto *schedule = dialog.findChild<QListWidget *>(QStringLiteral("id1051"));
    computers->topLevelItem(4)->setExpanded(true);
    computers->setCurrentItem(computers->topLevelItem(4)->child(1));
    groups->topLevelItem(0)->setExpanded(true);
    groups->topLevelItem(0)->child(3)->setExpanded(true);
    groups->topLevelItem(1)->setExpanded(true);
    // Loaded members stand in number order, here 1, 2, 5, 7, 1003, so the fourth is computer 7 and
    // its second child is run 2.
    groups->setCurrentItem(groups->topLevelItem(0)->child(3)->child(1));
    // Against the right edge of the screen, so that a menu that would reach past the
    // dialog is moved back over it and the picture holds nothing but the dialog.
    dialog.resize(1000, 640);
    // QRect::right() is one less than the edge: on a screen 1920 wide starting at 0 it is 1919,
    // which puts a dialog 1000 wide at 920.
    show(&dialog, QPoint(QGuiApplication::primaryScreen()->geometry().right() + 1 - dialog.width(), 40));
    expectSaved(&dialog, QStringLiteral("ulmaro-poll-groups"));

    const QTreeWidgetItem *member = groups->topLevelItem(0)->child(3);
    // The row's rectangle is in viewport coordinates, which is why the click goes to the viewport
    // and not to the tree. It is empty for a row hidden in a collapsed parent, so the group has to
    // be expanded first.
    const QRect line = groups->visualItemRect(member);
    QTest::mouseClick(groups->viewport(), Qt::RightButton, {}, QPoint(10, line.center().y()));
    expectSavedWithMenu(&dialog, QStringLiteral("ulmaro-poll-groups-menu"));

    schedule->setCurrentRow(1);
    // Opens the menu from the keyboard, a different way in from the mouse click above.
    QTest::keyClick(schedule, Qt::Key_F10, Qt::ShiftModifier);
    expectSavedWithMenu(&dialog, QStringLiteral("ulmaro-poll-groups-schedule-menu"));

    // Both dialogs are children of the editor but live on the stack after it, so they are
    // destroyed first and the editor does not delete them again.
    GroupLetterDialog letters(dialog.groups().group(0).letters, &dialog);
    show(&letters);
    expectSaved(&letters, QStringLiteral("ulmaro-poll-group-letters"));
    // The callback answers 0 to whatever entry it gets and leaves the groups alone; the dialog is
    // only shown here.
    ScheduleEntryDialog entry(
        dialog.groups().group(0).schedule[1], [](const ScheduleEntry &) { return 0; }, &dialog);
    show(&entry);
    expectSaved(&entry, QStringLiteral("ulmaro-poll-group-schedule-entry"));
}

} // namespace
} // namespace qm::confeditor
