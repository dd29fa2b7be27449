#pragma once

#include "platform/tables/database.h"
#include "platform/tables/field.h"
#include "viewer/core/tableref.h"

#include <QList>
#include <QStringList>

#include <optional>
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
    // Made only when missing; every other kind is emptied, or made anew when it
    // cannot be (see WorkTables::Creat).
    bool keptWhenPresent = false;
};

// Every kind, in the order of the table that declares them; nullptr for a letter
// that is none.
std::span<const WorkTableSchema> workTableSchemas();
const WorkTableSchema *workTableSchema(char kind);
// The work tables whose rows are written anew at every use, all but the operator's
// limits: what they held before is worth nothing, and their commits need not reach
// the disk at once.
QStringList scratchWorkTables();

class WorkTables {
  public:
    explicit WorkTables(tables::Database folder);

    // Makes the table (or tables) of the kind, empty, and returns them; nothing, and
    // no table made, for a letter that names no kind. A table of the kind's layout is
    // emptied in place (making a file anew costs far more); one that is missing, of
    // another layout or cannot be emptied (refusing to lose its rows) is made anew.
    // Errors of the table layer reach the caller (a table that another program
    // holds: Busy).
    QList<TableRef> Creat(char kind);

    const tables::Database &folder() const { return folder_; }

    // The twenty value columns of SravnT (P1 .. P20, in column order), read from the
    // table once kind 'n' has made it; empty before.
    const QStringList &ComparisonColumns() const { return comparisonColumns_; }

  private:
    // True when the table exists in this layout and has lost every row.
    bool emptied(const QString &name, const tables::FieldList &fields) const;

    tables::Database folder_;
    QStringList comparisonColumns_;
};

// The work table of a kind of one table (Sgraf) filled anew by one writer, opened
// once: its old rows are deleted in the transaction that writes the new ones, so a
// reader finds the old rows or the new, and the file is written once. It is made
// anew, as Creat makes it, when missing, of another layout or when it cannot be
// emptied; errors of the table layer reach the caller (Busy while another program
// writes it). Until commit() nothing changes; leaving without it keeps the old rows.
class FilledTable {
  public:
    FilledTable(const WorkTables &work, char kind);

    // The table in its transaction, emptied, to append rows to.
    tables::Table &rows();
    // Stores the rows appended, or the emptied table when there are none, and closes it.
    void commit();
    // Forgets the rows appended so far: rows() and commit() start from the emptied table.
    void dropRows();

  private:
    void open();
    void makeAnew();
    void begin();

    tables::Database folder_;
    const WorkTableSchema &schema_;
    QString name_;
    tables::FieldList fields_;
    std::optional<tables::Table> table_;
    std::optional<tables::Transaction> transaction_;
};

} // namespace qm::viewer
