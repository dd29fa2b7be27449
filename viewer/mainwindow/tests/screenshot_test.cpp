// The main window on a real display: in Russian on the dispatch computer, and in
// English on a workstation with the request menu of Zapr "1,5 12".
#include "viewer/mainwindow/tests/pipetreesupport.h"

#include "testsupport/screenshot.h"


namespace qm::viewer::test {
namespace {

// English captions of the rows of "Languag", as a site's table would hold them.
const char *const kEnglishRows[66] = {
    "View", "Reports", "Daily data", "Operative data", "Alarmes", "Interventions", "Static parameters",
    "Instant values", "Summing within day", "Summing operative within hour", "Exit", "Range", "Archivation",
    "Put into archive", "Extract from archive", "Graph", "Report for day", "Archive contents", "Add object",
    "Node configuration", "Exit without saving", "Delete object", "Save", "Volume", "Comparison", "Pressure",
    "Pipes grouping", "Limit values", "Volumes comparison", "Pressures comparison", "Temperatures comparison",
    "dP comparison", "Operative info by hourly", "Accumulated instant", "Operative info by instant", "by objects",
    "Cyclic", "Densities comparison", "Operative", "", "Hourly", "Information for day", "Information for month",
    "View window", "Poll history", "Sensor alarmes information", "Daily alarm data", "Daily", "", "Monthly data",
    "Monthly data", "by metering point", "Hourly data", "Daily data", "Settings", "Font", "Background",
    "Printer settings", "Environment settings", "Version", "Request", "Turn off pipes grouping", "Security archive",
    "Export table to Excel", "Gas composition", "Exit"};

class ViewerScreenshot : public ViewerWindowTest {
  protected:
    void writeEnglishTable() const
    {
        writeLanguageTable(66);
        tables::Table table = tables::Database(inHome(QStringLiteral("Types"))).open(QStringLiteral("Languag"));
        int row = 0;
        for (bool more = table.first(); more; more = table.next()) {
            table.edit();
            table.field(3).setString(QString::fromLatin1(kEnglishRows[row++]));
            table.post();
        }
    }
};

TEST_F(ViewerScreenshot, MainWindowInRussianOnTheDispatchComputer)
{
    identifyComputer(QTime(10, 0));
    const auto window = makeWindow();
    window->resize(1000, 640);
    window->show();
    pumpUntil([] { return false; }, 300ms);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_main_russian"));
}

TEST_F(ViewerScreenshot, MainWindowInEnglishOnAWorkstationWithItsRequestMenu)
{
    identifyComputer(QTime(10, 0));
    writeEnglishTable();
    writeViewerIni("[view]\nMode=Workstation\nZapr=1,5 12\n");
    const auto window = makeWindow(UiLanguage::English);
    window->resize(1000, 640);
    window->show();
    pumpUntil([] { return false; }, 300ms);
    // The window with its request menu open, as the operator sees it.
    expectScreenshotWithMenu(*window, "Zapros", QStringLiteral("viewer_main_workstation_english"));
}

} // namespace
} // namespace qm::viewer::test
