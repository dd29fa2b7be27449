#include "platform/tables/table.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>

namespace qm::tables {

namespace {

// The code units of the three views a QAnyStringView holds.
unsigned codeOf(QChar ch)
{
    return ch.unicode();
}
unsigned codeOf(char ch)
{
    return static_cast<unsigned char>(ch);
}

// FNV-1a over the name with ASCII letters folded; nothing for a name with other
// characters, which is looked up the slow way.
std::optional<quint32> foldedHash(QAnyStringView name)
{
    return name.visit([](auto view) -> std::optional<quint32> {
        quint32 hash = 2166136261u;
        for (auto ch : view) {
            unsigned code = codeOf(ch);
            if (code >= 0x80)
                return std::nullopt;
            if (code >= 'A' && code <= 'Z')
                code += 'a' - 'A';
            hash = (hash ^ code) * 16777619u;
        }
        return hash;
    });
}

// Which of its three encodings a view holds: the same bytes mean another name in another.
char encodingOf(QAnyStringView name)
{
    return name.visit([](auto view) -> char {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return 'W';
        else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
            return 'L';
        else
            return 'U';
    });
}

template <class Word>
Word wordAt(const char *at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether the `bytes` bytes at `given` are those remembered at `kept` (at most
// Spelling::kMaxBytes), compared a word at a time without a call: a name has too few
// bytes to pay for memcmp. Two words of one size cover every length from that size to
// twice it, overlapping in the middle.
bool sameBytes(const char *kept, const void *given, qsizetype bytes)
{
    const auto *text = static_cast<const char *>(given);
    const auto sameEnds = [&]<class Word>(Word) {
        const qsizetype last = bytes - qsizetype(sizeof(Word));
        return wordAt<Word>(kept) == wordAt<Word>(text) && wordAt<Word>(kept + last) == wordAt<Word>(text + last);
    };
    if (bytes >= 8) {
        for (qsizetype at = 8; at < bytes - 8; at += 8) {
            if (wordAt<quint64>(kept + at) != wordAt<quint64>(text + at))
                return false;
        }
        return sameEnds(quint64());
    }
    if (bytes >= 4)
        return sameEnds(quint32());
    if (bytes >= 2)
        return sameEnds(quint16());
    return bytes == 0 || kept[0] == text[0];
}

// The failures of the look-ups and setters that every row calls, kept out of them so
// that those stay small enough to inline.
[[noreturn, gnu::cold, gnu::noinline]] void throwNoField(const QString &table, QAnyStringView name)
{
    throw Error(ErrorKind::Invalid, QStringLiteral("table %1 has no field %2").arg(table, name.toString()));
}

[[noreturn, gnu::cold, gnu::noinline]] void throwSetOutsideEdit(const QString &table, const QString &field)
{
    throw Error(ErrorKind::Invalid,
                QStringLiteral("table %1: field %2 is set outside append or edit").arg(table, field));
}

// Blanks every value of a row of `size` fields. Each blank is moved in: assigning
// copies of one blank copies each text out of line.
void blank(std::vector<Value> &row, std::size_t size)
{
    row.resize(size);
    for (Value &value : row)
        value = Value();
}

} // namespace

// --- FieldIndex ------------------------------------------------------------

FieldIndex::FieldIndex(const FieldList &fields)
{
    // Made at every open of a table: its lists once at their full size.
    names_.reserve(fields.size());
    byHash_.reserve(std::size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        names_.append(fields[i].name);
        if (const std::optional<quint32> hash = foldedHash(fields[i].name))
            byHash_.emplace_back(*hash, i);
    }
    std::sort(byHash_.begin(), byHash_.end());
}

// A name in the caller's text keeps its place from row to row: the place says
// where to look, the bytes decide.
std::size_t FieldIndex::homeOf(const void *data)
{
    return std::size_t((quint64(reinterpret_cast<quintptr>(data)) * 0x9E3779B97F4A7C15ull) >> 32) % kSpellings;
}

int FieldIndex::find(QAnyStringView name) const
{
    const qsizetype bytes = name.size_bytes();
    if (bytes <= Spelling::kMaxBytes && !spellings_.empty()) {
        const char encoding = encodingOf(name);
        const std::size_t home = homeOf(name.data());
        for (std::size_t probe = 0; probe < kProbes; ++probe) {
            const Spelling &spelling = spellings_[(home + probe) % kSpellings];
            if (spelling.data == name.data() && spelling.bytes == bytes && spelling.encoding == encoding &&
                sameBytes(spelling.text, name.data(), bytes))
                return spelling.field;
        }
    }
    return learn(name);
}

// Kept out of find, which every row calls, so that finding a spelling met before
// makes no call.
[[gnu::noinline]] int FieldIndex::learn(QAnyStringView name) const
{
    const qsizetype bytes = name.size_bytes();
    if (bytes > Spelling::kMaxBytes)
        return search(name);
    if (spellings_.empty())
        spellings_.resize(kSpellings);
    const std::size_t home = homeOf(name.data());
    // A free place near home, else home itself.
    Spelling *place = &spellings_[home];
    for (std::size_t probe = 0; probe < kProbes; ++probe) {
        Spelling &spelling = spellings_[(home + probe) % kSpellings];
        if (spelling.bytes < 0) {
            place = &spelling;
            break;
        }
    }
    place->field = search(name);
    place->data = name.data();
    place->bytes = bytes;
    place->encoding = encodingOf(name);
    std::memcpy(place->text, name.data(), std::size_t(bytes));
    return place->field;
}

int FieldIndex::search(QAnyStringView name) const
{
    const std::optional<quint32> hash = foldedHash(name);
    if (!hash) {
        for (int i = 0; i < names_.size(); ++i) {
            if (QAnyStringView::compare(name, names_[i], Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    auto it = std::lower_bound(byHash_.begin(), byHash_.end(), std::pair<quint32, int>(*hash, -1));
    for (; it != byHash_.end() && it->first == *hash; ++it) {
        // Callers mostly spell the name as the table does; folding case is the slow way.
        const QString &candidate = names_[it->second];
        if (QAnyStringView::equal(name, candidate) ||
            QAnyStringView::compare(name, candidate, Qt::CaseInsensitive) == 0)
            return it->second;
    }
    return -1;
}

// --- Field -----------------------------------------------------------------

Field::Field(Table &table, int index)
    : ConstField(std::as_const(table.fields_)[index], table.row_[index]), table_(&table), index_(index)
{
}

void Field::setInt64(qint64 number)
{
    table_->store(index_, encodeInt(def(), number));
}
void Field::setDouble(double number)
{
    table_->store(index_, encodeDouble(def(), number));
}
void Field::setBool(bool flag)
{
    table_->store(index_, encodeBool(def(), flag));
}
void Field::setString(const QString &text)
{
    table_->store(index_, encodeString(def(), text));
}
void Field::setTime(QTime time)
{
    table_->store(index_, encodeTime(def(), time));
}
void Field::setDateTime(const QDateTime &moment)
{
    table_->store(index_, encodeDateTime(def(), moment));
}
void Field::setVariant(const QVariant &value)
{
    table_->store(index_, encodeVariant(def(), value));
}
void Field::clear()
{
    table_->store(index_, Value());
}

// --- Table -----------------------------------------------------------------

Table::Table(detail::Connection connection, const QString &name, FieldList fields, QString relation, QString source,
             bool onFirstRow)
    : connection_(std::move(connection)), name_(name), relation_(std::move(relation)), source_(std::move(source)),
      fields_(std::move(fields)), index_(fields_), row_(fields_.size()),
      columnsSql_(QStringLiteral("rowid, ") + columnNamesSql(fields_))
{
    if (onFirstRow)
        first();
}

int Table::requireField(QAnyStringView name) const
{
    const int index = fieldIndex(name);
    if (index < 0) [[unlikely]]
        throwNoField(name_, name);
    return index;
}

void Table::requireBrowse(const char *operation) const
{
    if (state_ != State::Browse)
        throw Error(
            ErrorKind::Invalid,
            QStringLiteral("table %1: post or cancel the changed row before %2").arg(name_, QLatin1String(operation)));
}

Field Table::field(QAnyStringView name)
{
    return Field(*this, requireField(name));
}

void Table::requireIndex(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw Error(ErrorKind::Invalid, QStringLiteral("table %1 has no field number %2").arg(name_).arg(index));
}

Field Table::field(int index)
{
    requireIndex(index);
    return Field(*this, index);
}

ConstField Table::field(QAnyStringView name) const
{
    const int index = requireField(name);
    return ConstField(fields_[index], row_[index]);
}

ConstField Table::field(int index) const
{
    requireIndex(index);
    return ConstField(fields_[index], row_[index]);
}

void Table::store(int index, Value value)
{
    if (state_ == State::Browse) [[unlikely]]
        throwSetOutsideEdit(name_, fields_[index].name);
    row_[index] = std::move(value);
}

Table::Condition Table::condition(QAnyStringView name, const QVariant &value) const
{
    const int index = requireField(name);
    return {index, encodeVariant(fields_[index], value)};
}

std::vector<Table::Condition> Table::withFilter(std::vector<Condition> conditions) const
{
    conditions.insert(conditions.begin(), filter_.begin(), filter_.end());
    return conditions;
}

QString Table::whereSql(const FieldList &fields, const std::vector<Condition> &conditions, const char *rowidTest)
{
    QStringList parts;
    if (rowidTest)
        parts.append(QLatin1String(rowidTest));
    for (const Condition &condition : conditions)
        parts.append(quoted(fields[condition.field].name) + QLatin1String(" IS NOT DISTINCT FROM ?"));
    return parts.isEmpty() ? QString() : QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

QString Table::selectSql(const QString &where, const char *order) const
{
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rowid %4 LIMIT 1")
        .arg(columnsSql_, relation_, where, QLatin1String(order));
}

void Table::bindConditions(detail::Statement &statement, const std::vector<Condition> &conditions, int first)
{
    for (const Condition &condition : conditions)
        statement.bind(first++, condition.value);
}

// Prepared at its first use under the current filter: most tables are opened to read
// a row or two, never walked.
detail::Statement &Table::walkStatement(detail::Statement &statement, const char *rowidTest, const char *order)
{
    if (!statement.isPrepared())
        statement = detail::Statement(connection_, selectSql(whereSql(fields_, filter_, rowidTest), order));
    return statement;
}

void Table::forgetWalk()
{
    firstStatement_ = detail::Statement();
    nextStatement_ = detail::Statement();
    lastStatement_ = detail::Statement();
}

// Reads the row the statement finds into the current row; false when none.
bool Table::read(detail::Statement &statement)
{
    const bool found = statement.step();
    if (found) {
        rowid_ = statement.columnInt64(0);
        for (int i = 0; i < fieldCount(); ++i)
            row_[i] = statement.column(i + 1);
    }
    statement.reset();
    return found;
}

// As read, but no row leaves the table at its end.
bool Table::fetch(detail::Statement &statement)
{
    if (read(statement))
        return true;
    rowid_ = -1;
    blank(row_, row_.size());
    return false;
}

void Table::setFilter(QAnyStringView name, const QVariant &value)
{
    requireBrowse("filtering");
    filter_ = {condition(name, value)};
    forgetWalk();
}

void Table::setFilter(QAnyStringView name1, const QVariant &value1, QAnyStringView name2, const QVariant &value2)
{
    requireBrowse("filtering");
    filter_ = {condition(name1, value1), condition(name2, value2)};
    forgetWalk();
}

void Table::clearFilter()
{
    requireBrowse("filtering");
    filter_.clear();
    forgetWalk();
}

bool Table::first()
{
    requireBrowse("moving");
    detail::Statement &statement = walkStatement(firstStatement_, nullptr, "ASC");
    bindConditions(statement, filter_, 1);
    return fetch(statement);
}

bool Table::next()
{
    requireBrowse("moving");
    if (eof())
        return false;
    detail::Statement &statement = walkStatement(nextStatement_, "rowid > ?", "ASC");
    statement.bind(1, Value::integer(rowid_));
    bindConditions(statement, filter_, 2);
    return fetch(statement);
}

bool Table::last()
{
    requireBrowse("moving");
    detail::Statement &statement = walkStatement(lastStatement_, nullptr, "DESC");
    bindConditions(statement, filter_, 1);
    return fetch(statement);
}

qint64 Table::rowCount()
{
    detail::Statement count(
        connection_,
        QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(relation_, whereSql(fields_, filter_, nullptr)));
    bindConditions(count, filter_, 1);
    count.step();
    return count.columnInt64(0);
}

bool Table::locate(QAnyStringView name, const QVariant &value)
{
    requireBrowse("locating");
    const std::vector<Condition> conditions = withFilter({condition(name, value)});
    detail::Statement find(connection_, selectSql(whereSql(fields_, conditions, nullptr), "ASC"));
    bindConditions(find, conditions, 1);
    return read(find);
}

bool Table::locate(QAnyStringView name1, const QVariant &value1, QAnyStringView name2, const QVariant &value2)
{
    requireBrowse("locating");
    const std::vector<Condition> conditions = withFilter({condition(name1, value1), condition(name2, value2)});
    detail::Statement find(connection_, selectSql(whereSql(fields_, conditions, nullptr), "ASC"));
    bindConditions(find, conditions, 1);
    return read(find);
}

void Table::append()
{
    requireBrowse("appending");
    saved_.swap(row_); // kept for cancel
    blank(row_, fields_.size());
    state_ = State::Append;
}

void Table::edit()
{
    requireBrowse("editing");
    if (eof())
        throw Error(ErrorKind::Invalid, QStringLiteral("table %1: no current row to edit").arg(name_));
    saved_ = row_;
    state_ = State::Edit;
}

void Table::post()
{
    if (state_ == State::Append) {
        if (!insert_.isPrepared()) {
            const QStringList marks(fieldCount(), QStringLiteral("?"));
            // A file's connection knows the row number it gave last; RETURNING would
            // have SQLite make a result table for every row.
            const QLatin1String returning(connection_.isServer() ? " RETURNING rowid" : "");
            insert_ = detail::Statement(connection_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                                                         .arg(relation_, columnNamesSql(fields_),
                                                              marks.join(QLatin1String(", ")), returning));
        }
        insert_.bind(1, row_);
        insert_.step();
        rowid_ = connection_.isServer() ? insert_.columnInt64(0) : connection_.lastInsertRowid();
        insert_.reset();
        connection_.noteRow(rowid_);
    } else if (state_ == State::Edit && row_ != saved_) {
        // A row posted as it was is not written: its commit then waits for no disk.
        if (!update_.isPrepared()) {
            QStringList assignments;
            for (const FieldDef &field : fields_)
                assignments.append(quoted(field.name) + QLatin1String(" = ?"));
            update_ = detail::Statement(connection_, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                                         .arg(relation_, assignments.join(QLatin1String(", "))));
        }
        update_.bind(1, row_);
        update_.bind(fieldCount() + 1, Value::integer(rowid_));
        update_.step();
        update_.reset();
        connection_.noteRow(rowid_);
    }
    state_ = State::Browse;
}

void Table::cancel()
{
    if (state_ == State::Browse)
        return;
    row_.swap(saved_);
    state_ = State::Browse;
}

void Table::deleteRow()
{
    requireBrowse("deleting");
    if (eof())
        throw Error(ErrorKind::Invalid, QStringLiteral("table %1: no current row to delete").arg(name_));
    detail::Statement remove(connection_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(relation_));
    remove.bind(1, Value::integer(rowid_));
    remove.step();
    connection_.noteRow(rowid_);
    if (!next())
        last();
}

// After a rollback the current row may be gone: stay on it when it is still there.
void Table::reload()
{
    cancel();
    if (eof())
        return;
    detail::Statement again(connection_, selectSql(QStringLiteral(" WHERE rowid = ?"), "ASC"));
    again.bind(1, Value::integer(rowid_));
    if (!read(again))
        last();
}

} // namespace qm::tables
