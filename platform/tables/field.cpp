/*
 * Turns field lists into the column, index and name lists of SQL text, and reads declared column
 * types back into fields. Writing and reading share one table of type words, so a layout stored in
 * a table file comes back with its logical types; a declaration that does not fit the pattern is
 * mapped by affinity instead. Quoting escapes nothing, so names have to pass the name checks
 * before they reach the functions that build SQL.
 */
#include "platform/tables/field.h"

#include "platform/tables/error.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace qm::tables {

namespace {

struct TypeWord {
    FieldType type;
    const char *word;
};

// The first word of a declaration names the logical type; the second gives the
// column its SQLite affinity.
constexpr TypeWord kTypeWords[] = {
    {FieldType::Long, "LONG"},   {FieldType::Short, "SHORT"}, {FieldType::Word, "WORD"},
    {FieldType::Int64, "INT64"}, {FieldType::Float, "FLOAT"}, {FieldType::Logical, "LOGICAL"},
    {FieldType::Alpha, "ALPHA"}, {FieldType::Time, "TIME"},   {FieldType::Timestamp, "TIMESTAMP"},
};

const char *typeWord(FieldType type)
{
    for (const TypeWord &entry : kTypeWords) {
        if (entry.type == type)
            return entry.word;
    }
    // A type without a row in the table is declared without its word, and so reads back by
    // affinity as another type.
    return "";
}

// Declared elsewhere (a table not made by this layer): SQLite's own affinity rules.
FieldDef byAffinity(const QString &name, const QString &upper)
{
    // INT is looked for first, as in SQLite, so "FLOATING POINT" becomes Int64 because of the end
    // of its second word.
    if (upper.contains(QLatin1String("INT")))
        return {name, FieldType::Int64};
    if (upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("CLOB")) ||
        upper.contains(QLatin1String("TEXT")))
        return {name, FieldType::Alpha, 0};
    // Whatever matched nothing above, an absent declaration included, is read as Float.
    return {name, FieldType::Float};
}

// These tests compare ASCII ranges, while QChar's own accept letters and digits of other scripts;
// a name with an accented letter is therefore refused.
bool isBlank(QChar ch) { return ch == QLatin1Char(' ') || (ch >= QLatin1Char('\t') && ch <= QLatin1Char('\r')); }
bool isCapital(QChar ch) { return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'); }
bool isDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }
bool isLetter(QChar ch) { return isCapital(ch) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')); }

// A letter, then up to 63 letters, digits and underscores. Checked by hand, not by
// a regular expression: every open checks its table's name.
bool matchesName(const QString &name)
{
    constexpr qsizetype kMaxName = 64;
    // The emptiness test comes before front(), which needs at least one character.
    if (name.isEmpty() || name.size() > kMaxName || !isLetter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](QChar ch) { return isLetter(ch) || isDigit(ch) || ch == QLatin1Char('_'); });
}

// A declaration as this layer writes it, in capitals: "WORD [AFFINITY] [(SIZE)]".
struct Declared {
    // A view into the text that was parsed, which must outlive this struct.
    QStringView word;
    int size = 0;
};

// Read by hand, not by a regular expression: every query reads its columns' types.
std::optional<Declared> parseDeclaration(QStringView text)
{
    qsizetype at = 0;
    // Moves `at` past the accepted characters and returns how many there were; 0 means that the
    // part is absent.
    const auto skip = [&](auto accepted) {
        const qsizetype from = at;
        while (at < text.size() && accepted(text[at]))
            ++at;
        return at - from;
    };
    // "ALPHA TEXT(16)" gives the word ALPHA, passes over TEXT without storing it, and takes 16 as
    // the size. A text without parentheses keeps size 0.
    Declared declared;
    // Digits count as part of the word because of INT64.
    if (skip([](QChar ch) { return isCapital(ch) || isDigit(ch); }) == 0)
        return std::nullopt;
    declared.word = text.first(at);
    const qsizetype afterWord = at;
    if (skip(isBlank) > 0 && skip(isCapital) == 0)
        at = afterWord; // blanks without an affinity word: only a size may follow
    skip(isBlank);
    if (at < text.size() && text[at] == QLatin1Char('(')) {
        ++at;
        skip(isBlank);
        const qsizetype digitsFrom = at;
        if (skip(isDigit) == 0)
            return std::nullopt;
        // A number too large for an int makes toInt() return 0, which reads as no size.
        declared.size = text.sliced(digitsFrom, at - digitsFrom).toInt();
        skip(isBlank);
        if (at == text.size() || text[at] != QLatin1Char(')'))
            return std::nullopt;
        ++at;
    }
    // Text left over refuses the whole declaration: "SHORT INTEGER UNSIGNED" is not a Short but
    // goes to the affinity rules, which make it Int64.
    if (at != text.size())
        return std::nullopt;
    return declared;
}

void appendQuoted(QString &text, const QString &name)
{
    text.append(QLatin1Char('"')).append(name).append(QLatin1Char('"'));
}

} // namespace

bool isValidTableName(const QString &name)
{
    return matchesName(name);
}

