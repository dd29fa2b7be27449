/*
 * Maps a device's family, firmware and board to one daily alarm view, and that view to its stored
 * table, by plain tests without shared state. The firmware tested can first come from
 * FirmwareOfPeriod, when the period starts before a configuration change.
 */
#include "viewer/views/dailyalarmchoice.h"

namespace qm::viewer {

namespace {

bool boardKeepsSituations(int board)
{
    return board == 21 || (board >= 26 && board <= 29);
}

} // namespace

DailyAlarmView ChooseDailyAlarmView(const DailyAlarmDevice &device)
{
    if (device.family == FamilyCode::Cosvari)
        return DailyAlarmView::DayAlarmCS;
    if (device.family != FamilyCode::MireldaProtocol)
        return DailyAlarmView::None;
    if (device.ipServ)
        return DailyAlarmView::DayAlarm38;
    if (device.dataVersion <= 35)
        return DailyAlarmView::DayAlarm;
    if (device.dataVersion >= 38 || (device.dataVersion == 37 && boardKeepsSituations(device.board)))
        return DailyAlarmView::DayAlarm38;
    // Firmware 36 is left here, and 37 on the other boards: 37 on board 27 has already returned
    // DayAlarm38, 37 on board 20 ends here.
    return DailyAlarmView::DayAlarm36;
}

QString DailyAlarmTable(DailyAlarmView view)
{
    switch (view) {
    case DailyAlarmView::DayAlarm:
        return QStringLiteral("sutavar");
    case DailyAlarmView::DayAlarm36:
        return QStringLiteral("sutavar36");
    case DailyAlarmView::DayAlarm38:
        return QStringLiteral("sutavar38");
    case DailyAlarmView::DayAlarmCS:
        return QStringLiteral("sutavarCS");
    case DailyAlarmView::None:
        break;
    }
    return {};
}

int FirmwareOfPeriod(const PipeContext &context, int dataVersion, const QDateTime &periodStart)
{
    // Without a valid change date the current version stands.
    const bool beforeChange = context.ConfigChangeDate.isValid() && periodStart.date() < context.ConfigChangeDate;
    return beforeChange && context.OldFirmwareVersion > 0 ? context.OldFirmwareVersion : dataVersion;
}

} // namespace qm::viewer
