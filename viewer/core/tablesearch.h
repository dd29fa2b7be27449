#pragma once

#include "platform/tables/query.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/sqlfilter.h"
#include "viewer/core/tableref.h"

#include <QDate>
#include <QString>

#include <optional>

// The views' searches over the live tables and the month copies extracted from
// their archives: all fields of the rows that a filter selects, in the order of the
// table's kind.
//
//   TableSearch search(databases.varpel, monthArchives);
//   tables::Query rows = search.liveOrMonth(QStringLiteral("sutki"), filter, periodStart.date());
namespace qm::viewer {

enum class SearchOrder {
    // By Dat, except for the live tables named exactly "Avar" and "Vmesh", read in
    // table order; a month copy always by Dat, a table without Dat in table order.
    ByName,
    // By Dat, rows of the same time in table order.
    ByDat,
    TableOrder,
};

class TableSearch {
  public:
    TableSearch(tables::Database varpel, MonthArchiveSearch &archives);

    // A live table of the archive database (Varpel), by name.
    TableRef live(const QString &name) const;
    // The month copy of a live table in ArcTempPath.
    TableRef monthCopy(const QString &name) const;
    // Extracts the month copy of a live table for the month of `date`; true when it
    // is in ArcTempPath (MonthArchiveSearch::ArcSearch).
    bool ArcSearch(const QString &name, QDate date) { return archives_.ArcSearch(name, date); }

    // Runs the search and returns its rows, the cursor on the first. Failures are
    // the table layer's errors (tables::Error: Missing, Busy, Damaged,
    // PasswordRefused, Invalid, Failed).
    tables::Query SQLSearch(const TableRef &table, const SqlFilter &filter, SearchOrder order = SearchOrder::ByName);

    // What every view does: the live table, and when it has no row for the filter,
    // the month copy of the month of `firstDay` when its archive can be extracted.
    tables::Query liveOrMonth(const QString &name, const SqlFilter &filter, QDate firstDay,
                              SearchOrder order = SearchOrder::ByName);

    // The text of the last search as the views show it: "SELECT * FROM '<table>'",
    // "WHERE <filter>" and "ORDER BY DAT". Written when asked for: a view searches
    // far more often than its text is shown.
    const QString &ScratchText() const;

  private:
    // What the last search's text tells.
    struct Shown {
        QString table;
        SqlFilter filter;
        bool byDat = false;
    };

    tables::Database varpel_;
    MonthArchiveSearch &archives_;
    Shown last_;
    mutable std::optional<QString> scratchText_;
};

} // namespace qm::viewer
