// The accumulated instantaneous values view over the rolling history Smgnov that the
// adapter's current-value decoder keeps: the pipe's readings in the order they
// came, in the unit chosen, with the half second, the counter's flow increment,
// and the same readings in Sgraf for the graph.
#include "viewer/views/accumulated.h"
#include "viewer/views/tests/paramsupport.h"

namespace qm::viewer::test {
namespace {

const QDateTime kFirst(QDate(2025, 6, 15), QTime(10, 15, 30));

class ViewerParamsAccumulated : public ViewerParamsTest {
  protected:
    void SetUp() override
    {
        // The base set-up comes first, since the registration uses the routines and views of the
        // base fixture.
        ViewerParamsTest::SetUp();
        registerAccumulatedView(routines, views->services);
    }
    // Two readings 270 seconds apart: 10:15:30 plus 4 min 30 s is 10:20:00. The flag passed with
    // the first one shows up as the half second of a counter pipe.
    void storeReadings(int computer)
    {
        storeCurrent(computer, kFirst,
                     {{"CurrSpend", 2500}, {"DaySpend", 12500}, {"StPress", 3.25}, {"Temp", 15.5}, {"PerPress", 0.125}},
                     true);
        storeCurrent(computer, kFirst.addSecs(270),
                     {{"CurrSpend", 2600}, {"DaySpend", 12700}, {"StPress", 3.5}, {"Temp", 15.25}, {"PerPress", 0.25}});
    }
};

TEST_F(ViewerParamsAccumulated, TheCounterPipesReadingsInTheOrderTheyCame)
{
    storeReadings(kCounter);
    // A second computer's readings lie in the same history, so two rows instead of four prove that
    // the view picks the selected pipe.
    storeReadings(kBoard27);
    selectPipe(kCounter);
    // With the setting off the volumes are shown in thousands: 2500 becomes 2.500 and 12500
    // becomes 12.500.
    views->state.settings.ShowInM3 = false;
    const ViewResult result = runRoutine(routine::Nakopl);
    EXPECT_EQ(result.Label1, QStringLiteral(" Накопленные мгновенные значения по выч. N 3  тр-пров. N 1 Нитка 1"));
    EXPECT_EQ(result.columns, (QList<ViewColumn>{{"Дата", 50},
                                                 {"Время", 80},
                                                 {"расход", 85},
                                                 {"Суточные объем", 85},
                                                 {"давл.", 85},
                                                 {"Температура", kWidthFitCaption},
                                                 {"Приращ. Q", 85}}));
    EXPECT_EQ(result.rows,
              (QList<ViewRow>{{"15.06", {"10:15:30.5", "  2.500", "  12.500", "   3.25 ", "  15.500 ", "   0.125 "}},
                              {"15.06", {"10:20:00", "  2.600", "  12.700", "   3.50 ", "  15.250 ", "   0.250 "}}}));
    // The volume as stored, with the flag bits of its mark in its lowest byte.
    EXPECT_EQ(views->graphRows(),
              (QStringList{"2025-06-15 10:15:30.000|2500.00073242187", "2025-06-15 10:20:00.000|2600.00073242187"}));
    EXPECT_EQ(views->state.view.InstantViewMode, 1);
    EXPECT_EQ(views->state.view.CurDataKind, 'c');
    EXPECT_EQ(views->window.end, ViewEnd::ListShown);

    views->state.settings.ShowInM3 = true;
    const ViewResult inM3 = runRoutine(routine::Nakopl);
    // Cell 0 is the time, so the two cells from 1 on are the flow and the daily volume, now
    // undivided.
    EXPECT_EQ(inM3.rows.value(0).cells.mid(1, 2), (QStringList{" 2500.0", " 12500.0"}));
}

TEST_F(ViewerParamsAccumulated, AnOrificeShowsItsDifferentialPressure)
{
    storeReadings(kBoard27);
    selectPipe(kBoard27);
    const ViewResult result = runRoutine(routine::Nakopl);
    // Column 0 belongs to the row's caption, so column 6 heads cell 5. Here 0.125 is shown with
    // one decimal, while the counter's increment has three.
    EXPECT_EQ(result.columns.value(6), (ViewColumn{"Переп.", 85}));
    EXPECT_EQ(result.rows.value(0).cells.value(5), QStringLiteral("     0.1 "));
    EXPECT_EQ(result.rows.value(0).cells.value(0), QStringLiteral("10:15:30")) << "firmware 37 keeps no half second";
}

TEST_F(ViewerParamsAccumulated, WithoutTheHistoryTwoColumnsAndTheTitle)
{
    selectPipe(kCounter);
    // Checks the premise: no reading was stored in this test, so the history table was never made.
    ASSERT_FALSE(databases().varpel.exists(QStringLiteral("sMgnov")));
    const ViewResult result = runRoutine(routine::Nakopl);
    EXPECT_EQ(result.columns.size(), 2);
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_FALSE(result.Label1.trimmed().isEmpty());
}

TEST_F(ViewerParamsAccumulated, TheShownGraphIsDrawnAnew)
{
    storeReadings(kCounter);
    selectPipe(kCounter);
    // Set before the run, because the routine's end depends on it: the graph is redrawn where the
    // first test ends with the list shown.
    views->window.graph = true;
    runRoutine(routine::Nakopl);
    EXPECT_EQ(views->window.end, ViewEnd::GraphRedrawn);
    EXPECT_EQ(views->graphRows().size(), 2);
}

} // namespace
} // namespace qm::viewer::test
