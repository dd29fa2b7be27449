#pragma once

#include "viewer/core/viewerstate.h"

#include <QString>
#include <QStringList>

#include <array>

// Which report forms a printed report of the shown view is made of, and in which
// order: a pure choice from the viewer's state (the data kind, the pipe's context
// and options, the settings, the lists found empty, the daily alarm view that
// ran), made again at every preview and print of the job.
namespace qm::viewer::reports {

struct ReportComposition {
    // Form class names in print order ("THeadF", "TQR1", "TFooter"); empty: the
    // kind has no report.
    QStringList forms;
    // The job prints in landscape; else portrait.
    bool landscape = false;

    bool operator==(const ReportComposition &) const = default;
};

// The forms of a report of the shown view; names no registered form stands for
// are kept (the job skips them).
ReportComposition composeReport(const ViewerState &state);

// The flow body forms by slot: MonthMode × 30 + MeterKind × 10 + DensityInput × 2
// + (CalorificForms and TsgOption). nullptr: the slot has no form of its own.
inline constexpr int kReportFormSlots = 60;
using ReportFormTable = std::array<const char *, kReportFormSlots>;
const ReportFormTable &reportFormTable();

// The slot of the selected pipe's flow body; `withDensity` false drops the density
// input (the alternate layout of ICsOption).
int reportFormSlot(const ViewerState &state, bool monthly, bool withDensity = true);

// The body of a slot as the table holds it; empty for an empty slot or one
// outside the table.
QString reportFormForSlot(int slot);

// The body of a slot as a report prints it: an empty odd slot (the calorific
// variant) takes the form of the even slot below it; empty when that has none
// either (a counter with a mass input).
QString reportBodyForSlot(int slot);

// Whether the selected pipe's report of the shown view has a flow body at all:
// false for a pipe whose daily or hourly report would find an empty slot (a
// counter with a mass input), where the command refuses the report.
bool pipeHasReportForm(const ViewerState &state);

} // namespace qm::viewer::reports
