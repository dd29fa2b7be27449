#pragma once

#include "common/device.h"
#include "viewer/core/viewerstate.h"

#include <QDateTime>
#include <QString>

// Which of the four daily alarm views shows a pipe: the adapter stores each
// generation of the daily alarm summaries in its own table, by the device's family,
// the firmware that wrote them and its board.
namespace qm::viewer {

// The device as the choice sees it.
struct DailyAlarmDevice {
    FamilyCode family = FamilyCode::Tarvenix;
    int dataVersion = 0;
    int board = 0;
    // Read over the network server, whose daily alarm summaries are all in sutavar38.
    bool ipServ = false;
};

// None for a family other than 2 and 3.
DailyAlarmView ChooseDailyAlarmView(const DailyAlarmDevice &device);

// The live table the view reads; empty for None.
QString DailyAlarmTable(DailyAlarmView view);

// The firmware whose records fill a period that starts at `periodStart`: the one
// before the last change for a period before it, else the current one.
int FirmwareOfPeriod(const PipeContext &context, int dataVersion, const QDateTime &periodStart);

} // namespace qm::viewer
