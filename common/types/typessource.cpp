/*
 * Turns tab-separated source files into database tables in two phases: all files are parsed and
 * checked into rows in memory, and only then is a new folder filled and put in the target's place,
 * so a refused source leaves the existing target untouched. The key cells of a line expand into
 * lists of numbers, whose combinations become rows sharing that line's texts. Faults within a line
 * travel as LineFault until the file reader adds the file and line number and rethrows them as
 * SourceError.
 */
#include "common/types/typessource.h"

#include "platform/tables/database.h"
#include "platform/tables/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace qm::types {

namespace {

const QString kExtension = QStringLiteral(".tsv");

// A fault of one line; the reader adds the file and the line.
struct LineFault {
    QString what;
};

QString describe(const QString &file, int line, const QString &what)
{
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what);
}

// The fallback for keys without a declared domain. Alpha keys do not get here, because keyValues
// hands them to textKeyValues first.
KeyDomain typeRange(tables::FieldType type)
{
    if (type == tables::FieldType::Short)
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
}

qint64 keyNumber(const KeyField &key, const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // A declared domain replaces the type's range: Algoritm is declared 0 to 13, so 14 is refused
    // although a Short could hold it.
    const KeyDomain range = key.domain.value_or(typeRange(key.type));
    // Tested before the range, because a failed conversion gives 0, which may well lie inside it.
    // An empty item, as in "1,,2", is refused here too.
    if (!ok)
        throw LineFault{QStringLiteral("key %1: \"%2\" is not a number").arg(key.name, text)};
    if (value < range.first || value > range.last)
        throw LineFault{
            QStringLiteral("key %1: %2 is outside %3..%4").arg(key.name).arg(value).arg(range.first).arg(range.last)};
    return value;
}

// A text key's values are the indexes of its texts.
QList<qint64> textKeyValues(const KeyField &key, const QString &cell)
{
    // Using indexes lets text keys pass through the same combinations and duplicate check as
    // numeric keys; appendRow turns them back into texts.
    QList<qint64> values;
    if (cell == QLatin1String("*")) {
        for (qint64 i = 0; i < key.texts.size(); ++i)
            values.append(i);
        return values;
    }
    const qsizetype index = key.texts.indexOf(cell);
    if (index < 0)
        throw LineFault{
            QStringLiteral("key %1: \"%2\" is none of \"%3\"").arg(key.name, cell, key.texts.join("\", \""))};
    return {index};
}

// The values a key cell names, in its order.
QList<qint64> keyValues(const KeyField &key, const QString &cell)
{
    if (key.type == tables::FieldType::Alpha)
        return textKeyValues(key, cell);
    QList<qint64> values;
    if (cell.trimmed() == QLatin1String("*")) {
        // Without a domain "*" would mean the whole range of the type, so it is allowed only where
        // the layout limits the key.
        if (!key.domain)
            throw LineFault{QStringLiteral("key %1 has no declared domain for \"*\"").arg(key.name)};
        for (qint64 value = key.domain->first; value <= key.domain->last; ++value)
            values.append(value);
        return values;
    }
    // "1,4..6" gives 1, 4, 5, 6. Overlapping items such as "1..3,2" give 2 twice; readLine drops
    // the repeat.
    for (const QString &item : cell.split(QLatin1Char(','))) {
        const QStringList bounds = item.split(QStringLiteral(".."));
        const qint64 first = keyNumber(key, bounds.first());
        const qint64 last = bounds.size() == 2 ? keyNumber(key, bounds.last()) : first;
        // A single value is its own range. "6..4" fails on the order, and "1..2..3" on the number
        // of bounds.
        if (bounds.size() > 2 || last < first)
            throw LineFault{QStringLiteral("key %1: \"%2\" is not a value or a range").arg(key.name, item)};
        for (qint64 value = first; value <= last; ++value)
            values.append(value);
    }
    return values;
}

QList<Origin> origins(const QString &cell, qsizetype languages)
{
    // Marks follow the order of the layout's languages, so a table with two languages needs a cell
    // such as "complex/authored".
    const QStringList marks = cell.split(QLatin1Char('/'));
    if (marks.size() != languages)
        throw LineFault{QStringLiteral("origin \"%1\" does not give one mark per language").arg(cell)};
    QList<Origin> result;
    for (const QString &mark : marks) {
        if (mark == QLatin1String("complex"))
            result.append(Origin::Complex);
        else if (mark == QLatin1String("authored"))
            result.append(Origin::Authored);
        else
            throw LineFault{QStringLiteral("origin mark \"%1\" is neither complex nor authored").arg(mark)};
    }
    return result;
}

