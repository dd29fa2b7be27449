#pragma once

#include "platform/tables/query.h"
#include "viewer/core/sqlfilter.h"
#include "viewer/core/tablesearch.h"

#include <QDate>
#include <QSet>
#include <QString>

// The searches of one view run over a live table with its month archive as
// fall-back. Only the month given at the start of the run is ever extracted, at
// most once per table.
//
//   ArchiveFallback fallback(search, state.view.PeriodStart.date());
//   tables::Query rows = fallback.find(QStringLiteral("month"), filter, Fallback::Remembered);
namespace qm::viewer {

enum class Fallback {
    // The first empty live result of a table switches the run to the month copy of
    // that table: every later search of the table in the run reads the copy.
    Remembered,
    // Each search reads the live table first and the copy only when the live result
    // is empty (the loops over members, nodes and days, whose members may be partly
    // archived).
    PerQuery,
    // The month copy when an earlier Remembered search switched the run to it, else
    // the live table alone: nothing is extracted.
    CopyIfRemembered,
};

class ArchiveFallback {
  public:
    ArchiveFallback(TableSearch &search, QDate month);

    tables::Query find(const QString &table, const SqlFilter &filter, Fallback mode,
                       SearchOrder order = SearchOrder::ByName);

    // The table's month copy is read instead of the live table for the rest of the run.
    bool readsCopy(const QString &table) const { return remembered_.contains(table.toLower()); }

  private:
    bool copyAvailable(const QString &key, const QString &table);

    TableSearch &search_;
    QDate month_;
    // By lower-case table name: the extraction was tried, it succeeded, the copy is
    // remembered for Remembered searches.
    QSet<QString> tried_;
    QSet<QString> extracted_;
    QSet<QString> remembered_;
};

} // namespace qm::viewer
