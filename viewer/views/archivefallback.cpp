#include "viewer/views/archivefallback.h"

#include "viewer/views/storage.h"

namespace qm::viewer {

namespace {

// A copy from an archive made before the calling-in layout has no Nitka: it holds
// none of a calling-in pipe's rows, and a query naming Nitka would fail on it.
bool holdsRowsOf(const TableRef &copy, const SqlFilter &filter)
{
    return !filter.line() || pipeRowsIn(0, true, copy.database.fields(copy.name)).has_value();
}

} // namespace

ArchiveFallback::ArchiveFallback(TableSearch &search, QDate month) : search_(search), month_(month) {}

bool ArchiveFallback::copyAvailable(const QString &key, const QString &table)
{
    if (!tried_.contains(key)) {
        tried_.insert(key);
        if (search_.ArcSearch(table, month_))
            extracted_.insert(key);
    }
    return extracted_.contains(key);
}

tables::Query ArchiveFallback::find(const QString &table, const SqlFilter &filter, Fallback mode, SearchOrder order)
{
    const QString key = table.toLower();
    const TableRef copy = search_.monthCopy(table);
    const bool readsCopy = mode == Fallback::Remembered || mode == Fallback::CopyIfRemembered;
    if (readsCopy && remembered_.contains(key) && holdsRowsOf(copy, filter))
        return search_.SQLSearch(copy, filter, order);
    tables::Query rows = search_.SQLSearch(search_.live(table), filter, order);
    if (mode == Fallback::CopyIfRemembered || !rows.eof() || !copyAvailable(key, table) ||
        !holdsRowsOf(copy, filter))
        return rows;
    if (mode == Fallback::Remembered)
        remembered_.insert(key);
    return search_.SQLSearch(copy, filter, order);
}

} // namespace qm::viewer
