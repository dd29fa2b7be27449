/*
 * Lets a work table and a query be walked through the same RowSource calls, and looks up fields by
 * name in a row that was kept. Both adapters hold a reference only, so the table or query has to
 * outlive the source, and value() reads whichever row the last first() or next() made current.
 */
#include "platform/report/rows.h"

#include "platform/tables/query.h"
#include "platform/tables/table.h"

namespace qm::report {

namespace {

class TableRows : public RowSource {
  public:
    explicit TableRows(tables::Table &table) : table_(table) {}
    QStringList fieldNames() const override
    {
        QStringList names;
        for (const tables::FieldDef &field : table_.fields())
            names.append(field.name);
        return names;
    }
    bool first() override { return table_.first(); }
    bool next() override { return table_.next(); }
    QVariant value(int column) const override { return std::as_const(table_).field(column).asVariant(); }

  private:
    tables::Table &table_;
};

class QueryRows : public RowSource {
  public:
    explicit QueryRows(tables::Query &query) : query_(query) {}
    QStringList fieldNames() const override
    {
        QStringList names;
        for (const tables::FieldDef &field : query_.columns())
            names.append(field.name);
        return names;
    }
    bool first() override
    {
        // No columns is taken to mean not opened yet, so a query the caller has opened is not
        // opened again. Until then fieldNames() gives an empty list.
        if (query_.columns().isEmpty())
            query_.open();
        return query_.first();
    }
    bool next() override { return query_.next(); }
    QVariant value(int column) const override { return query_.field(column).asVariant(); }

  private:
    tables::Query &query_;
};

} // namespace

std::shared_ptr<RowSource> tableRows(tables::Table &table)
{
    return std::make_shared<TableRows>(table);
}
std::shared_ptr<RowSource> queryRows(tables::Query &query)
{
    return std::make_shared<QueryRows>(query);
}

int Row::column(const QString &field) const
{
    // The first match wins: with the names N and Value, "VALUE" gives 1.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Row::value(const QString &field) const
{
    const int index = column(field);
    return index < 0 ? QVariant() : values.value(index);
}

} // namespace qm::report
