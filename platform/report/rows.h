#pragma once

#include <QStringList>
#include <QVariant>

#include <memory>

namespace qm::tables {
class Query;
class Table;
} // namespace qm::tables

// The rows a form prints its detail band for.
namespace qm::report {

class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual QStringList fieldNames() const = 0;
    // Moves to the first row, or to the next; false when there is none.
    virtual bool first() = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0; // of the current row
};

// A work table in table order. The table stays the caller's.
std::shared_ptr<RowSource> tableRows(tables::Table &table);
// The rows of a query; it is opened at the first row unless it is open already.
std::shared_ptr<RowSource> queryRows(tables::Query &query);

// One row as the engine keeps it: the values and their field names, looked up
// without case as the table layer does.
struct Row {
    QStringList names;
    QVariantList values;

    int column(const QString &field) const;     // -1 when absent
    QVariant value(const QString &field) const; // null when absent
    QVariant value(int column) const { return values.value(column); }
};

} // namespace qm::report
