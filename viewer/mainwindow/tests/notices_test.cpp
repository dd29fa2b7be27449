// Notices of stored data posted to the main window from another process, as the
// adapter posts them: the shown view of the pipe runs again through the view
// routines, also for a computer that calls in; other pipes, kinds and busy times run
// nothing.
#include "viewer/mainwindow/tests/windowsupport.h"


#include <QProcess>

namespace qm::viewer::test {
namespace {

class ViewerNotices : public ViewerWindowTest {
  protected:
    std::unique_ptr<TTarvenix> windowShowing(char kind, int pipeKey)
    {
        identifyComputer(QTime(10, 0));
        auto window = makeWindow();
        for (const char *name : {routine::sytki, routine::mgnovP, routine::statpar})
            window->viewRoutines().add(QLatin1String(name), [this, name] { ran.append(QLatin1String(name)); });
        window->state().view.CurDataKind = kind;
        showPipe(*window, pipeKey, QString::number(pipeKey));
        return window;
    }
    static void showPipe(TTarvenix &window, int pipeKey, const QString &pipeText)
    {
        window.state().pipe.CurPipeId = pipeKey;
        window.state().context.CurPipeIdText = pipeText;
    }
    // Posts WM_DATA_STORED with winmsgtool and lets it arrive.
    void post(std::uint32_t wParam, std::uint32_t lParam)
    {
        QProcess tool;
        tool.start(QStringLiteral(WINMSGTOOL),
                   {QStringLiteral("post"), QStringLiteral("--class"), QStringLiteral("TTarvenix"),
                    QStringLiteral("--msg"), QStringLiteral("0x600"), QStringLiteral("--wparam"),
                    QString::number(wParam), QStringLiteral("--lparam"), QString::number(lParam)});
        ASSERT_TRUE(tool.waitForStarted(5000));
        ASSERT_TRUE(pumpUntil([&] { return tool.state() == QProcess::NotRunning; }, 15s));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();
        pumpUntil([] { return false; }, 200ms);
    }
    QStringList ran;
};

TEST_F(ViewerNotices, ANoticeOfTheShownPipeAndKindRunsTheViewAgain)
{
    const auto window = windowShowing('d', 72543);
    post(3 * 256 + 'd', 7254);
    EXPECT_EQ(ran, QStringList{QStringLiteral("sytki")}) << "flow computer 7254, run 3: key 72543";
    post(2 * 256 + 'd', 7254);
    post(3 * 256 + 'a', 7254);
    EXPECT_EQ(ran.size(), 1) << "another run, another kind";

    window->state().view.CurDataKind = 'c';
    post(3 * 256 + 'm', 7254);
    EXPECT_EQ(ran.last(), QStringLiteral("mgnovP")) << "'m' re-runs the instantaneous view";
}

TEST_F(ViewerNotices, NoticesWhileBusyRunNothingAndANetworkPipesNoticeRunsItsView)
{
    const auto window = windowShowing('s', 72543);
    ViewPeriodState &view = window->state().view;
    view.ReportBusy = true;
    post(3 * 256 + 's', 7254);
    view.ReportBusy = false;
    view.GraphShown = true;
    post(3 * 256 + 's', 7254);
    view.GraphShown = false;
    {
        const ViewerBusy::Scope archiver(window->busy());
        post(3 * 256 + 's', 7254);
    }
    EXPECT_TRUE(ran.isEmpty());

    // A pipe served by the network server: the text the views filter by holds the
    // serial number alone, the pipe's key and the notice serial number × 10 + run.
    showPipe(*window, 512034, QStringLiteral("51203"));
    post(3 * 256 + 's', 51203);
    EXPECT_TRUE(ran.isEmpty()) << "another run of the same computer";
    post(4 * 256 + 's', 51203);
    EXPECT_EQ(ran, QStringList{QStringLiteral("statpar")});
}

// The adapter program on a home of its own stores a daily record that packettool
// hands it, and posts its notice to the viewer's window in this process.
class ViewerNoticesFromTheAdapter : public ViewerBesideTheAdapter {
  protected:
    void SetUp() override
    {
        ViewerBesideTheAdapter::SetUp();
        prepareHome("[qor7]\ntype=mirelda\n",
                    {{"N_QorNit", 71}, {"TypeTV", 2}, {"TypDan", 450}, {"NPlat", 5}, {"KontrH", QTime(9, 0)}});
    }
};

TEST_F(ViewerNoticesFromTheAdapter, TheAdaptersNoticeRerunsTheShownDailyView)
{
    TTarvenix::Options options;
    options.fileRetry = {5, 20ms};
    TTarvenix window(UiLanguage::Russian, options);
    QStringList ran;
    window.viewRoutines().add(QLatin1String(routine::sytki), [&ran] { ran.append(QStringLiteral("sytki")); });
    window.state().view.CurDataKind = 'd';
    window.state().pipe.CurPipeId = 71;
    window.state().context.CurPipeIdText = QStringLiteral("71");

    startAdapter();
    ASSERT_TRUE(sendFixture(QStringLiteral("sytki45.hex")));
    EXPECT_TRUE(pumpUntil([&] { return !ran.isEmpty(); }, 10s)) << "the adapter's notice for computer 7, run 1";
    EXPECT_EQ(ran, QStringList{QStringLiteral("sytki")});
}

} // namespace
} // namespace qm::viewer::test
