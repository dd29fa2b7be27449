/*
 * Opens the table once if it exists, turns the wanted columns into field indexes, and then serves
 * each lookup by moving the table's single cursor and reading the row it stops on. A missing table
 * or column is carried as an empty optional or a -1 index, so lookups give empty texts where they
 * would otherwise fail.
 */
#include "common/types/typeslookup.h"

#include "platform/tables/error.h"

namespace qm::types {

TypesLookup::TypesLookup(const tables::Database &types, const QString &table, QStringList columns, UiLanguage language)
{
    if (types.exists(table))
        table_.emplace(types.open(table));
    for (const QString &column : columns)
        columns_.append(table_ ? table_->fieldIndex(columnIn(column, language)) : -1);
}

QString TypesLookup::columnIn(const QString &column, UiLanguage language)
{
    return language == UiLanguage::Ukrainian ? column + QStringLiteral("_U") : column;
}

namespace {

// A key value that its field cannot hold (a code beyond a Short) is in no row.
template <typename Locate> bool locateOrNone(Locate &&locate)
{
    try {
        return locate();
    } catch (const tables::Error &error) {
        // Only Invalid counts as "no such row"; another kind of error says nothing about the key
        // and must reach the caller.
        if (error.kind() != tables::ErrorKind::Invalid)
            throw;
        return false;
    }
}

} // namespace

bool TypesLookup::locate(QAnyStringView field, const QVariant &value)
{
    return table_ && table_->hasField(field) && locateOrNone([&] { return table_->locate(field, value); });
}

QStringList TypesLookup::find(QAnyStringView field, const QVariant &value)
{
    return textsOfRow(locate(field, value));
}

std::optional<QStringList> TypesLookup::row(QAnyStringView field, const QVariant &value)
{
    if (!locate(field, value))
        return std::nullopt;
    // The cursor already stands on the matching row, so no second search is needed.
    return textsOfRow(true);
}

QStringList TypesLookup::find(QAnyStringView field1, const QVariant &value1, QAnyStringView field2,
                              const QVariant &value2)
{
    return textsOfRow(table_ && table_->hasField(field1) && table_->hasField(field2) &&
                      locateOrNone([&] { return table_->locate(field1, value1, field2, value2); }));
}

QStringList TypesLookup::textsOfRow(bool found) const
{
    QStringList texts;
    // When nothing was found the cursor is not read, yet the list keeps one entry per column, so
    // callers can index it by column position.
    for (int column : columns_)
        texts.append(found && column >= 0 ? table_->field(column).asString() : QString());
    return texts;
}

} // namespace qm::types
