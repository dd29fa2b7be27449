#pragma once

#include "common/config/ombrel.h"
#include "viewer/core/markedpipes.h"
#include "viewer/core/viewerstate.h"
#include "viewer/views/viewframe.h"

#include <QString>
#include <QStringList>

#include <span>

// The comparisons: the selected node against the second node picked in the second
// tree, day by day over the month or hour by hour over the gas day, as a list with
// a difference column and totals whose Sgraf rows the two-series graph draws; and
// the marked pipes side by side, one column of SravnT each.
//
// Each pipe's rows are read where and in the unit the adapter stored them (its live
// table, unit and rows of a computer that calls in, by storage identity), and each
// volume is shown in m3 with ShowInM3, else in thousands of m3.
namespace qm::viewer {

// The caption of a two-node comparison (Label1 and the comparison report's caption)
// for the quantity, by days or (with the hourly kind word) by hours.
QString TwoNodeCaption(const ViewerState &state, char quantity, bool byHours);

// Two-node comparison by days of the calendar month (Comp_Sut), and by hours of the
// calendar date's gas day (Comp_Hour: operative rows for CurDataKind 'h', else hourly
// rows).
void Comp_Sut(ViewRun &run);
void Comp_Hour(ViewRun &run);

// The specs of the two-node comparisons: the first node's live table.
ViewSpec CompSutSpec(const ViewerState &state);
ViewSpec CompHourSpec(const ViewerState &state);

// Takes the node at `nodeIndex` of the tree as the second node: an object by its
// caption; a pipe by its ident row (for a computer that calls in, by computer and
// run). False, with the second node as it was, for a pipe without an ident row.
bool SelectSecondNode(ViewerState &state, const tables::Database &live, const ombrel::Ombrel &ini, int nodeIndex);

// The comparison item of a quantity (N39Click .. N55Click): the quantity, the fixed
// report caption of the items other than volumes, the routine to run: by hours in
// day mode, marked while pipes are marked.
const char *ComparisonItem(ViewerState &state, char quantity);

// What a marked comparison filled into SravnT: the captions of P1 .. P20.
struct MarkedComparison {
    QStringList captions; // 20, " " for a column without an entry
    bool byHours = false;
};

// Marked comparison by days of each entry's month (Comp_SutN) and by hours of each
// entry's gas day (Comp_HourN), into SravnT made anew.
MarkedComparison Comp_SutN(ViewServices &services, std::span<const MarkedPipe> entries);
MarkedComparison Comp_HourN(ViewServices &services, std::span<const MarkedPipe> entries);

} // namespace qm::viewer
