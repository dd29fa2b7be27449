/*
 * Builds and runs the SELECT for a live table or month copy and remembers what it searched for.
 * SQLSearch() settles the order, binds the filter's values and opens the query; liveOrMonth() runs
 * it a second time on the month copy when the live table gave no row. ScratchText() is composed
 * from last_ on demand and kept until the next search clears it.
 */
#include "viewer/core/tablesearch.h"

#include <QStringList>

#include <algorithm>

namespace qm::viewer {

namespace {

// The same alias must stand in the braces of the SQL and in setTable(), which ties it to the real
// table.
const QString kAlias = QStringLiteral("t");

bool isDat(const QString &field)
{
    // Case is ignored because the filters write DAT and the ORDER BY writes Dat.
    return field.compare(QLatin1String("Dat"), Qt::CaseInsensitive) == 0;
}

// A filter that names Dat (every filter by period does) reads a table that has it:
// the table's layout is read only for the others.
bool hasDat(const TableRef &table, const SqlFilter &filter)
{
    const QList<FilterCondition> &conditions = filter.conditions();
    if (filter.bounds() ||
        std::any_of(conditions.begin(), conditions.end(), [](const FilterCondition &c) { return isDat(c.field); }))
        return true;
    const tables::FieldList fields = table.database.fields(table.name);
    return std::any_of(fields.begin(), fields.end(), [](const tables::FieldDef &field) { return isDat(field.name); });
}

bool byDat(const TableRef &table, const SqlFilter &filter, SearchOrder order)
{
    switch (order) {
    case SearchOrder::ByDat:
        return true;
    case SearchOrder::TableOrder:
        return false;
    case SearchOrder::ByName:
        break;
    }
    // The event tables' own rule names the live tables exactly so.
    const bool eventTable = table.name == QLatin1String("Avar") || table.name == QLatin1String("Vmesh");
    // hasDat() comes last, so a live event table is settled without reading its layout. A month
    // copy named "Avar" does go by Dat if it has that field.
    return (table.monthCopy || !eventTable) && hasDat(table, filter);
}

QString shownName(const TableRef &table)
{
    return table.monthCopy ? table.database.folder() + QLatin1Char('/') + table.name : table.name;
}

} // namespace

TableSearch::TableSearch(tables::Database varpel, MonthArchiveSearch &archives)
    : varpel_(std::move(varpel)), archives_(archives)
{
}

TableRef TableSearch::live(const QString &name) const
{
    return {varpel_, name};
}

TableRef TableSearch::monthCopy(const QString &name) const
{
    return archives_.monthCopy(name);
}

tables::Query TableSearch::SQLSearch(const TableRef &table, const SqlFilter &filter, SearchOrder order)
{
    // May read the table's layout; if that throws, last_ still describes the previous search.
    const bool ordered = byDat(table, filter, order);
    QString sql = QStringLiteral("SELECT * FROM {%1}").arg(kAlias);
    const QString where = filter.whereSql();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // rowid settles the order of rows with equal Dat.
    sql += ordered ? QStringLiteral(" ORDER BY \"Dat\", rowid") : QStringLiteral(" ORDER BY rowid");
    // Stored before the query opens, so after a failed open ScratchText() shows the search that
    // failed.
    last_ = {shownName(table), filter, ordered};
    scratchText_.reset();

    // On the table's own database: a month copy is a file also beside a table server.
    tables::Query query(table.database, sql, filter.parameters());
    query.setTable(kAlias, table.database, table.name);
    query.open();
    return query;
}

const QString &TableSearch::ScratchText() const
{
    if (!scratchText_ && last_.table.isEmpty())
        scratchText_.emplace(); // no search yet
    if (!scratchText_) {
        QStringList shown = {QStringLiteral("SELECT * FROM '%1'").arg(last_.table)};
        if (!last_.filter.whereSql().isEmpty())
            shown.append(QStringLiteral("WHERE ") + last_.filter.text());
        if (last_.byDat)
            shown.append(QStringLiteral("ORDER BY DAT"));
        scratchText_ = shown.join(QLatin1Char('\n'));
    }
    // The reference points into the cached text, so it holds only until the next SQLSearch().
    return *scratchText_;
}

tables::Query TableSearch::liveOrMonth(const QString &name, const SqlFilter &filter, QDate firstDay, SearchOrder order)
{
    tables::Query rows = SQLSearch(live(name), filter, order);
    // Only an empty result leads to the archive: an error of the live search goes straight to the
    // caller. After the second search ScratchText() names the month copy.
    if (rows.eof() && archives_.ArcSearch(name, firstDay))
        return SQLSearch(monthCopy(name), filter, order);
    return rows;
}

} // namespace qm::viewer
