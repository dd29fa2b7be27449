// The two reports of the menu "Информация за  сутки " from the main window: the node
// report previewed modally over its lines, the volumes report without a saved tree
// told to the operator.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "platform/report/preview.h"
#include "platform/tables/tests/testutil.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::viewer::test {
namespace {

class ViewerNodeReportWindow : public ViewerWindowTest {};

TEST_F(ViewerNodeReportWindow, TheNodeReportIsPreviewedModallyOverItsLines)
{
    identifyComputer(QTime(10, 0));
    const auto window = makeWindow();
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *preview = qobject_cast<report::PreviewWindow *>(QApplication::activeModalWidget())) {
            shown = QStringLiteral("preview");
            preview->reject();
        }
    });
    closer.start(50);
    actionOf(window.get(), "N51")->trigger();
    closer.stop();

    EXPECT_EQ(shown, QStringLiteral("preview"));
    const tables::Database work(window->state().folders.WorkDir);
    EXPECT_EQ(tables::test::sqliteCli(work.filePath(QStringLiteral("BotchSc")),
                                      QStringLiteral("SELECT N_QorNit, Name_Nit, Rasx FROM BotchSc")),
              QStringLiteral("51|Нитка 1|"))
        << "a pipe without a day: no volume";
}

TEST_F(ViewerNodeReportWindow, TheVolumesReportWithoutASavedTreeTellsTheOperator)
{
    identifyComputer(QTime(10, 0));
    const auto window = makeWindow();
    actionOf(window.get(), "N52")->trigger();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, QStringLiteral("Отсутствует конфигурация объектов"));
    EXPECT_EQ(boxes.front().caption, QStringLiteral("Просмотр"));
    EXPECT_EQ(window->state().view.CurDataKind, 'x') << "the list is closed, no view shown";
}

} // namespace
} // namespace qm::viewer::test
