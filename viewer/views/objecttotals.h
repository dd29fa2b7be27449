#pragma once

#include "platform/tables/query.h"
#include "viewer/core/noderec.h"
#include "viewer/core/tableref.h"
#include "viewer/core/viewerstate.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// The totals of an object (a node grouping several pipes) and the closing of a
// group of list rows.
namespace qm::viewer {

// Where an object member's rows are and in which unit they are stored.
class MemberStorage {
  public:
    virtual ~MemberStorage() = default;
    // Whether a row of `table` with these keys is one of the member's; `nitka` is none
    // when the table has no Nitka column.
    virtual bool owns(int memberKey, const QString &table, std::int32_t nQorNit, std::optional<int> nitka) const = 0;
    // The factor that brings the member's Rasx of `table` stored at `rowDate` into
    // the unit the view shows.
    virtual double scale(int memberKey, const QString &table, const QDateTime &rowDate) const = 0;
};

// Adds scale × Rasx × member coefficient × node coefficient of every row of `rows`
// (a search of `table`) to `rowVolume`, for every member the row belongs to: a pipe
// listed twice counts twice. The query is left at its end.
void PoPzg(tables::Query &rows, const QString &table, const TNodeRec &node, const MemberStorage &members,
           double &rowVolume);

// A separator line of 100 "-", `line` and another separator into the object
// report's line table (the field Stroka) when `lines` names it; then the group
// totals (ObjVolTotal, ObjVolWorkTotal, ObjEnergyTotal) are reset in any case.
void Summa(ReportWorkState &reports, const std::optional<TableRef> &lines, const QString &line);

} // namespace qm::viewer
