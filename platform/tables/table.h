#pragma once

#include "platform/tables/field.h"
#include "platform/tables/sqlite.h"
#include "platform/tables/value.h"

#include <QAnyStringView>
#include <QVariant>

#include <vector>

namespace qm::tables {

class Table;

// Read access to one field of the current row of a table or a query result.
class ConstField {
  public:
    const QString &name() const { return def_->name; }
    FieldType type() const { return def_->type; }
    const FieldDef &def() const { return *def_; }
    const Value &value() const { return *value_; }

    bool isNull() const { return value_->isNull(); }
    int asInt() const { return static_cast<int>(toInt64(*value_)); }
    qint64 asInt64() const { return toInt64(*value_); }
    double asDouble() const { return toDouble(*value_); }
    bool asBool() const { return toBool(*value_); }
    QString asString() const { return toString(*value_); }
    QTime asTime() const { return toTime(*value_); }
    QDateTime asDateTime() const { return toDateTime(*value_); }
    QVariant asVariant() const { return toVariant(*def_, *value_); }

  protected:
    ConstField(const FieldDef &def, const Value &value) : def_(&def), value_(&value) {}

  private:
    const FieldDef *def_;
    const Value *value_;
    friend class Table;
    friend class Query;
};

// One field of the row a table is appending or editing. The setters convert to the
// field's type (Error(Invalid) when the value does not fit) and throw unless the table
// is in append or edit state.
class Field : public ConstField {
  public:
    void setInt(int number) { setInt64(number); }
    void setInt64(qint64 number);
    void setDouble(double number);
    void setBool(bool flag);
    void setString(const QString &text);
    void setTime(QTime time);
    void setDateTime(const QDateTime &moment);
    void setVariant(const QVariant &value);
    void clear();

  private:
    Field(Table &table, int index);
    Table *table_;
    int index_;
    friend class Table;
};

// Finds a field by name without regard to case, without allocating. Callers name
// the same fields for every row they write or read: a spelling met before is found
// again by comparing its bytes with the remembered ones, so that a name is resolved
// once for all the rows. Like the table or query that owns it, it serves one thread
// at a time.
class FieldIndex {
  public:
    explicit FieldIndex(const FieldList &fields = {});
    int find(QAnyStringView name) const; // -1 when absent

  private:
    // A spelling as a caller gave it: its bytes in its own encoding.
    struct Spelling {
        static constexpr qsizetype kMaxBytes = 32;
        const void *data = nullptr;
        qsizetype bytes = -1;
        char encoding = 0;
        int field = -1;
        char text[kMaxBytes];
    };
    static constexpr std::size_t kSpellings = 64;
    static constexpr std::size_t kProbes = 8;

    int learn(QAnyStringView name) const;
    int search(QAnyStringView name) const;
    static std::size_t homeOf(const void *data);

    QStringList names_;
    std::vector<std::pair<quint32, int>> byHash_; // sorted (hash of the folded name, field)
    mutable std::vector<Spelling> spellings_;     // by where the caller keeps the name
};

// An open table: a cursor that walks the rows in table order (rowid order), finds
// rows by one or two fields, and appends, edits and deletes rows. A table is opened
// through Database::open and positioned on its first row, or on none (eof) where
// asked. Without a Transaction each post is committed on its own.
class Table {
  public:
    enum class State { Browse, Edit, Append };

    Table(Table &&) noexcept = default;
    Table &operator=(Table &&) noexcept = default;

    const QString &name() const { return name_; }
    const QString &path() const { return connection_.path(); }
    const FieldList &fields() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    int fieldIndex(QAnyStringView name) const { return index_.find(name); }
    bool hasField(QAnyStringView name) const { return fieldIndex(name) >= 0; }

    // Error(Invalid) for a field the table does not have.
    Field field(QAnyStringView name);
    Field field(int index);
    ConstField field(QAnyStringView name) const;
    ConstField field(int index) const;

    // Restricts the walk, the row count and locate to rows whose fields equal the
    // values (a null QVariant matches a blank field).
    void setFilter(QAnyStringView name, const QVariant &value);
    void setFilter(QAnyStringView name1, const QVariant &value1, QAnyStringView name2, const QVariant &value2);
    void clearFilter();

    // Each returns false, and eof() is true, when there is no such row.
    bool first();
    bool next();
    bool last();
    bool eof() const { return rowid_ < 0; }
    qint64 rowCount();

    // Moves to the first row, in table order, whose fields equal the values.
    bool locate(QAnyStringView name, const QVariant &value);
    bool locate(QAnyStringView name1, const QVariant &value1, QAnyStringView name2, const QVariant &value2);

    State state() const { return state_; }
    // A blank row to fill and post; it joins the end of the table.
    void append();
    // The current row, to change and post.
    void edit();
    void post();
    void cancel();
    // Deletes the current row and moves to the row after it (or to the last row).
    void deleteRow();

  private:
    struct Condition {
        int field;
        Value value;
    };

    // `relation` is the SQL name of the rows with their row numbers, `source` the name
    // by which a query over the table reads it.
    Table(detail::Connection connection, const QString &name, FieldList fields, QString relation, QString source,
          bool onFirstRow);

    int requireField(QAnyStringView name) const;
    void requireIndex(int index) const;
    void requireBrowse(const char *operation) const;
    void store(int index, Value value);
    Condition condition(QAnyStringView name, const QVariant &value) const;
    std::vector<Condition> withFilter(std::vector<Condition> conditions) const;
    QString selectSql(const QString &where, const char *order) const;
    static QString whereSql(const FieldList &fields, const std::vector<Condition> &conditions, const char *rowidTest);
    static void bindConditions(detail::Statement &statement, const std::vector<Condition> &conditions, int first);
    bool fetch(detail::Statement &statement);
    bool read(detail::Statement &statement);
    detail::Statement &walkStatement(detail::Statement &statement, const char *rowidTest, const char *order);
    void forgetWalk();
    void reload();

    detail::Connection connection_;
    QString name_;
    QString relation_;
    QString source_;
    FieldList fields_;
    FieldIndex index_;
    std::vector<Value> row_;   // the current row, or the row being appended or edited
    std::vector<Value> saved_; // the current row while another is appended or it is edited
    qint64 rowid_ = -1;
    State state_ = State::Browse;
    std::vector<Condition> filter_;
    QString columnsSql_; // the row number and the fields, as a select lists them
    detail::Statement firstStatement_, nextStatement_, lastStatement_, insert_, update_;

    friend class Database;
    friend class Transaction;
    friend class Field;
    friend class Query;
};

} // namespace qm::tables
