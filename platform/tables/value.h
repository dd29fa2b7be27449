#pragma once

#include "platform/tables/field.h"

#include <QByteArray>
#include <QDateTime>
#include <QTime>
#include <QVariant>

namespace qm::tables {

// One stored field: NULL (blank), an integer, a real or a text in UTF-8, exactly as
// SQLite holds it.
class Value {
  public:
    enum class Kind : quint8 { Null, Integer, Real, Text };

    Value() = default;
    static Value integer(qint64 number);
    static Value real(double number);
    static Value text(QByteArray utf8);

    // Becomes the value, keeping the storage of a text it held when nobody shares it:
    // a result read row after row into the same values allocates nothing a row.
    void setInteger(qint64 number);
    void setReal(double number);
    void setText(QByteArrayView utf8);
    void setNull();

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    qint64 integerValue() const { return integer_; }
    double realValue() const { return real_; }
    const QByteArray &textValue() const { return text_; }

    bool operator==(const Value &other) const;

  private:
    Kind kind_ = Kind::Null;
    qint64 integer_ = 0;
    double real_ = 0;
    QByteArray text_;
};

// Values for a field of a given type. Each throws Error(Invalid) when the value does
// not fit the field (out of range, not a number, a time for a number field). An
// Alpha text is cut to the field's size; an invalid QTime/QDateTime, an empty text
// for a number and a NaN for a Float give a blank field.
Value encodeInt(const FieldDef &field, qint64 number);
Value encodeDouble(const FieldDef &field, double number);
Value encodeBool(const FieldDef &field, bool flag);
Value encodeString(const FieldDef &field, const QString &text);
Value encodeTime(const FieldDef &field, QTime time);
Value encodeDateTime(const FieldDef &field, const QDateTime &moment);
Value encodeVariant(const FieldDef &field, const QVariant &value);

// A bound parameter of a query, which names no field: numbers as they are, a
// QDateTime as Timestamp text, a QTime as Time text, a QDate as "YYYY-MM-DD" (which
// sorts before every Timestamp of that day).
Value parameterValue(const QVariant &value);

// The text of one byte, and the text of one ASCII character, each made once: the
// flag columns of a month of records hold thousands of them, and a shared copy
// needs no allocation (nor, for the byte, a count of references).
const QByteArray &oneByteText(char byte);
const QString &oneCharacterText(char ascii);

// Reading a stored value; a blank reads as 0, false, an empty text or an invalid time.
// A date and time reads as local time; one that local time skips (the hour that the
// change to summer time passes over) keeps its date and time at the offset in force
// before the change.
qint64 toInt64(const Value &value);
double toDouble(const Value &value);
bool toBool(const Value &value);
QString toString(const Value &value);
QTime toTime(const Value &value);
QDateTime toDateTime(const Value &value);
// Typed for display and item models: int, qlonglong, double, bool, QString, QTime or
// QDateTime by the field's type; a blank field gives a null QVariant.
QVariant toVariant(const FieldDef &field, const Value &value);

} // namespace qm::tables
