#pragma once

// Mouse and key events go through the window system's queue (QPA), so that an open
// menu takes them as it takes the operator's.
#define QTEST_QPA_MOUSE_HANDLING
#include "testsupport/regionalformats.h"
#include "viewer/mainwindow/program.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include "platform/format/regional.h"
#include "platform/ui/reportlist.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

// The main window on a real display, driven as an operator drives it: clicks on the
// menu bar, on a menu's items and on the pipe list, with Russian regional formats.
namespace qm::viewer::test {

class ViewerOnDesktop : public ViewerWindowTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    void TearDown() override
    {
        window.reset();
        ViewerWindowTest::TearDown();
    }

    // The window as the program makes it, with its report forms, shown and active,
    // with `pipes` pipes in its list.
    void show(int pipes, QDateTime now, QSize size = QSize(1200, 800))
    {
        TTarvenix::Options options;
        options.clock = [now] { return now; };
        options.fileRetry = {5, 20ms};
        window = makeMainWindow(UiLanguage::Russian, options);
        window->resize(size);
        window->show();
        // A desktop's window manager gives a new window the focus; the bare display
        // of the tests has none.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(pumpUntil([this, pipes] { return window->pipeTree()->topLevelItemCount() == pipes; }, 5s));
    }

    QMenu *menu(const char *name) const { return window->menus().popup(name); }
    QAction *item(const char *name) const { return window->menus().action(name); }
    template <typename T> T *control(const char *name) const { return window->findChild<T *>(QLatin1String(name)); }

    // A click on the menu bar's item; whether its menu opened.
    bool openMenu(const char *name)
    {
        QMenuBar *bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item(name)).center());
        return pumpUntil([this, name] { return menu(name)->isVisible(); }, 2s);
    }
    void closeMenu(const char *name)
    {
        QTest::keyClick(menu(name), Qt::Key_Escape);
        pumpUntil([this, name] { return !menu(name)->isVisible(); }, 2s);
    }
    // A menu of the menu bar opened by a click and one of its items clicked.
    void runFromMenu(const char *menuName, const char *name)
    {
        ASSERT_TRUE(openMenu(menuName));
        QMenu *opened = menu(menuName);
        const QRect at = opened->actionGeometry(item(name));
        ASSERT_FALSE(at.isEmpty()) << name << " is not in the menu";
        QTest::mouseClick(opened, Qt::LeftButton, {}, at.center());
        ASSERT_TRUE(pumpUntil([opened] { return !opened->isVisible(); }, 2s));
    }
    // "Просмотр" opened by a click and one of its items clicked.
    void runFromViewMenu(const char *name) { runFromMenu("N1", name); }
    // A click on the row of the pipe list.
    void clickPipeAt(int row)
    {
        QTreeWidget *tree = window->pipeTree();
        QTreeWidgetItem *node = tree->topLevelItem(row);
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        ASSERT_EQ(tree->currentItem(), node);
    }
    ui::ReportList *list() const { return window->valueList(); }
    QString caption(const char *label) const { return control<QLabel>(label)->text(); }

    std::unique_ptr<TTarvenix> window;
};

} // namespace qm::viewer::test
