/*
 * Drives the Lumetra frame as an operator would and checks what its list, dialogs, menus and
 * message boxes give back. The fixture writes ombrel.ini and stamps the history file through the
 * scanner's own class, then startLumetra reads both and yields a frame, or null when the start
 * fails. Settings and stamps therefore come before the start, and later stamps need a refresh to
 * appear. Message boxes land in `messages` through the fixture's hook, while print dialogs are
 * real and modal, so whatever closes them has to be queued before the call that opens them.
 */
#include "pollhistory/lumetraview.h"
#include "pollhistory/mainframe.h"
#include "pollhistory/tests/support.h"

#include "platform/report/print.h"
#include "testsupport/application.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace qm::pollhistory::test {
namespace {

class MainFrameTest : public LumetraTest {
  protected:
    void SetUp() override
    {
        LumetraTest::SetUp();
        qm::test::application();
    }

    // Call this before the first stamp: the fixture maps the history file once, at the path
    // ombrel.ini gives at that moment, and keeps that mapping for later stamps.
    void setHistoryModule(const QString &value) const
    {
        ombrel::Batch batch;
        batch.modules().write(ombrel::modules::history, value);
        apply(batch);
    }

    // A dialog the frame should not have opened is closed again, so that a fault
    // fails the test instead of hanging it.
    static void closeStrayDialogsLater()
    {
        // The timer fires inside the modal dialog's own event loop, the only loop running while
        // print() blocks. The lambda captures nothing, so it may also fire after the test has
        // returned.
        QTimer::singleShot(3000, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
    }

    // Cells come top to bottom as displayed, so comparing the result checks the row order as well
    // as the texts.
    static QStringList column(const QTreeWidget *view, int column)
    {
        QStringList cells;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            cells.append(view->topLevelItem(i)->text(column));
        return cells;
    }

    static QStringList menuTitles(const QMenuBar *bar)
    {
        QStringList titles;
        for (QAction *action : bar->actions())
            titles.append(action->text());
        return titles;
    }

    // `menu` is a position on the bar and must name an entry that has a submenu. Separators are
    // dropped, so indexes into the result count commands only.
    static QList<QAction *> menuItems(const QMenuBar *bar, int menu)
    {
        QList<QAction *> items;
        for (QAction *action : bar->actions()[menu]->menu()->actions())
            if (!action->isSeparator())
                items.append(action);
        return items;
    }
};

TEST_F(MainFrameTest, WithoutAHistoryFileTheProgramShowsTheBoxAndEnds)
{
    setHistoryModule(QStringLiteral("missing\\scan.hst")); // a folder that does not exist
    EXPECT_EQ(startLumetra(), nullptr);
    // The size is asserted first because indexing an empty vector below would be undefined.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Не могу создать файл истории"));
    EXPECT_EQ(messages[0].style, unsigned(ui::MB_OK));
}

TEST_F(MainFrameTest, OpensTheScannersFileListsItAndSortsOnAClickOnATitle)
{
    // The scanner and the viewer find the file from ombrel.ini's folder, whatever
    // case the name is written in.
    setHistoryModule(QStringLiteral("c:\\dispatch\\Scan.hst"));
    // The folder has to exist before the first stampDaily, which maps the history file inside it.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("dispatch")));
    addComputer(1, QStringLiteral("ГРС-1"), {QStringLiteral("Нитка 1")});
    addComputer(2, QStringLiteral("ГРС-2"), {QStringLiteral("Нитка 1")});
    // Computer 1 gets the later date, so date order and address order disagree and a sort by date
    // visibly moves the rows.
    stampDaily(1, 1, at(2019, 3, 4, 10, 0));
    stampDaily(2, 1, at(2019, 3, 3, 10, 0));
    EXPECT_EQ(historyPath(), QDir(home.path()).filePath(QStringLiteral("dispatch/Scan.hst")));

    const auto frame = startLumetra();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled - Lumetra"));
    CLumetraView *view = frame->view();
    QStringList titles;
    for (int i = 0; i < view->columnCount(); ++i)
        titles.append(view->headerItem()->text(i));
    EXPECT_EQ(titles, (QStringList{"Выч.", "Трубопровод", "Оперативные", "•", "Суточные", "•", "Аварии", "•",
                                   "Вмешательства", "•", "Запись стат.", "•"}));
    EXPECT_EQ(view->header()->sectionSize(0), 40);
    EXPECT_EQ(view->header()->sectionSize(8), 95);
    EXPECT_EQ(column(view, 0), (QStringList{"001", "002"}));

    frame->show();
    QHeaderView *header = view->header();
    // A point in the header viewport's coordinates: 10 pixels into section 4, the daily column,
    // and halfway down, clear of the section's edge where a press would start a resize.
    const QPoint daily(header->sectionViewportPosition(4) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, daily);
    EXPECT_EQ(column(view, 4), (QStringList{"03.03.19  10:00", "04.03.19  10:00"}));
    // The second click reverses the order to newest first: 4 March (001), then 3 March (002). This
    // looks the same as address order; the refresh below tells the two apart, since 002 moves to 5
    // March and must come first.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, daily);
    EXPECT_EQ(column(view, 0), (QStringList{"001", "002"}));

    // F5 reads the stamps the scanner made since, in the order of the last click.
    stampDaily(2, 1, at(2019, 3, 5, 10, 0));
    // Qt delivers a shortcut only to the active window, so the key press has to wait for
    // activation.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_F5);
    EXPECT_EQ(column(view, 0), (QStringList{"002", "001"}));
}

TEST_F(MainFrameTest, ThePrintDialogOffersAFileInThePrintFolder)
{
    addComputer(1, QStringLiteral("ГРС-1"), {QStringLiteral("Нитка 1")});
    stampDaily(1, 1, at(2019, 3, 4, 10, 0));
    const auto frame = startLumetra();
    ASSERT_NE(frame, nullptr);
    QString offered;
    // Queued before print() blocks, this runs once the dialog's event loop starts. The captured
    // locals outlive it because print() returns only after the dialog closes. A failed ASSERT here
    // leaves just the lambda, and the stray-dialog timer then closes whatever is open.
    QTimer::singleShot(0, [&offered, &frame] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        offered = frame->printer().outputFileName();
        dialog->close();
    });
    closeStrayDialogsLater();
    frame->print();
    EXPECT_EQ(QFileInfo(offered).absolutePath(), QDir(report::printFolder()).absolutePath()) << offered.toStdString();
    EXPECT_TRUE(offered.endsWith(QStringLiteral("Lumetra.pdf"))) << offered.toStdString();
}

TEST_F(MainFrameTest, PrintingAnEmptyListOnlyShowsTheBox)
{
    // Nothing was stamped or configured, yet the start must still give a frame, with no rows.
    const auto frame = startLumetra();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->view()->topLevelItemCount(), 0);
    closeStrayDialogsLater();
    frame->print();
    frame->printPreview();
    // One box from each of the two calls; a dialog opened instead would leave the count short.
    ASSERT_EQ(messages.size(), 2u);
    for (const ui::MessageBoxRequest &box : messages) {
        EXPECT_EQ(box.text, QStringLiteral("Результаты опроса вычислителей отсутствуют"));
        EXPECT_EQ(box.caption, QString());
        EXPECT_EQ(box.style, unsigned(ui::MB_OK | ui::MB_ICONWARNING));
    }
}

