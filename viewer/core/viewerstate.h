#pragma once

#include "common/language.h"
#include "viewer/core/headertexts.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/pipecontext.h"
#include "viewer/core/viewersettings.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>

// The viewer's whole state: one object that the main window owns and hands by
// reference to the core, the views, the report builders and the forms, so that
// they all read and set the same settings, pipe, view and period.
namespace qm::viewer {

// What the pipe list and the selection know of the selected pipe.
struct PipeSelectionState {
    // The ident table is missing or empty: there is no pipe to show.
    bool IdentMissing = true;
    // The Objects file holds records: the object tree is shown instead of the pipes.
    bool ObjectsPresent = false;
    // The pipe list (not the object tree) is shown.
    bool PipeListShown = true;
    // The list position selected again when the window is activated.
    int SelectedNodeIndex = 0;
    int MarkedPipeCount = 0;
    int CurPipeId = 0;
    // The start of the gas day: KontrH of the first ident row, then of the pipe.
    QTime ContractHour;
};

// The view shown in the right pane and its period.
struct ViewPeriodState {
    char CurDataKind = 'x'; // 'x': no view
    bool DayMode = true;
    bool MonthMode = false;
    bool RangeNotAsked = true;
    // The calendar's date.
    QDate calendarDate;
    int SelYear = 0;
    int SelMonth = 0;
    int SelDay = 0;
    bool ReportBusy = false;
    bool GraphShown = false;
    bool CompareMode = false;
    bool TreeEditing = false;
    bool TreeEditShown = false;
    // The graph's quantity: 'r' volume, 'd' pressure.
    char GraphQuantity = 'r';
};

// What the report builders keep between their runs.
struct ReportWorkState {
    // The two period totals, 0 at start.
    std::array<double, 2> PeriodTotals{};
    // The pipe has the mgnov and stat rows that a commercial header needs.
    bool CommercialHeader = false;
    HeaderTexts header;
    // The pipe line the header forms build for the page headers of the bodies.
    QString ReportPipeLine;
    // The view's volume total of the shown period, printed under a flow report.
    double ReportVolTotal = 0;
    // The daily and hourly views under ICsOption: a Cosvari pipe with a [ColNames]
    // volume caption shows its volume column.
    bool ColNamesVolume = false;
};

struct ViewerState {
    UiLanguage Language = UiLanguage::Russian;
    LangTexts texts;
    ViewerFolders folders;
    ViewerSettings settings;
    PipeSelectionState pipe;
    // The selected pipe's identification and options, set at each selection.
    PipeContext context;
    ViewPeriodState view;
    ReportWorkState reports;
};

} // namespace qm::viewer