// The texts of a row, column by column in each language.
QStringList texts(const TypesLayout &layout, const QStringList &cells)
{
    const tables::FieldList fields = layout.sourceFields();
    const qsizetype languages = layout.languages.size();
    const qsizetype keys = layout.sourceKeys().size();
    QStringList result;
    // The bound is the number of source fields, one less than the number of cells, which leaves
    // out the closing Origin cell. Indexing cells this way relies on readLine having checked their
    // number.
    for (qsizetype i = keys; i < fields.size(); ++i) {
        const QString &text = cells[i];
        if (text.size() > fields[i].size)
            throw LineFault{QStringLiteral("the text of %1 has %2 characters, the column %3")
                                .arg(fields[i].name)
                                .arg(text.size())
                                .arg(fields[i].size)};
        // The languages of a column lie side by side. With one key and two languages the cells
        // after the key are Case1, Case1_U, Case2, Case2_U, so offsets 0 and 2 start a column and
        // the others are compared with the cell to their left.
        const bool firstLanguage = (i - keys) % languages == 0;
        if (!firstLanguage && text.isEmpty() && !cells[i - 1].isEmpty())
            throw LineFault{QStringLiteral("%1 has no text beside \"%2\"").arg(fields[i].name, cells[i - 1])};
        result.append(text);
    }
    return result;
}

// Every combination of the key values, the first key outermost.
QList<QList<qint64>> combinations(const QList<QList<qint64>> &values)
{
    // Starts from one empty combination; with none, there would be no prefix to extend and the
    // result would stay empty. {1, 2} and {0, 1} give (1, 0), (1, 1), (2, 0), (2, 1).
    QList<QList<qint64>> result{{}};
    for (const QList<qint64> &keyValues : values) {
        QList<QList<qint64>> longer;
        for (const QList<qint64> &prefix : result) {
            for (qint64 value : keyValues)
                longer.append(prefix + QList<qint64>{value});
        }
        result = longer;
    }
    return result;
}

QString keyText(const QList<qint64> &keys)
{
    QStringList parts;
    for (qint64 key : keys)
        parts.append(QString::number(key));
    return parts.join(QLatin1String(", "));
}

// Collects the rows of one file, where the first line to give a key wins. A line for code 5
// followed by one for "1..10" keeps the special text for 5 and fills in the other nine, so the
// order of lines in a source matters.
class SourceReader {
  public:
    explicit SourceReader(const TypesLayout &layout) : layout_(layout), keys_(layout.sourceKeys()) {}

    void readLine(const QString &text, int line)
    {
        const QStringList cells = text.split(QLatin1Char('\t'));
        const QStringList header = layout_.sourceHeader();
        if (cells.size() != header.size())
            throw LineFault{QStringLiteral("%1 cells, the header has %2").arg(cells.size()).arg(header.size())};
        QList<QList<qint64>> values;
        bool listed = false;
        for (qsizetype i = 0; i < keys_.size(); ++i) {
            values.append(keyValues(keys_[i], cells[i]));
            listed = listed || values.last().size() > 1;
        }
        // Texts and origins are parsed once per line; the keys stay empty here and are set for
        // each combination below.
        TypesRow row{{}, texts(layout_, cells), origins(cells.last(), layout_.languages.size()), line};
        bool added = false;
        for (const QList<qint64> &keys : combinations(values)) {
            if (seen_.contains(keys)) {
                // A repeated key is a mistake only when every key cell names a single value. A
                // line with a list or range may overlap earlier ones and just skips what they
                // gave.
                if (!listed)
                    throw LineFault{QStringLiteral("key %1 is already given").arg(keyText(keys))};
                continue;
            }
            seen_.insert(keys);
            row.keys = keys;
            rows_.append(row);
            added = true;
        }
        // A list whose keys were all given before would have no effect, so it is refused as well.
        if (!added)
            throw LineFault{QStringLiteral("the row adds no key an earlier row did not give")};
    }

    QList<TypesRow> rows() const { return rows_; }

  private:
    // Held by reference, so the layout must outlive the reader.
    const TypesLayout &layout_;
    const QList<KeyField> keys_;
    QSet<QList<qint64>> seen_;
    QList<TypesRow> rows_;
};

void checkHeader(const TypesLayout &layout, const QString &line)
{
    const QStringList expected = layout.sourceHeader();
    // Names must match in order, though not in case. Lines are split at the line feed alone, so a
    // carriage return at the end also fails here.
    if (line.compare(expected.join(QLatin1Char('\t')), Qt::CaseInsensitive) != 0)
        throw LineFault{QStringLiteral("the header is not \"%1\"").arg(expected.join(QLatin1Char(' ')))};
}

void appendRow(tables::Table &table, const QList<KeyField> &keys, const QList<qint64> &values, const QStringList &texts)
{
    table.append();
    // Fields are filled by position, which works because TypesLayout::fields() lists the keys
    // first and the texts after them.
    int field = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i].type == tables::FieldType::Alpha)
            table.field(field++).setString(keys[i].texts.value(values[i]));
        else
            table.field(field++).setInt64(values[i]);
    }
    for (const QString &text : texts)
        table.field(field++).setString(text);
    table.post();
}

