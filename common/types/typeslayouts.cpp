#include "common/types/typeslayouts.h"

#include "adapter/declarations/schemas.h"

namespace qm::types {

namespace {

using tables::FieldType;

KeyField shortKey(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Short, std::nullopt};
}

TypesLayout keyed(const char *table, const char *key, QStringList texts)
{
    return {QString::fromLatin1(table), {shortKey(key)}, std::move(texts), 0};
}

const QStringList kCases{QStringLiteral("Case1"), QStringLiteral("Case2")};
const QStringList kParam{QStringLiteral("Param")};

// One name column per field of a live table after its key N_QorNit, named after it,
// so that row i of a parameter view finds its name in field i + 7.
QStringList namesOf(const adapter::Schema &schema)
{
    QStringList names;
    for (const tables::FieldSpec &field : schema.fields.subspan(1))
        names.append(QString::fromLatin1(field.name));
    return names;
}

KeyField rangeKey(const char *name, qint64 first, qint64 last, FieldType type = FieldType::Short)
{
    return {QString::fromLatin1(name), type, KeyDomain{first, last}};
}

// The parameter names of the static and instantaneous views, one row per case their
// filter can ask for and per language; the eighth key numbers the rows. The viewer's
// algorithm codes reach 13: on a board older than 10 it reads the device's codes 2
// to 5 as 8, 9, 12 and 13.
TypesLayout parameterNames(const char *table, KeyField family, KeyField second, const adapter::Schema &schema)
{
    return {QString::fromLatin1(table),
            {std::move(family),
             std::move(second),
             rangeKey("Algoritm", 0, 13),
             rangeKey("SCH", 0, 2),
             rangeKey("Kondens", 0, 1, FieldType::Logical),
             rangeKey("Lang", 0, 2),
             {QStringLiteral("Identity"), FieldType::Alpha, std::nullopt, {QString(), QStringLiteral("TV_G8563")}, 20},
             shortKey("Nom")},
            namesOf(schema),
            0,
            {QString(), QStringLiteral("_U"), QStringLiteral("_E")},
            QStringLiteral("Lang"),
            QStringLiteral("Nom")};
}

QList<TypesLayout> makeLayouts()
{
    QList<TypesLayout> layouts{
        // Alarm texts by alarm code: the part before the parameter and the part after it.
        keyed("TypeAv", "TYPE", kCases),
        keyed("TypeAvk", "TYPE", kCases),
        keyed("TypeAvk45", "TYPE", kCases),
        // Code + 256 × parameter type: past the Short range once the type reaches 128.
        {QStringLiteral("TypeAvCv"), {{QStringLiteral("Type"), FieldType::Long, std::nullopt}}, kCases, 0},
        keyed("TYPEPAR", "TYPE", kParam),
        keyed("TYPESYS", "BVAL", {QStringLiteral("Syst")}),
        // Intervention parameter names by parameter code.
        keyed("TypeVm", "CH_PAR", kParam),
        keyed("TypeVmR", "CH_PAR", kParam),
        keyed("TypeVmU", "CH_PAR", kParam),
        keyed("TypeVmk", "CH_PAR", kParam),
        keyed("TypeVmk45", "CH_PAR", kParam),
        keyed("TypeVmCv", "CH_PAR", kParam),
        // Security events by event code.
        keyed("TypeBezopMR", "Type", {QStringLiteral("CASE1")}),
        keyed("TypeBezopCv", "Type", {QStringLiteral("CASE1")}),
        keyed("TypeBezMR", "Type", {QStringLiteral("CASE1")}),
        // The chromatograph controller's diagnostic codes: only codes below 50 have a text.
        {QStringLiteral("TypeAvk23"),
         {{QStringLiteral("TYPE"), FieldType::Short, KeyDomain{0, 49}}},
         {QStringLiteral("Case1")},
         50},
        // Its setting names by table and field; read in stored order, so no Dat field.
        {QStringLiteral("Typevm23"), {shortKey("Ind_Tabl"), shortKey("Ind_Pole")}, kParam, 0},
        // The menu captions, one row each in the viewer's order; read by position, the
        // field's number the interface language (1 Russian, 2 Ukrainian, 3 English).
        {QStringLiteral("Languag"),
         {{QStringLiteral("Nom"), FieldType::Short, KeyDomain{1, 66}}},
         {QStringLiteral("Caption")},
         66,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        parameterNames("statList", rangeKey("TypeTV", 0, 3), rangeKey("Rasch", 0, 1), adapter::schemas::stat),
        // TypeTV -1: a Brastow computer. VvPlotn: the density input, 10 more when the
        // run measures by its isQ flag.
        parameterNames("mgnList", rangeKey("TypeTV", -1, 3), rangeKey("VvPlotn", 0, 14), adapter::schemas::mgnov),
    };
    return layouts;
}

} // namespace

QList<KeyField> TypesLayout::sourceKeys() const
{
    QList<KeyField> given;
    for (const KeyField &key : keys) {
        if (key.name != languageKey && key.name != numberKey)
            given.append(key);
    }
    return given;
}

namespace {

tables::FieldList fieldsOf(const QList<KeyField> &keys, const QStringList &textColumns, const QStringList &suffixes)
{
    tables::FieldList list;
    for (const KeyField &key : keys)
        list.append({key.name, key.type, key.size});
    for (const QString &column : textColumns) {
        for (const QString &suffix : suffixes)
            list.append({column + suffix, FieldType::Alpha, kTextWidth});
    }
    return list;
}

} // namespace

tables::FieldList TypesLayout::fields() const
{
    return fieldsOf(keys, textColumns, rowPerLanguage() ? QStringList{QString()} : languages);
}

tables::FieldList TypesLayout::sourceFields() const
{
    return fieldsOf(sourceKeys(), textColumns, languages);
}

QStringList TypesLayout::sourceHeader() const
{
    QStringList header;
    for (const tables::FieldDef &field : sourceFields())
        header.append(field.name);
    header.append(QStringLiteral("Origin"));
    return header;
}

const QList<TypesLayout> &typesLayouts()
{
    static const QList<TypesLayout> layouts = makeLayouts();
    return layouts;
}

} // namespace qm::types
