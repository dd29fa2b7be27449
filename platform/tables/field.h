#pragma once

#include <QList>
#include <QString>

#include <span>

namespace qm::tables {

// Logical field types of the archive tables and how each is stored:
// the integer types and Logical (0/1) as INTEGER, Float as REAL, Alpha n as TEXT of
// at most n characters, Time as TEXT "HH:MM:SS", Timestamp as TEXT
// "YYYY-MM-DD HH:MM:SS.zzz" (so that text order is time order). NULL is a blank field.
enum class FieldType {
    Long,    // signed 32-bit
    Short,   // signed 16-bit
    Word,    // unsigned 16-bit
    Int64,   // signed 64-bit
    Float,   // 64-bit floating point
    Logical, // true / false
    Alpha,   // text of `size` characters
    Time,    // time of day
    Timestamp,
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Long;
    int size = 0; // characters of an Alpha field; 0 = unbounded (only in tables not made here)

    bool operator==(const FieldDef &) const = default;
};

using FieldList = QList<FieldDef>;

// A field of a layout declared once, as constant data.
struct FieldSpec {
    const char *name;
    FieldType type;
    int size = 0; // characters of an Alpha field
};

FieldList fieldListOf(std::span<const FieldSpec> fields);

// An index on one field of a table that the layer makes: a row whose key another
// row already holds is refused (Invalid). No index is the default, as in every live
// table.
struct Index {
    enum class Kind { None, Primary, Unique };
    Kind kind = Kind::None;
    const char *field = nullptr;
};

constexpr int kMaxAlphaSize = 255;

// Table and field names go into SQL text (quoted), so they are checked first:
// a letter, then letters, digits or underscores.
bool isValidTableName(const QString &name);
bool isValidFieldName(const QString &name);

// Throws Error(Invalid) unless the list can make a table: valid, distinct names
// (without case), Alpha sizes 1..255.
void checkFieldList(const FieldList &fields);

// The column declaration that records the logical type in the file ("SHORT INTEGER",
// "ALPHA TEXT(16)", ...), and back. A declaration made elsewhere maps by SQLite's
// affinity rules.
QString declaration(const FieldDef &field);
FieldDef fieldFromDeclaration(const QString &name, const QString &declaration);

// "name" quoted for SQL; the name must be valid.
QString quoted(const QString &name);

// The column list of CREATE TABLE: "N_QorNit" LONG INTEGER, "Dat" TIMESTAMP TEXT, ...
QString columnsSql(const FieldList &fields);
// The names alone, as a select or an insert lists them: "N_QorNit", "Dat", ...
QString columnNamesSql(const FieldList &fields);

// The name of the lookup index of `table` over `fields` (names as the table spells them).
QString indexName(const QString &table, const QStringList &fields);

// The index clause that follows the columns of CREATE TABLE (", UNIQUE ("Dat")"),
// empty for none; Invalid when the fields lack the index's field.
QString indexSql(const FieldList &fields, const Index &index);

} // namespace qm::tables
