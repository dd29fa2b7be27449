#pragma once

#include "viewer/core/langtexts.h"
#include "viewer/reports/gasuncertainty.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The table of the daily and instant gas passports and certificates: seventeen rows
// of a caption, a value and its expanded uncertainty, made from one analysis of a
// chromatograph controller (SelvoRep), and RepHead, which the passports fill anew.
//
//   if (const std::optional<AnalysisValues> pv = DayAnalysis(search, work, day))
//       SelvoRep(work, SelvoRepRows(*pv, ChromPassportSettingsOf(state.context), state.texts));
namespace qm::tables {
class Table;
} // namespace qm::tables

namespace qm::viewer {

struct PipeContext;
class TableSearch;
class WorkTables;

// The controller's settings that the table follows.
struct ChromPassportSettings {
    int concUnit = 0; // ChromConcUnit: 1 volume fractions, else molar ones
    int heatUnit = 0; // ChromHeatUnit: 1 kcal/m3, else MJ/m3
    int calc = 0;     // ChromCalc: 1 by GOST, without uncertainties
};
ChromPassportSettings ChromPassportSettingsOf(const PipeContext &context);

struct PassportTableRow {
    QString Field1; // caption
    QString Value1; // value
    QString Field2; // expanded uncertainty, or "-"
    bool operator==(const PassportTableRow &) const = default;
};

inline constexpr int kPassportTableRows = 17;

// The analysis of day `day` of the month in Sgraf23: none when the controller
// stored none that day. The values are read and the table let go, so that a dialog
// that shows them holds no query over its event loop.
std::optional<AnalysisValues> DayAnalysis(TableSearch &search, WorkTables &work, int day);
// The analysis recorded at `recordTime` in Mgraf23 (the 5-minute row's own time).
std::optional<AnalysisValues> InstantAnalysis(TableSearch &search, WorkTables &work, const QDateTime &recordTime);

QList<PassportTableRow> SelvoRepRows(const AnalysisValues &pv, const ChromPassportSettings &settings,
                                     const LangTexts &texts);

// RepHead deleted and made anew, empty (with RepHead2 when that one is missing).
tables::Table NewRepHead(WorkTables &work);

// RepHead anew with the rows: caption in Field1, value in Value1, uncertainty in Field2.
void SelvoRep(WorkTables &work, const QList<PassportTableRow> &rows);

} // namespace qm::viewer
