#pragma once

#include "platform/tables/field.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The layouts of the shipped text tables of the "Types" database: their keys and
// text columns, as the viewer and the adapter read them. Every text column is
// Alpha 80, the width of the work-table lines that receive its texts, and is stored
// once per language of its table, its name followed by the language's suffix.
namespace qm::types {

inline constexpr int kTextWidth = 80;

// A closed range of key values.
struct KeyDomain {
    qint64 first = 0;
    qint64 last = 0;
};

struct KeyField {
    QString name;
    tables::FieldType type = tables::FieldType::Short;
    // The values the readers look the key up by, where the layout fixes them; a
    // source row may name them all with "*".
    std::optional<KeyDomain> domain;
};

struct TypesLayout {
    QString table;
    QList<KeyField> keys;
    QStringList textColumns;
    // The rows the table must have; 0 where its layout fixes no number.
    int rowCount = 0;
    // The languages a text column is stored in, by the suffix of its field name, in
    // field order. Most tables: Russian under the column's own name (read for the
    // Russian and the English interface) and Ukrainian with "_U".
    QStringList languages = {QString(), QStringLiteral("_U")};

    // The keys, then every text column in each language.
    tables::FieldList fields() const;
    // The header line of the table's source file: the fields, then "Origin".
    QStringList sourceHeader() const;
};

// Every table of the database, in the order the generator writes them.
const QList<TypesLayout> &typesLayouts();

} // namespace qm::types