// A source row's keys with the language and the row number in their places.
QList<qint64> keysInLanguage(const TypesLayout &layout, const QList<qint64> &given, qint64 language, qint64 number)
{
    QList<qint64> keys;
    // Advances only on keys the source gives, since those values are in sourceKeys() order. For
    // statList five given values come first, then the language, the sixth given value and the row
    // number.
    qsizetype next = 0;
    for (const KeyField &key : layout.keys) {
        if (key.name == layout.languageKey)
            keys.append(language);
        else if (key.name == layout.numberKey)
            keys.append(number);
        else
            keys.append(given[next++]);
    }
    return keys;
}

// A source row's texts in one language.
QStringList textsInLanguage(const QStringList &texts, qsizetype languages, qsizetype language)
{
    QStringList chosen;
    // With three languages, language 1 takes texts 1, 4, 7 and so on.
    for (qsizetype i = language; i < texts.size(); i += languages)
        chosen.append(texts[i]);
    return chosen;
}

void writeTable(const tables::Database &database, const TypesLayout &layout, const QList<TypesRow> &rows)
{
    database.create(layout.table, layout.fields());
    tables::Table table = database.open(layout.table);
    tables::Transaction transaction(table);
    // Runs on across source rows: with three languages the first source row becomes rows 1 to 3
    // and the second 4 to 6.
    qint64 number = 0;
    for (const TypesRow &row : rows) {
        if (!layout.rowPerLanguage()) {
            appendRow(table, layout.keys, row.keys, row.texts);
            continue;
        }
        const qsizetype languages = layout.languages.size();
        for (qsizetype language = 0; language < languages; ++language)
            appendRow(table, layout.keys, keysInLanguage(layout, row.keys, language, ++number),
                      textsInLanguage(row.texts, languages, language));
    }
    transaction.commit();
}

// Refuses a source file that matches no layout, which would otherwise be ignored without notice.
// The opposite case, a table without its file, fails when readTypesSource opens it.
void checkFolder(const QString &sourceFolder)
{
    QSet<QString> known;
    for (const TypesLayout &layout : typesLayouts())
        known.insert(QFileInfo(sourceFile(sourceFolder, layout)).fileName());
    const QStringList files = QDir(sourceFolder).entryList({QLatin1Char('*') + kExtension}, QDir::Files);
    for (const QString &file : files) {
        if (!known.contains(file))
            throw SourceError(QStringLiteral("%1: no table of the Types database is called so")
                                  .arg(QDir(sourceFolder).filePath(file)));
    }
}

} // namespace

SourceError::SourceError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString sourceFile(const QString &folder, const TypesLayout &layout)
{
    return QDir(folder).filePath(layout.table + kExtension);
}

QList<TypesRow> readTypesSource(const TypesLayout &layout, const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw SourceError(QStringLiteral("%1: %2").arg(file, input.errorString()));
    // Even an empty file yields one empty line, so the header check still runs and refuses it.
    const QStringList lines = QString::fromUtf8(input.readAll()).split(QLatin1Char('\n'));
    SourceReader reader(layout);
    int number = 0;
    try {
        for (const QString &line : lines) {
            // Counted before blank lines are skipped, so the number in a fault matches the line in
            // the file.
            ++number;
            if (number == 1)
                checkHeader(layout, line);
            else if (!line.isEmpty())
                reader.readLine(line, number);
        }
    } catch (const LineFault &fault) {
        throw SourceError(describe(file, number, fault.what));
    }
    const QList<TypesRow> rows = reader.rows();
    // Counts rows after lists are expanded but before they are split by language. TypeAvk23 allows
    // codes 0 to 49 and needs 50 rows, so with duplicates excluded each code must be covered.
    if (layout.rowCount > 0 && rows.size() != layout.rowCount)
        throw SourceError(
            QStringLiteral("%1: %2 rows, the table must have %3").arg(file).arg(rows.size()).arg(layout.rowCount));
    return rows;
}

void writeTypesTables(const QString &sourceFolder, const QString &target)
{
    checkFolder(sourceFolder);
    QList<QList<TypesRow>> tables;
    for (const TypesLayout &layout : typesLayouts())
        tables.append(readTypesSource(layout, sourceFile(sourceFolder, layout)));

    // Tables are built beside the target under a name of their own; whatever an interrupted run
    // left there is removed first.
    const QString made = target + QStringLiteral(".new");
    QDir(made).removeRecursively();
    if (!QDir().mkpath(made))
        throw SourceError(QStringLiteral("%1 cannot be made").arg(made));
    const tables::Database database(made);
    // The rows were read in typesLayouts() order, so the same index pairs them with their layout.
    for (qsizetype i = 0; i < tables.size(); ++i)
        writeTable(database, typesLayouts()[i], tables[i]);
    // Done only after all tables are written; the old folder has to go first because the rename
    // needs its name free.
    QDir(target).removeRecursively();
    if (!QDir().rename(made, target))
        throw SourceError(QStringLiteral("%1 cannot take the place of %2").arg(made, target));
}

} // namespace qm::types
