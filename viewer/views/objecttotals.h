#pragma once

#include "platform/tables/query.h"
#include "viewer/core/noderec.h"
#include "viewer/core/tableref.h"
#include "viewer/core/viewerstate.h"
#include "viewer/views/storage.h"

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

// The members as the adapter stored their rows of kind `letter`: each member's
// storage identity read once per run, its rows found where it has them (a pipe of a
// computer that calls in only where the table has Nitka), each row's volume scaled
// by the unit its decoder stored it in at the row's date, into m3 with `inM3`, into
// thousands of m3 otherwise. A member without section or ident row owns no rows.
class StoredMembers : public MemberStorage {
  public:
    StoredMembers(PipeStorages &storages, char letter, bool inM3);

    bool owns(int memberKey, const QString &table, std::int32_t nQorNit, std::optional<int> nitka) const override;
    double scale(int memberKey, const QString &table, const QDateTime &rowDate) const override;

  private:
    PipeStorages &storages_;
    char letter_;
    double shownPerCubicMetre_;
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