TEST_F(MainFrameTest, MenusToolbarAndStatusBar)
{
    const auto frame = startLumetra();
    ASSERT_NE(frame, nullptr);
    const QMenuBar *bar = frame->menuBar();
    // The indexes passed to menuItems below follow this order: 0 file, 1 view, 2 print, 3 help.
    EXPECT_EQ(menuTitles(bar), (QStringList{"&Файл", "&Вид", "&Печать", "&Справка"}));

    const QList<QAction *> view = menuItems(bar, 1);
    ASSERT_EQ(view.size(), 3);
    EXPECT_EQ(view[0]->text(), QStringLiteral("&Панель инструментов"));
    EXPECT_EQ(view[1]->text(), QStringLiteral("&Строка состояния"));
    EXPECT_EQ(view[2]->text(), QStringLiteral("&Обновить"));
    EXPECT_EQ(view[2]->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(view[2]->statusTip(), QStringLiteral("Обновление списка"));
    EXPECT_EQ(view[2]->toolTip(), QStringLiteral("Обновление"));
    view[1]->trigger();
    // The frame is never shown here, so isVisible() would be false in either case; isHidden()
    // reports the explicit hide made by the command.
    EXPECT_TRUE(frame->statusBar()->isHidden());

    const QList<QAction *> print = menuItems(bar, 2);
    ASSERT_EQ(print.size(), 3);
    EXPECT_EQ(print[0]->text(), QStringLiteral("&Печать..."));
    EXPECT_EQ(print[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(print[0]->statusTip(), QStringLiteral("Печать отчета"));
    EXPECT_EQ(print[1]->text(), QStringLiteral("Пре&дварительный просмотр"));
    EXPECT_EQ(print[1]->statusTip(), QStringLiteral("Просмотр отчета перед печатью"));
    EXPECT_EQ(print[2]->text(), QStringLiteral("&Установка принтера..."));

    EXPECT_EQ(menuItems(bar, 0)[0]->text(), QStringLiteral("E&xit"));
    const QList<QAction *> help = menuItems(bar, 3);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0]->text(), QStringLiteral("&О программе Lumetra..."));
    help[0]->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("О программе Lumetra"));

    const auto *toolBar = frame->findChild<QToolBar *>(QStringLiteral("ToolBar"));
    ASSERT_NE(toolBar, nullptr);
    const QList<QAction *> buttons = toolBar->actions();
    ASSERT_EQ(buttons.size(), 5);
    // Pointers are compared, not texts: the tool bar must hold the menus' own QAction objects, so
    // that state and shortcuts stay common to both. Preview stands before print here, the reverse
    // of the menu.
    EXPECT_EQ(buttons[0], view[2]);
    EXPECT_EQ(buttons[1], print[1]);
    EXPECT_EQ(buttons[2], print[0]);
    EXPECT_TRUE(buttons[3]->isSeparator());
    EXPECT_EQ(buttons[4], help[0]);

    const auto labels = frame->statusBar()->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Готово"));
}

} // namespace
} // namespace qm::pollhistory::test
