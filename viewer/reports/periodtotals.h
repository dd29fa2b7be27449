#pragma once

#include <QList>
#include <QString>

// The period totals that close a commercial report of one pipe: TabNak (a caption
// and a value text a row) for a pipe of the Mirelda protocol, TabNakCV (one row a
// kind of alarm) for a Cosvari pipe. Nothing is read from the archive: the rows
// format the period sums the view of the report period left in the state
// (periodSums, reports.ReportVolTotal and the header's since-start texts), by the
// pipe context, the options and the language.
//
// Each table has a pure builder (state → rows), which the text report calls as
// well, and a writer that empties the work table and appends the rows:
//
//   NakRep(state, work, checks.range);   // rows, TabNak, node sums
//   // or, without the table:
//   const QList<TotalsRow> rows = NakRepRows(state, checks.range);
namespace qm::viewer {

struct ReportWorkState;
struct ViewerState;
class WorkTables;

// The node sum that a row's value, as stored, adds to.
enum class NodeSum { None, Full, Basic };

// A row of TabNak.
struct TotalsRow {
    QString Field1; // caption; the table keeps its first 80 characters
    QString Value1; // the value as printed
    NodeSum node = NodeSum::None;
    bool operator==(const TotalsRow &) const = default;
};

// A row of TabNakCV: volumes and duration of one kind of alarm, or "-".
struct TotalsCVRow {
    QString NameAvar, Vsu, Vru, Dlit;
    bool operator==(const TotalsCVRow &) const = default;
};

// The period word of the captions: "за период" in range mode (the menu's
// "Диапазон"), else the day's or the month's word.
QString TotalsPeriodWord(const ViewerState &state, bool rangeMode);

// A volume of the totals: "%10.1f" in m3, "%10.4f" in thousands of m3, with the
// regional separator.
QString TotalsVolumeText(double volume, bool showInM3);

// The rows of the accumulated totals by device generation; none for a pipe of
// another family than the Mirelda protocol.
QList<TotalsRow> NakRepRows(const ViewerState &state, bool rangeMode);
// Direct, reverse and net volumes and the counter reading; none for an orifice
// or pitot-tube run.
QList<TotalsRow> NakRepOstrevRows(const ViewerState &state, bool rangeMode);
// The counter reading alone; none for an orifice or pitot-tube run.
QList<TotalsRow> SOURepRows(const ViewerState &state);
// The four kinds of alarm of a Cosvari pipe.
QList<TotalsCVRow> NakRepCVRows(const ViewerState &state);
// The listed total less the alarm volume at standard conditions.
double NormalModeVolumeOf(const ViewerState &state);

// Makes TabNak anew with the rows; each row with a node sum adds its value as
// the table stored it (read back with the regional separator) to that sum.
void writeTotalsRows(WorkTables &work, const QList<TotalsRow> &rows, ReportWorkState &reports);
// Makes TabNakCV anew with the rows.
void writeTotalsCVRows(WorkTables &work, const QList<TotalsCVRow> &rows);

// The builders and writers together, as the report commands call them: TabNak or
// TabNakCV rebuilt for the current pipe and period, the node sums grown, the period
// word and the normal-mode volume left in state.reports. Table errors reach the
// caller with the rows appended so far kept.
void NakRep(ViewerState &state, WorkTables &work, bool rangeMode);
void NakRepOstrev(ViewerState &state, WorkTables &work, bool rangeMode);
void SOURep(ViewerState &state, WorkTables &work);
void NakRepCV(ViewerState &state, WorkTables &work);

} // namespace qm::viewer
