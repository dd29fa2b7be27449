#pragma once

#include "viewer/core/tableref.h"
#include "viewer/reports/nodepipes.h"
#include "viewer/views/viewresult.h"

#include <QString>

#include <optional>

// The volumes report "по  объектам": for the day before the calendar date and for
// the calendar month, the volume of every pipe and of every object of the saved
// object tree, in tree order. A pipe node gives a row with its computer group,
// address, run, name and the two volumes; an object node a separator and a total
// row over its members. The rows go to the list and, as text lines, to StrAv, which
// the object report prints. A pipe's volumes found inside an object are kept in
// TRasx, where the pipe rows that follow take them from. Every pipe is read as the
// adapter stored it (its own daily table, unit and rows); the selected pipe is
// neither used nor changed.
namespace qm::viewer {

struct VolumesReport {
    ViewResult list; // MyList2: its columns, rows and Label1
    QString title;   // QRLabel1 of the object report
    QString heading; // QRLabel2: the column heading line
    // StrAv and TRasx; none when the object tree is missing (the operator was told
    // and nothing was filled).
    std::optional<TableRef> lines;
    std::optional<TableRef> cache;

    bool made() const { return lines.has_value(); }
};

// The group, address and run texts of a pipe row: " 2", " 45", "3" for key 20453; for
// a run of a computer that calls in no group, its serial number and its run.
struct PipeKeyTexts {
    QString group, address, run;
};
PipeKeyTexts pipeKeyTexts(int pipeKey, bool callsIn);

// Fills the list, StrAv and TRasx anew and sets CurDataKind to 'o'. Errors of the
// tables reach the caller.
VolumesReport N52Click(NodeReportServices &services);

} // namespace qm::viewer
