/*
 * Turns a table's layout and rows into those of a DBF copy and writes that copy. exportTwin takes
 * the layout through twinFields, then walks the rows and appends what twinValues makes of each.
 * Both work by field position, so neither may skip or reorder a field.
 */
#include "platform/dbf/twin.h"

#include "platform/paths/paths.h"

#include <QSet>

namespace qm::dbf {

namespace {

// The Numeric widths leave room for a sign: 11 holds -2147483648, 6 holds -32768 and 20 holds
// -9223372036854775808. Word gets 5, enough for 65535.
FieldDef twinField(const tables::FieldDef &field)
{
    using tables::FieldType;
    switch (field.type) {
    case FieldType::Long:
        return {field.name, dbf::FieldType::Numeric, 11};
    case FieldType::Short:
        return {field.name, dbf::FieldType::Numeric, 6};
    case FieldType::Word:
        return {field.name, dbf::FieldType::Numeric, 5};
    case FieldType::Int64:
        return {field.name, dbf::FieldType::Numeric, 20};
    case FieldType::Float:
        return {field.name, dbf::FieldType::Double};
    case FieldType::Logical:
        return {field.name, dbf::FieldType::Logical};
    case FieldType::Alpha:
        // A size of 300 is capped at 254; zero or less also becomes 254.
        return {field.name, dbf::FieldType::Character, field.size > 0 ? qMin(field.size, 254) : 254};
    case FieldType::Time:
        return {field.name, dbf::FieldType::Character, 8};
    case FieldType::Timestamp:
        return {field.name, dbf::FieldType::DateTime};
    }
    return {field.name, dbf::FieldType::Character, 254};
}

// Names compare without case, so `taken` must hold upper-case names. With DESCRIPTIO taken,
// "Description" is cut to "Descriptio", clashes and becomes "Descripti1"; the stem shrinks as the
// number gets longer, which keeps the result within ten characters.
QString uniqueName(const QString &name, const QSet<QString> &taken)
{
    constexpr int kMaxName = 10;
    QString candidate = name.left(kMaxName);
    for (int number = 1; taken.contains(candidate.toUpper()); ++number) {
        const QString suffix = QString::number(number);
        candidate = name.left(kMaxName - suffix.size()) + suffix;
    }
    return candidate;
}

} // namespace

QList<FieldDef> twinFields(const tables::FieldList &fields)
{
    QList<FieldDef> twin;
    QSet<QString> taken;
    for (const tables::FieldDef &field : fields) {
        FieldDef converted = twinField(field);
        converted.name = uniqueName(field.name, taken);
        taken.insert(converted.name.toUpper());
        twin.append(converted);
    }
    return twin;
}

QVariantList twinValues(const tables::Table &table)
{
    QVariantList values;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const tables::ConstField field = table.field(i);
        // A time of day goes as its text.
        values.append(field.type() == tables::FieldType::Time && !field.isNull() ? QVariant(field.asString())
                                                                                 : field.asVariant());
    }
    return values;
}

void exportTwin(tables::Table &table, const QString &path)
{
    TableWriter twin(path, twinFields(table.fields()));
    for (bool more = table.first(); more; more = table.next())
        twin.append(twinValues(table), Fit::SkipUnfit);
    // Reached for an empty table too: first() returns false, and the twin has its fields but no
    // rows.
    twin.commit();
}

QString twinPath(const QString &folder, const QString &name)
{
    return paths::fileInFolder(folder, name + QLatin1String(".DBF"));
}

} // namespace qm::dbf
