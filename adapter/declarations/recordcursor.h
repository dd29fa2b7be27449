#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <stdexcept>

// One device record of a packet as a decoder reads it: little-endian numbers and
// IEEE single floats at offsets from the record's first byte. Every read is
// checked against the record's size.
namespace qm::adapter {

// A read beyond the end of a record: the packet is not stored.
class RecordTooShort : public std::runtime_error {
  public:
    RecordTooShort(qsizetype offset, qsizetype width, qsizetype size);
};

class RecordCursor {
  public:
    // The record of `size` bytes at `offset` in the packet data; it must lie inside.
    RecordCursor(QByteArrayView data, qsizetype offset, qsizetype size);

    qsizetype offset() const { return offset_; }
    qsizetype size() const { return record_.size(); }
    QByteArrayView bytes() const { return record_; }
    QByteArrayView bytes(qsizetype at, qsizetype count) const;

    std::uint8_t u8(qsizetype at) const;
    std::uint16_t u16(qsizetype at) const;
    std::int16_t i16(qsizetype at) const;
    std::uint32_t u32(qsizetype at) const;
    std::int32_t i32(qsizetype at) const;
    std::int64_t i64(qsizetype at) const;
    float f32(qsizetype at) const;

  private:
    const char *at(qsizetype offset, qsizetype width) const;

    QByteArrayView record_;
    qsizetype offset_;
};

} // namespace qm::adapter
