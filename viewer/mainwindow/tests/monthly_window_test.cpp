// The monthly view beside the running adapter: packettool hands kalmet three monthly
// records of a Mirelda meter run, and the main window lists them as the golden file
// shows them; the window with its monthly list on a real display.
#include "testsupport/regionalformats.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include "platform/ui/reportlist.h"
#include "platform/tables/query.h"
#include "testsupport/screenshot.h"
#include "viewer/mainwindow/viewdisplay.h"

#include <QFile>
#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

class ViewerMonthlyScreenshot : public ViewerBesideTheAdapter {
  protected:
    // As a member it is in force before SetUp runs and until the fixture is destroyed, so the
    // numbers are written with a comma whatever the machine's settings are.
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    void SetUp() override
    {
        ViewerBesideTheAdapter::SetUp();
        prepareHome("[qor3]\ntype=mirelda\n", {{"N_QorNit", 31},
                                                 {"TypeTV", 2},
                                                 {"TypDan", 450},
                                                 {"NPlat", 5},
                                                 {"KontrH", QTime(9, 0)},
                                                 {"NameNit", QStringLiteral("Нитка 3")}});
    }
    // Returns 0 while the table does not exist, so it can be polled from before the first record
    // is stored. The database is opened anew on each call.
    qint64 monthRows() const
    {
        const tables::Database live = base();
        return live.exists(QStringLiteral("month")) ? live.open(QStringLiteral("month")).rowCount() : 0;
    }
};

// What the selection knows of the meter run, shown in m3.
void selectMeterRun(ViewerState &state)
{
    // Fills by hand what selecting the pipe would load. Key 31, name and board 5 repeat the row
    // given to prepareHome.
    state.pipe.CurPipeId = 31;
    state.pipe.ObjectSelected = false;
    PipeContext &c = state.context;
    c.CurPipeIdText = QStringLiteral("31");
    c.CurPipeName = QStringLiteral("Нитка 3");
    c.MediumText.clear();
    c.DeviceFamily = FamilyCode::MireldaProtocol;
    c.DataVersion = 45;
    c.BoardModel = 5;
    c.MeterKind = 1;
    c.DensityInput = 0;
    c.DensityInputPresent = true;
    c.CalorificForms = false;
    c.Condensate = false;
    c.MeterReadingDivisor = 1;
    c.VolumeUnitText = QStringLiteral("м3");
    state.settings.ShowInM3 = true;
    state.view.SelYear = 2025;
    state.view.SelMonth = 1;
}

// The window is created only after three rows are counted, so the view does not race the adapter.
// The comparison is made on text, and the picture is taken afterwards.
TEST_F(ViewerMonthlyScreenshot, MonthsThatPackettoolHandedTheAdapterAreListedAsTheGoldenFileShowsThem)
{
    startAdapter();
    ASSERT_TRUE(sendFixture(QStringLiteral("month45.hex")));
    ASSERT_TRUE(pumpUntil([&] { return monthRows() == 3; }, 10s)) << "the adapter stored the three months";

    TTarvenix::Options options;
    options.clock = [] { return QDateTime(QDate(2025, 4, 2), QTime(12, 0)); };
    TTarvenix window(UiLanguage::Russian, options);
    window.resize(1000, 640);
    window.show();
    // Waits until the tree is loaded, so that the selection is set on a finished window.
    ASSERT_TRUE(pumpUntil([&] { return window.pipeTree()->topLevelItemCount() == 1; }, 5s));
    selectMeterRun(window.state());
    window.viewRunner().runView(QString::fromLatin1(routine::Mesjac));

    QFile golden(QStringLiteral(VIEWS_GOLDEN_DIR "/monthly_meter_m3.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(renderText(window.viewDisplay().shown()), QString::fromUtf8(golden.readAll()));
    EXPECT_FALSE(window.valueList()->isHidden());
    // The condition is never true, so this handles events for 300 ms and lets the list be laid out
    // and painted before the picture.
    pumpUntil([] { return false; }, 300ms);
    qm::test::expectScreenshot(&window, QStringLiteral("viewer_monthly_list"));
}

} // namespace
} // namespace qm::viewer::test
