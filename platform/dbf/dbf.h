#pragma once

#include "platform/tables/error.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QVariant>

namespace qm::dbf {

using tables::Error;
using tables::ErrorKind;

// FoxPro/dBASE field types. A table with only C, N, F, L and D fields is written as a
// dBASE III/FoxPro 2 file (version 0x03); one with T, I or B as a Visual FoxPro file
// (0x30). Text is in code page 1251, which the header says (0xC9).
enum class FieldType : char {
    Character = 'C', // text, 1..254 bytes, padded with blanks
    Numeric = 'N',   // number as text, 1..20 bytes, `decimals` after the point
    Float = 'F',     // as Numeric
    Logical = 'L',   // T / F
    Date = 'D',      // YYYYMMDD
    DateTime = 'T',  // Julian day and milliseconds since midnight
    Integer = 'I',   // signed 32-bit
    Double = 'B',    // 64-bit floating point
};

struct FieldDef {
    QString name; // at most ten characters: letters, digits, underscores
    FieldType type = FieldType::Character;
    int length = 0;   // C, N and F only; the other types have a fixed length
    int decimals = 0; // N and F only

    bool operator==(const FieldDef &) const = default;
};

// What to do with a value a field cannot hold (too long a number, a text for a date).
enum class Fit {
    Strict,    // Error(Invalid), nothing written
    SkipUnfit, // the field stays blank
};

// A table file. Values are QVariants: QString, qlonglong or double (N, F), bool,
// QDate, QDateTime, int, double; a blank field reads as a null QVariant and a null
// QVariant writes a blank field.
class Table {
  public:
    enum class Access { Read, ReadWrite };

    // Writes an empty table (replacing a file of that name in one step).
    static Table create(const QString &path, const QList<FieldDef> &fields);
    static Table open(const QString &path, Access access = Access::ReadWrite);

    Table(Table &&) noexcept = default;
    Table &operator=(Table &&) noexcept = default;

    const QString &path() const { return path_; }
    const QList<FieldDef> &fields() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    int fieldIndex(const QString &name) const; // without case; -1 when absent
    qint64 rowCount() const { return rowCount_; }

    QVariantList row(qint64 index) const;
    bool isDeleted(qint64 index) const;
    // The first row (not deleted) whose field equals the value; -1 when none.
    qint64 locate(const QString &name, const QVariant &value) const;

    // Values in field order; missing ones are blank.
    void append(const QVariantList &values, Fit fit = Fit::Strict);
    void update(qint64 index, const QVariantList &values, Fit fit = Fit::Strict);

  private:
    Table() = default;
    void readHeader();
    QByteArray readRecord(qint64 index) const;
    void writeAt(qint64 offset, const QByteArray &bytes);
    void writeCountAndDate();
    [[noreturn]] void fail(const QString &doing) const;

    QString path_;
    std::unique_ptr<QFile> file_;
    QList<FieldDef> fields_;
    QList<int> offsets_; // of each field within a record
    int headerLength_ = 0;
    int recordLength_ = 0;
    qint64 rowCount_ = 0;
};

// Writes a whole table file in one pass, for a table made anew with all its rows:
// until commit() readers find the old file, then the complete new one.
class TableWriter {
  public:
    TableWriter(const QString &path, const QList<FieldDef> &fields);
    void append(const QVariantList &values, Fit fit = Fit::Strict);
    void commit();

  private:
    [[noreturn]] void fail(const QString &doing) const;

    QList<FieldDef> fields_;
    QSaveFile file_;
    quint32 rowCount_ = 0;
};

bool isValidFieldName(const QString &name);
// The length a field has on disk (fixed for L, D, T, I, B).
int storedLength(const FieldDef &field);
// Bytes of one field; Error(Invalid) when the value does not fit.
QByteArray encodeField(const FieldDef &field, const QVariant &value);
QVariant decodeField(const FieldDef &field, const QByteArray &bytes);

} // namespace qm::dbf
