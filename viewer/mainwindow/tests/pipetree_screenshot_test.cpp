// The left tree on a real display: the pipe list sorted by address, and the object
// tree's editor beside it with a two-level tree.
#include "viewer/mainwindow/tests/pipetreesupport.h"

#include "testsupport/screenshot.h"
#include "viewer/core/objectfiles.h"

#include <QAbstractButton>
#include <QAction>

namespace qm::viewer::test {
namespace {

using ViewerPipeTreeScreenshot = PipeTreeTest;

TEST_F(ViewerPipeTreeScreenshot, PipeListSortedByAddress)
{
    identifyThree();
    const auto window = shownWindow();
    window->resize(1000, 640);
    window->findChild<QAbstractButton *>(QStringLiteral("rgSortir2"))->click();
    pumpUntil([] { return false; }, 300ms);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_pipe_list_by_address"));
}

TEST_F(ViewerPipeTreeScreenshot, TreeEditorBesideThePipeList)
{
    identifyThree();
    NodeTable tree = objectedit::emptyObjectTree(QStringLiteral("Газтранзит"));
    const int north = objectedit::createObject(tree, 0, QStringLiteral("ГРС Северная"), 1.0).index;
    objectedit::dropPipe(tree, north, {QStringLiteral("TV(5)Тр-пр.(1) : Нитка 1"), 51}, 1.0);
    objectedit::dropPipe(tree, north, {QStringLiteral("TV(9)Тр-пр.(1) : Юг"), 91}, -1.0);
    const int south = objectedit::createObject(tree, 0, QStringLiteral("ГРС Южная"), 1.0).index;
    objectedit::dropPipe(tree, south, {QStringLiteral("TV(100)Тр-пр.(1) : Север"), 1001}, 1.0);
    QString problem;
    ASSERT_TRUE(saveObjectTree(inHome(QStringLiteral("base")), {}, tree, {}, &problem));

    writeViewerIni("[view]\nKoeff=1\n");
    const auto window = makeWindow();
    window->resize(1000, 640);
    window->show();
    pumpUntil([&] { return window->pipeTree()->topLevelItemCount() > 0; }, 5s);
    // The editor's pipe list follows the sort choice, hidden while objects are shown.
    window->findChild<QAbstractButton *>(QStringLiteral("rgSortir2"))->setChecked(true);
    window->menus().action("N37")->trigger();
    pumpUntil([] { return false; }, 300ms);
    ASSERT_EQ(captionsOf(window->editorTree()).size(), 6);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_object_tree_editor"));
}

} // namespace
} // namespace qm::viewer::test
