#pragma once

#include "platform/dbf/dbf.h"
#include "platform/tables/table.h"

// FoxPro twins of archive tables, for other software that reads that format: the
// same fields in the same order, written a second time.
namespace qm::dbf {

// The twin layout of a table's fields. Names are cut to ten characters (a cut name
// that another field already has ends in a number instead). Types: Long N(11),
// Short N(6), Word N(5), Int64 N(20) (so that a blank stays blank), Float B (the
// exact double), Logical L, Alpha n C(n), Time C(8) "HH:MM:SS", Timestamp T.
QList<FieldDef> twinFields(const tables::FieldList &fields);

// The current row of the table, by field position, as the twin's values.
QVariantList twinValues(const tables::Table &table);

// Writes the twin anew with the table's layout and all its rows (a value the twin
// cannot hold is left blank); readers of an older twin see it whole until the new one
// replaces it. The table is left at its end.
void exportTwin(tables::Table &table, const QString &path);

// The twin file "<name>.DBF" in the folder, found without case.
QString twinPath(const QString &folder, const QString &name);

} // namespace qm::dbf
