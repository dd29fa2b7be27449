#include "common/types/typeslayouts.h"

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
    };
    return layouts;
}

} // namespace

tables::FieldList TypesLayout::fields() const
{
    tables::FieldList list;
    for (const KeyField &key : keys)
        list.append({key.name, key.type, 0});
    for (const QString &column : textColumns) {
        for (const QString &suffix : languages)
            list.append({column + suffix, FieldType::Alpha, kTextWidth});
    }
    return list;
}

QStringList TypesLayout::sourceHeader() const
{
    QStringList header;
    for (const tables::FieldDef &field : fields())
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
