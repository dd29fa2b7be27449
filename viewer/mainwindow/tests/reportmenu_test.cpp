// The report items of the main window start the report command: while its preview
// is open the viewer is busy, the timers are stopped and a notice of stored data
// runs no view; afterwards the timers run again.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "platform/ui/reportlist.h"
#include "viewer/printing/reportjob.h"

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::viewer::test {
namespace {

class ReportCommandMenu : public ViewerWindowTest {};

class PreviewSpy : public reports::ReportOutput {
  public:
    void preview(report::CompositeReport &, const reports::ReportComposition &composition) override
    {
        previews.append(composition.forms);
        if (whileOpen)
            whileOpen();
    }
    void print(report::CompositeReport &, const reports::ReportComposition &) override {}

    QList<QStringList> previews;
    std::function<void()> whileOpen;
};

TEST_F(ReportCommandMenu, ItemsStartTheCommandThatHoldsTheRefreshBack)
{
    identifyComputer(QTime(10, 0));
    PreviewSpy preview;
    TTarvenix::Options options;
    options.reportOutput = &preview;
    const auto window = std::make_unique<TTarvenix>(UiLanguage::Russian, options);
    ViewerState &state = window->state();
    QStringList ran;
    window->viewRoutines().add(QString::fromLatin1(routine::sytki), [&ran] { ran.append(QStringLiteral("sytki")); });
    // A refresh tick as if the pipe's daily view were shown.
    const auto refreshTick = [&] {
        state.view.CurDataKind = 'd';
        window->viewRunner().Timer1Timer();
        state.view.CurDataKind = 'o';
    };
    // The volumes of the objects were shown for a month; the list is hidden, so
    // the items' data basis stands.
    state.view.CurDataKind = 'o';
    state.view.DayMode = false;
    window->valueList()->hide();
    state.context.CurPipeIdText = QString::number(kPipe);
    window->Timer1->start();
    window->TimeReq->start();
    preview.whileOpen = [&] {
        EXPECT_TRUE(state.view.ReportBusy);
        EXPECT_FALSE(window->Timer1->isActive() || window->TimeReq->isActive());
        refreshTick();
    };

    const struct {
        const char *item;
        bool fromHourly;
    } items[] = {{"N89", true}, {"N90", false}, {"N23", false} /* as the last report */};
    for (const auto &[item, fromHourly] : items) {
        SCOPED_TRACE(item);
        actionOf(window.get(), item)->trigger();
        EXPECT_EQ(state.reports.ReportFromHourly, fromHourly);
        EXPECT_EQ(state.reports.ReportFromDaily, !fromHourly);
        EXPECT_FALSE(state.view.ReportBusy);
        EXPECT_TRUE(window->Timer1->isActive() && window->TimeReq->isActive());
    }
    EXPECT_EQ(preview.previews, QList<QStringList>(3, {QStringLiteral("TQrepObj")}));
    EXPECT_TRUE(ran.isEmpty()) << "the refresh ran no view during the reports";
    refreshTick();
    EXPECT_EQ(ran, QStringList{QStringLiteral("sytki")}) << "after them it does";
}

} // namespace
} // namespace qm::viewer::test