bool isValidFieldName(const QString &name)
{
    // A column called rowid would hide the row order.
    static const QStringList rowidNames = {QStringLiteral("rowid"), QStringLiteral("oid"), QStringLiteral("_rowid_")};
    return matchesName(name) && !rowidNames.contains(name, Qt::CaseInsensitive);
}

void checkFieldList(const FieldList &fields)
{
    if (fields.isEmpty())
        throw Error(ErrorKind::Invalid, QStringLiteral("a table needs at least one field"));
    QSet<QString> seen;
    for (const FieldDef &field : fields) {
        if (!isValidFieldName(field.name))
            throw Error(ErrorKind::Invalid, QStringLiteral("invalid field name \"%1\"").arg(field.name));
        // Size 0, which a text column declared elsewhere reads back with, is refused here: such a
        // layout cannot make a table unchanged.
        if (field.type == FieldType::Alpha && (field.size < 1 || field.size > kMaxAlphaSize))
            throw Error(ErrorKind::Invalid, QStringLiteral("field %1: Alpha size %2 is not 1..%3")
                                                .arg(field.name)
                                                .arg(field.size)
                                                .arg(kMaxAlphaSize));
        // SQLite compares column names without case, so "Dat" and "DAT" would clash in one table.
        const QString folded = field.name.toLower();
        if (seen.contains(folded))
            throw Error(ErrorKind::Invalid, QStringLiteral("field %1 is listed twice").arg(field.name));
        seen.insert(folded);
    }
}

FieldList fieldListOf(std::span<const FieldSpec> fields)
{
    FieldList list;
    list.reserve(qsizetype(fields.size()));
    for (const FieldSpec &field : fields)
        list.append({QString::fromLatin1(field.name), field.type, field.size});
    return list;
}

QString declaration(const FieldDef &field)
{
    const QString word = QLatin1String(typeWord(field.type));
    switch (field.type) {
    // FLOAT by itself gives the column REAL affinity, so it needs no second word.
    case FieldType::Float:
        return word;
    case FieldType::Alpha:
        return QStringLiteral("%1 TEXT(%2)").arg(word).arg(field.size);
    // Without TEXT these columns would get NUMERIC affinity.
    case FieldType::Time:
    case FieldType::Timestamp:
        return word + QLatin1String(" TEXT");
    default:
        return word + QLatin1String(" INTEGER");
    }
}

FieldDef fieldFromDeclaration(const QString &name, const QString &declaration)
{
    // The capitals let a declaration in small letters match the type words; the string also has to
    // stay alive while `declared` views it.
    const QString upper = declaration.trimmed().toUpper();
    if (const std::optional<Declared> declared = parseDeclaration(upper)) {
        for (const TypeWord &entry : kTypeWords) {
            if (declared->word != QLatin1String(entry.word))
                continue;
            // A size on any other type is dropped, so that the field compares equal to one
            // declared without it.
            if (entry.type != FieldType::Alpha)
                return {name, entry.type};
            return {name, FieldType::Alpha, declared->size};
        }
    }
    return byAffinity(name, upper);
}

QString quoted(const QString &name)
{
    QString text;
    text.reserve(name.size() + 2);
    appendQuoted(text, name);
    return text;
}

// Every open of a table builds this list: one allocation, not three a name.
QString columnNamesSql(const FieldList &fields)
{
    qsizetype size = 0;
    // Four more for each name: two quotes and the ", " between names. "Dat" and "Nit" reserve 14
    // characters and use 12, as the last name has no separator.
    for (const FieldDef &field : fields)
        size += field.name.size() + 4;
    QString columns;
    columns.reserve(size);
    for (const FieldDef &field : fields) {
        if (!columns.isEmpty())
            columns.append(QLatin1String(", "));
        appendQuoted(columns, field.name);
    }
    return columns;
}

// The order of the fields is part of the name: A then B on table T gives "T_by_A_B", B then A
// gives "T_by_B_A".
QString indexName(const QString &table, const QStringList &fields)
{
    return table + QStringLiteral("_by_") + fields.join(QLatin1Char('_'));
}

QString columnsSql(const FieldList &fields)
{
    QStringList columns;
    for (const FieldDef &field : fields)
        columns.append(quoted(field.name) + QLatin1Char(' ') + declaration(field));
    return columns.join(QLatin1String(", "));
}

QString indexSql(const FieldList &fields, const Index &index)
{
    // The field is read only after this return, so an index of kind None may leave it null.
    if (index.kind == Index::Kind::None)
        return {};
    const QString field = QLatin1String(index.field ? index.field : "");
    // Matched without case, as SQLite matches column names; the clause keeps the spelling the
    // index gives.
    const bool listed = std::any_of(fields.begin(), fields.end(), [&](const FieldDef &def) {
        return def.name.compare(field, Qt::CaseInsensitive) == 0;
    });
    if (!listed)
        throw Error(ErrorKind::Invalid, QStringLiteral("the index field \"%1\" is not one of the fields").arg(field));
    // The leading comma lets the clause follow the columns directly: "Dat" TIMESTAMP TEXT, UNIQUE
    // ("Dat").
    return QStringLiteral(", %1 (%2)")
        .arg(QLatin1String(index.kind == Index::Kind::Primary ? "PRIMARY KEY" : "UNIQUE"), quoted(field));
}

} // namespace qm::tables
