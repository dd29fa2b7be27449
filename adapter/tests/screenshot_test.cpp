// The main window and each alert window on a real display, for the documentation.
#include "adapter/core/status.h"
#include "adapter/declarations/livetables.h"
#include "adapter/tests/support.h"
#include "adapter/ui/alertwindows.h"
#include "adapter/ui/mainform.h"
#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QCursor>

namespace qm::adapter::test {
namespace {

// Puts windows into a fixed state and hands each to expectScreenshot under the name of its
// picture. Status texts, readings and times are constants, so nothing drawn from them depends on
// the day of the run. The main form is built from a MainStatus filled beforehand, while the alert
// windows share one AlertWindows object over a small work database and are raised in turn by its
// notices.
class Screenshots : public AdapterTest {
  protected:
    void SetUp() override
    {
        // Comes first because QCursor needs a running GUI application.
        qm::test::application();
        QCursor::setPos(0, 0); // off the windows: no button drawn as hovered
        AdapterTest::SetUp();
        ui::setBeepHook([] {});
    }
    void TearDown() override
    {
        // The silent hook is process-wide state, so it is taken out again before the base fixture
        // ends.
        ui::setBeepHook({});
        AdapterTest::TearDown();
    }
};

TEST_F(Screenshots, MainWindow)
{
    MainStatus status;
    status.showKey(QStringLiteral("1005  1 d 29.02.2024 09:00:00"));
    status.showOutcome(true);
    ui::MainForm form(status);
    qm::test::expectScreenshot(&form, QStringLiteral("adapter-main"));
}

TEST_F(Screenshots, MainWindowWithATableBusyForAMinute)
{
    MainStatus status;
    status.showKey(QStringLiteral("512034  1 d"));
    status.showOutcome(true);
    const QDateTime since(QDate(2024, 3, 1), QTime(10, 20, 5));
    status.showTableBusy(homePath() + QStringLiteral("/base/sut38.DB"), since);
    // The same table and start time are reported a second time with a later moment, 10:20:05 plus
    // 64 seconds, which is 10:21:09 and so just past a full minute.
    status.showTableBusy(homePath() + QStringLiteral("/base/sut38.DB"), since.addSecs(64));
    ui::MainForm form(status);
    qm::test::expectScreenshot(&form, QStringLiteral("adapter-table-busy"));
}

TEST_F(Screenshots, AlertWindows)
{
    const tables::Database work(homePath());
    CreatBrow(work);
    {
        // The inner scope ends the Table object's life before the windows are given the database.
        tables::Table table = work.open(QStringLiteral("ContRasx"));
        const struct {
            int hour;
            int pipe;
            double rasx, perep, davl, temp;
        } rows[] = {{8, 10051, 1843.125, 12.5, 5.275, 7.25},
                    {9, 10051, 2210.5, 16.75, 5.21, 7.5},
                    {10, 20032, 0.875, 0.5, 3.106, -1.25}};
        for (const auto &row : rows) {
            table.append();
            table.field(u"Dat").setDateTime(QDateTime(QDate(2024, 2, 29), QTime(row.hour, 0)));
            table.field(u"N_QorNit").setInt(row.pipe);
            table.field(u"Rasx").setDouble(row.rasx);
            table.field(u"Perep").setDouble(row.perep);
            table.field(u"Davl").setDouble(row.davl);
            table.field(u"Temp").setDouble(row.temp);
            table.post();
        }
    }

    ui::AlertWindows windows;
    windows.useWorkDatabase(work);
    // Repeats the 9:00 row stored above for pipe 10051, so the alert and the history tell of the
    // same reading, 2210.5.
    windows.flowOutOfBounds({10051, QDateTime(QDate(2024, 2, 29), QTime(9, 0)), 2210.5});
    qm::test::expectScreenshot(&windows.desk(), QStringLiteral("adapter-desk"));
    windows.desk().hide();

    windows.brow().showHistory();
    qm::test::expectScreenshot(&windows.brow(), QStringLiteral("adapter-brow"));
    windows.brow().hide();

    windows.watchedAlarm(
        {10051, QDateTime(QDate(2024, 2, 29), QTime(9, 12, 40)), 128, QStringLiteral("Отказ аналогового входа")});
    // A running blinker would make the picture depend on the moment it is taken.
    windows.diagn().blinker().stop();
    qm::test::expectScreenshot(&windows.diagn(), QStringLiteral("adapter-diagn"));
    windows.diagn().hide();

    windows.reserveFolderUnavailable(true);
    qm::test::expectScreenshot(&windows.backUp(), QStringLiteral("adapter-backup"));
    // The window is not hidden between the two pictures, so the second shows this notice arriving
    // while the reserve folder is still reported unavailable.
    windows.tableMadeAnew(QStringLiteral("avar"), QStringLiteral("avar.bak"));
    qm::test::expectScreenshot(&windows.backUp(), QStringLiteral("adapter-backup-table-made-anew"));
    windows.backUp().close();
    windows.reserveFolderUnavailable(false);

    windows.chromatographStatus(
        {QStringLiteral("--------------------------------"), QStringLiteral("29.02.2024 09:05:00"),
         QStringLiteral("--------------------------------"), QStringLiteral("Неудачная автокалибровка"),
         QStringLiteral("Хроматограф не отвечает")});
    windows.sta().blinker().stop();
    qm::test::expectScreenshot(&windows.sta(), QStringLiteral("adapter-sta"));
}

} // namespace
} // namespace qm::adapter::test
