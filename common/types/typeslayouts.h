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
    // An Alpha key holds one of these texts; the source names it, "*" names all.
    QStringList texts = {};
    int size = 0; // of an Alpha key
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
    // Tables with a row per language: the key that takes the language (0, 1, ...
    // in the order of `languages`) and the key that numbers the table's rows. Their
    // source gives both languages side by side, as the other tables do, and each
    // source row becomes one row per language; neither key is in the source.
    QString languageKey = {};
    QString numberKey = {};

    bool rowPerLanguage() const { return !languageKey.isEmpty(); }
    // The keys a source row gives.
    QList<KeyField> sourceKeys() const;
    // The table's fields: the keys, then every text column in each language, or
    // once for a table with a row per language.
    tables::FieldList fields() const;
    // The fields of a source row: its keys, then every text column in each language.
    tables::FieldList sourceFields() const;
    // The header line of the table's source file: the source fields, then "Origin".
    QStringList sourceHeader() const;
};

// Every table of the database, in the order the generator writes them.
const QList<TypesLayout> &typesLayouts();

} // namespace qm::types
