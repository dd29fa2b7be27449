// The flow-bound window on a real display after an operative record whose volume
// lies outside its pipe's bounds, for the documentation.
#include "adapter/tests/periodsupport.h"
#include "adapter/ui/alertwindows.h"
#include "testsupport/screenshot.h"
#include "testsupport/application.h"

#include <QCursor>
#include <QLabel>

#include <optional>

namespace qm::adapter::test {
namespace {

// A missing label yields a marker text with its name, so the comparison fails readably instead of
// dereferencing null.
QString labelText(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// The windows sit in an optional because widgets may be constructed only once the application
// object exists, which SetUp sees to first.
class FlowBoundScreenshot : public PeriodIntakeTest {
  protected:
    void SetUp() override
    {
        qm::test::application();
        QCursor::setPos(0, 0); // off the windows: no button drawn as hovered
        windows.emplace();
        // Set before the base SetUp, so that the pointer is in place for whatever the base fixture
        // starts.
        flowAlerts = &*windows;
        PeriodIntakeTest::SetUp();
        startWith("[Files]\nBase_Path=c:\\base\n[view]\nControl_Rasx=100\n");
        windows->useWorkDatabase(work());
    }
    void TearDown() override
    {
        // The base fixture is torn down while `flowAlerts` still points at live windows; resetting
        // them first would leave it dangling.
        PeriodIntakeTest::TearDown();
        windows.reset();
    }

    std::optional<ui::AlertWindows> windows;
};

TEST_F(FlowBoundScreenshot, TheFlowWindowAfterAnOutOfBoundsRecord)
{
    preparePipe(1005, "type=mirelda\n", identOf(2, 450, 5));
    writeGranic({{10051, 1500, 2000}});
    const QByteArray record = PeriodRecordBuilder("hour45", 'h')
                                  .start(QDateTime(QDate(2024, 2, 29), QTime(9, 0)))
                                  .length(60)
                                  .value("Rasx", 2210.5f)
                                  .value("Perep", 16.75f)
                                  .value("Davl", 5.21f)
                                  .value("Temp", 7.5f)
                                  .bytes();

    ASSERT_EQ(sendPacket('h', 1, 1005, record), PacketIntake::kStored);

    // The test never shows the window itself, so its being visible proves that the stored packet
    // brought it up.
    ui::TDesk &desk = windows->desk();
    ASSERT_TRUE(desk.isVisible());
    EXPECT_EQ(labelText(desk, "N_TV"), QStringLiteral("1005"));
    EXPECT_EQ(labelText(desk, "N_Nit"), QStringLiteral("1"));
    EXPECT_EQ(labelText(desk, "Label7"), QStringLiteral("29.02.2024 09:00:00"));
    EXPECT_EQ(labelText(desk, "Rasxod"), QStringLiteral("2210.500"));
    EXPECT_EQ(beeps, 1);

    qm::test::expectScreenshot(&desk, QStringLiteral("adapter-desk-out-of-bounds"));
}

} // namespace
} // namespace qm::adapter::test
