#pragma once

#include "platform/tables/field.h"
#include "viewer/core/tableref.h"

#include <QList>
#include <QStringList>

#include <span>

// The work tables: the tables that the views, graphs, comparisons and reports fill
// and that the report forms and grids print, each chosen by its kind letter
// (WorkTableKind). Every one lives in the viewer's working folder, private to the
// workstation, and none has a password.
//
//   WorkTables work(databases.work);
//   const QList<TableRef> sgraf = work.Creat('g'); // Sgraf, empty
namespace qm::viewer {

struct WorkTableSchema {
    char kind;
    // One table, or RepHead and RepHead2 for 'f'.
    std::span<const char *const> names;
    std::span<const tables::FieldSpec> fields;
    tables::Index index = {};
    // Made only when missing; every other kind is made anew, empty.
    bool keptWhenPresent = false;
};

// Every kind, in the order of the table that declares them; nullptr for a letter
// that is none.
std::span<const WorkTableSchema> workTableSchemas();
const WorkTableSchema *workTableSchema(char kind);

class WorkTables {
  public:
    explicit WorkTables(tables::Database folder);

    // Makes the table (or tables) of the kind and returns them; nothing, and no table
    // made, for a letter that names no kind. Errors of the table layer reach the
    // caller (a table that another program holds: Busy).
    QList<TableRef> Creat(char kind);

    const tables::Database &folder() const { return folder_; }

    // The twenty value columns of SravnT (P1 .. P20, in column order), read from the
    // table once kind 'n' has made it; empty before.
    const QStringList &ComparisonColumns() const { return comparisonColumns_; }

  private:
    tables::Database folder_;
    QStringList comparisonColumns_;
};

} // namespace qm::viewer
