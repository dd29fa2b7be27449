#include "viewer/views/archivefallback.h"

namespace qm::viewer {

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
    if (mode == Fallback::Remembered && remembered_.contains(key))
        return search_.SQLSearch(search_.monthCopy(table), filter, order);
    tables::Query rows = search_.SQLSearch(search_.live(table), filter, order);
    if (rows.rowCount() > 0 || !copyAvailable(key, table))
        return rows;
    if (mode == Fallback::Remembered)
        remembered_.insert(key);
    return search_.SQLSearch(search_.monthCopy(table), filter, order);
}

} // namespace qm::viewer
