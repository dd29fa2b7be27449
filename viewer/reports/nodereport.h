#pragma once

#include "viewer/core/tableref.h"
#include "viewer/reports/nodepipes.h"

#include <QDate>
#include <QString>


// The node information report "по т/п": for one gas day, a line per pipe of the
// ident table in BotchSc with the day's volume, the day's mean pressure,
// temperature and differential pressure, whether each left the pipe's limits in
// Granic, and whether the pipe had alarms or interventions that day; the node total
// under the lines. A pipe without a daily row that day has its values blank (the
// form prints "-", not a volume of 0), and the total names the pipes it left out. Every pipe is read as the adapter stored it: its own daily table
// and unit, its own rows (by run for a computer that calls in) and its own
// contract hour. The selected pipe is neither used nor changed.
//
//   const NodeReport report = N46Click(services);
//   form.setTexts(report.title, report.total);   // then the preview over report.lines
namespace qm::viewer {

struct NodeReport {
    TableRef lines; // BotchSc, one row per ident row
    QString title;  // "ИНФОРМАЦИЯ ПО УЗЛУ за <day> <month> <year> года"
    QString total;  // the node total, "%8.3f"; "-" when no pipe had a row
    QDate day;      // the gas day reported: the day before the calendar date
    QString leftOut; // the pipes without a row that day, "30001 Нитка 1, 30002 Нитка 1"
};

// The title of the report on `day` in the language.
QString nodeReportTitle(QDate day, const LangTexts &texts, UiLanguage language);

// Fills BotchSc anew for the gas day before the calendar date. Granic is opened as
// the viewer always opens it (made when missing, a damaged one moved aside): a pipe
// without a Granic row, or every pipe when Granic cannot be opened, has no limits.
// Errors of the live tables reach the caller with the lines posted so far kept.
NodeReport N46Click(NodeReportServices &services);

} // namespace qm::viewer
