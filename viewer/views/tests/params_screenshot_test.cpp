// The parameter, accumulated and gas composition views on a real display, as the
// main window shows them in MyList2 under their two title lines, with the names of
// the shipped "Types" tables.
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "testsupport/typestables.h"
#include "viewer/views/accumulated.h"
#include "viewer/views/gascomp.h"
#include "viewer/views/tests/listwindow.h"
#include "viewer/views/tests/paramsupport.h"

namespace qm::viewer::test {
namespace {

// The reading time is fixed so that titles and pictures stay the same on every run. Stored with
// the last argument of storeCurrent true, it is shown half a second later, as 10:15:30.5.
const QDateTime kReading(QDate(2025, 6, 15), QTime(10, 15, 30));

class ViewerParamsScreenshots : public ViewerParamsTest {
  protected:
    void SetUp() override
    {
        // A QApplication must exist before the first widget is made, so this comes ahead of the
        // ListWindow below.
        qm::test::application();
        ViewerParamsTest::SetUp();
        shownIn = std::make_unique<ListWindow>();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        selectPipe(kCounter);
        views->state.context.CurPipeName = QStringLiteral("ГРС Северная");
        views->state.context.MediumText = QStringLiteral(" (природный газ)");
    }

    // The size is set before each picture because one test may photograph the same window twice,
    // and the compared image depends on it.
    void show(const QString &name, int width, int height)
    {
        shownIn->window.resize(width, height);
        qm::test::expectScreenshot(&shownIn->window, name);
    }

    std::unique_ptr<ListWindow> shownIn;
};

TEST_F(ViewerParamsScreenshots, StaticAndInstantaneousViews)
{
    ASSERT_EQ(sendPacket('s', 1, kBoard27, mireldaStatic()), 0);
    storeCurrent(kCounter, kReading,
                 {{"PerPress", 0.0},
                  {"StPress", 3.25},
                  {"Temp", 15.5},
                  {"CurrSpend", 1520.5},
                  {"DaySpend", 15340.25},
                  {"YestSpend", 36480.0},
                  {"Pritupl", 1234.5},
                  {"Rez", int(12)},
                  {"Zc", 0.9987},
                  {"Kappa", 1.31}},
                 true);
    // The views run through these services fill the list and title of shownIn, which is why the
    // checks read the window and not a result.
    ViewServices shown = shownIn->shownHere(views->services);
    selectPipe(kBoard27); // an orifice run
    views->state.context.CurPipeName = QStringLiteral("ГРС Южная");
    statpar(shown, routines, hooks);
    EXPECT_GT(shownIn->list->rowCount(), 10);
    show(QStringLiteral("viewer_static_parameters"), 620, 560);
    selectPipe(kCounter);
    views->state.context.CurPipeName = QStringLiteral("ГРС Северная");
    mgnovP(shown, routines, hooks);
    EXPECT_GT(shownIn->list->rowCount(), 10);
    EXPECT_TRUE(shownIn->title->text().endsWith(QStringLiteral("10:15:30.5")));
    show(QStringLiteral("viewer_instant_values"), 620, 560);
}

TEST_F(ViewerParamsScreenshots, AccumulatedView)
{
    // Twelve readings five minutes apart, from 10:15:30 to 11:10:30, each with its own time and so
    // its own row. CurrSpend cycles through 1500, 1510, 1520 and 1530, while DaySpend climbs from
    // 15000 to 16375. Odd readings carry the half second.
    for (int i = 0; i < 12; ++i)
        storeCurrent(kCounter, kReading.addSecs(300 * i),
                     {{"CurrSpend", 1500 + 10 * (i % 4)},
                      {"DaySpend", 15000 + 125 * i},
                      {"StPress", 3.2 + 0.01 * i},
                      {"Temp", 15.5 - 0.1 * i},
                      {"PerPress", 125.0 + i}},
                     i % 2 == 1);
    ViewServices shown = shownIn->shownHere(views->services);
    runView(shown, AccumulatedSpec(views->state), Nakopl);
    EXPECT_EQ(shownIn->list->rowCount(), 12);
    show(QStringLiteral("viewer_accumulated_values"), 760, 420);
}

TEST_F(ViewerParamsScreenshots, GasCompositionMonth)
{
    adapter::test::RawRecord record(114);
    QByteArray records;
    const float components[] = {92.48f, 1.12f, 0.65f, 3.91f, 1.02f, 0.0f, 0.0f, 0.0f, 0.0f, 0.01f,  0.18f,  0.21f,
                                0.05f,  0.04f, 0.03f, 0.0f,  0.0f,  0.0f, 0.0f, 0.0f, 0.0f, 38.21f, 0.7265f};
    for (int day = 1; day <= 10; ++day) {
        // Day runs 1, 4, 7 up to 28, so all ten records fall inside June 2025, the month selected
        // below.
        record.byte(0, 6).byte(1, day * 3 - 2).byte(2, 25).byte(3, 10).byte(4, 0).byte(5, 0);
        // Each real fills four bytes from 6 + 4 * i, the last one ending at byte 97 of 114. The
        // byte call then overwrites the first of those four, so it has to follow the real, which
        // would otherwise wipe it out. The added 0.01 * (day % 3) makes neighbouring days differ:
        // the first component is 92.49, 92.50, then 92.48.
        for (int i = 0; i < 23; ++i)
            record.real(6 + 4 * i, components[i] + 0.01f * float(day % 3)).byte(6 + 4 * i, i == 5 ? 0 : 3);
        records += record.bytes();
    }
    // All ten records travel in one packet, and the list must split them into ten rows again.
    ASSERT_EQ(sendPacket('F', 1, kCounter, records), 0);
    // With DayMode off, the year and month alone choose the period.
    views->state.view.DayMode = false;
    views->state.view.SelYear = 2025;
    views->state.view.SelMonth = 6;
    ViewServices shown = shownIn->shownHere(views->services);
    runView(shown, GasCompositionSpec(views->state),
            [&](ViewRun &run) { N94Click(run, views->search); });
    EXPECT_EQ(shownIn->list->rowCount(), 10);
    show(QStringLiteral("viewer_gas_composition"), 900, 420);
}

} // namespace
} // namespace qm::viewer::test
