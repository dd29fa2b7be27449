#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <span>

// Records of fixed size for the older dispatch program, each layout declared once
// as data: field, offset, type and width. The decoders fill records through these
// declarations, the writers place them in their files, and the tests compare the
// bytes with fixtures written from the same tables.
//
//   FixedRecord day(legacy::LegacyDayRecord);          // all zeros
//   day.setByte(legacy::day::month, 3);
//   day.setRaw(legacy::day::volume, record.bytes(3, 4)); // the float as the device gives it
//   legacyFiles.appendMonthly(context, 3, 5, day.bytes());
namespace qm::adapter {

enum class FieldKind {
    Byte,  // one unsigned byte
    Float, // IEEE single, least significant byte first
    Text,  // code page 866, zero bytes after a shorter text
    Raw,   // bytes copied as they are (a device time stamp)
};

struct RecordField {
    const char *name;
    int offset;
    FieldKind kind;
    int width;
};

struct RecordLayout {
    const char *name;
    int size;
    std::span<const RecordField *const> fields;

    bool has(const RecordField &field) const;
};

// One record of a layout. A setter given a field of another layout or of another
// kind throws std::logic_error: that is a fault of the caller, never of the data.
class FixedRecord {
  public:
    // All zeros: a record starts from nothing a previous device left.
    explicit FixedRecord(const RecordLayout &layout);
    // The record as a file holds it; shorter bytes are filled up with zeros.
    FixedRecord(const RecordLayout &layout, QByteArrayView bytes);

    const RecordLayout &layout() const { return *layout_; }
    const QByteArray &bytes() const { return bytes_; }

    void setByte(const RecordField &field, std::uint8_t value);
    void setFloat(const RecordField &field, float value);
    // A text in code page 866, cut to the field's width; the rest of the field is zeros.
    void setText(const RecordField &field, const QString &text);
    // Exactly the field's width of bytes (a float as the device gives it, flag bits included).
    void setRaw(const RecordField &field, QByteArrayView bytes);

    std::uint8_t byte(const RecordField &field) const;
    float floatValue(const RecordField &field) const;
    QByteArrayView raw(const RecordField &field) const;

  private:
    const char *at(const RecordField &field) const;
    const char *at(const RecordField &field, FieldKind kind) const;
    char *at(const RecordField &field, FieldKind kind);

    const RecordLayout *layout_;
    QByteArray bytes_;
};

} // namespace qm::adapter
