// The choice of the daily alarm view, held against the table that the adapter's own
// route stores the same device's daily alarm summaries in.
#include "adapter/declarations/dispatchtable.h"
#include "viewer/views/dailyalarmchoice.h"

#include <gtest/gtest.h>

namespace qm::viewer::test {
namespace {

// Asks the adapter for a route with the same family, firmware, board and network flag. A null
// route becomes an empty name, so a device without a view goes through the same comparison as one
// with a view.
QString adapterTable(const DailyAlarmDevice &device)
{
    adapter::PacketContext context;
    context.letter = 'L';
    context.family = static_cast<int>(device.family);
    context.firmware = device.dataVersion;
    context.board = device.board;
    context.network = device.ipServ;
    const adapter::Route *route = adapter::chooseRoute(context);
    return route ? adapter::routeTable(*route, context) : QString();
}

// Version 37 is split by its board: 21 and 27 lead to DayAlarm38, 22 to DayAlarm36. The network
// flag outweighs the version, since version 30 served that way takes DayAlarm38 although the local
// version 35 takes DayAlarm.
TEST(ViewerDayAlarm, ChoosesTheViewOfTheAdaptersTable)
{
    const struct {
        const char *name;
        DailyAlarmDevice device;
        DailyAlarmView view;
    } cases[] = {
        {"version 37 on board 27", {FamilyCode::MireldaProtocol, 37, 27, false}, DailyAlarmView::DayAlarm38},
        {"version 37 on board 21", {FamilyCode::MireldaProtocol, 37, 21, false}, DailyAlarmView::DayAlarm38},
        {"version 37 on board 22", {FamilyCode::MireldaProtocol, 37, 22, false}, DailyAlarmView::DayAlarm36},
        {"version 36", {FamilyCode::MireldaProtocol, 36, 27, false}, DailyAlarmView::DayAlarm36},
        {"version 35", {FamilyCode::MireldaProtocol, 35, 5, false}, DailyAlarmView::DayAlarm},
        {"version 45", {FamilyCode::MireldaProtocol, 45, 5, false}, DailyAlarmView::DayAlarm38},
        {"served over the network at version 30",
         {FamilyCode::MireldaProtocol, 30, 5, true},
         DailyAlarmView::DayAlarm38},
        {"family 3", {FamilyCode::Cosvari, 31, 0, false}, DailyAlarmView::DayAlarmCS},
        {"family 0", {FamilyCode::Tarvenix, 38, 0, false}, DailyAlarmView::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DailyAlarmView view = ChooseDailyAlarmView(c.device);
        EXPECT_EQ(view, c.view);
        // Ties the view to the storage: a view that read another table than the one the adapter
        // fills would miss this device's records.
        EXPECT_EQ(DailyAlarmTable(view), adapterTable(c.device));
    }
}

TEST(ViewerDayAlarm, APeriodBeforeTheLastChangeTakesTheOlderFirmware)
{
    PipeContext context;
    context.OldFirmwareVersion = 35;
    context.ConfigChangeDate = QDate(2024, 6, 1);
    EXPECT_EQ(FirmwareOfPeriod(context, 40, QDateTime(QDate(2024, 5, 1), QTime(9, 0))), 35);
    // The change date itself already belongs to the newer firmware; only an earlier period takes
    // the old one.
    EXPECT_EQ(FirmwareOfPeriod(context, 40, QDateTime(QDate(2024, 6, 1), QTime(9, 0))), 40);
    // With zero there is no older firmware to fall back on, so even the May period keeps version
    // 40.
    context.OldFirmwareVersion = 0;
    EXPECT_EQ(FirmwareOfPeriod(context, 40, QDateTime(QDate(2024, 5, 1), QTime(9, 0))), 40);
}

} // namespace
} // namespace qm::viewer::test
