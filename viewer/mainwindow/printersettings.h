#pragma once

#include "common/config/tarvenix.h"
#include "viewer/core/viewerstate.h"
#include "viewer/printing/reportjob.h"

class QWidget;

// "Настройки принтера": the page margins of the printed reports and the lines per
// page of the text reports, kept in [view] of Tarvenix.ini.
namespace qm::viewer {

class TPrintSrv;

struct PrinterSettingsServices {
    ViewerState &state;
    tarvenix::Tarvenix ini;
    const reports::ReportFormRegistry &forms;
};

// Shows the dialog modally with the stored settings (a stored line count outside
// 0..20 as 75 lines). On OK the margins are checked as numbers, set on the forms
// and written as typed together with the line count in one change of the file; a
// margin that is no number is told and nothing is written. The line count chosen
// holds for this run whichever way the dialog closed, a refused margin included.
void PrinterSrv(TPrintSrv &dialog, const PrinterSettingsServices &services);

} // namespace qm::viewer
