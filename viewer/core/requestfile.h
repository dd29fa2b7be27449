#pragma once

#include "platform/recordfile/heldfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

// The request file of a workstation: "<computer name>.rqs" in the base folder, one
// record of 93 bytes that the viewer and the outside request-transfer program share.
// Both take an exclusive flock on the file itself, without blocking, a bounded
// number of times, and never keep it across a dialog.
namespace qm::viewer {

// The record's layout, declared once: each field is named by its offset. The bytes
// between them belong to the request-transfer program and are kept.

// A slot: a u16.
enum class RequestSlot : int {
    Ident = 0,
    Instant = 2,
    Static = 4,
    System = 75,
    GasWrite = 77,
    Daily = 79,
    Operative = 81,
    Alarms = 83,
    Interventions = 85,
    Hourly = 87,
    Cycle = 89,
    DailyAlarms = 91,
};

// The twelve slots in record order.
std::span<const RequestSlot> recordSlots();

// The values of a slot, compared as unsigned 16-bit numbers: 0 free; 1..0x1000 a
// request with the pipe key; above 0x1000 queued, above 0x3000 done, above 0x8000
// failed, each with the pipe key in its low 12 bits. 0x3000 and 0x8000 mean nothing.
namespace slotvalue {
inline constexpr int Queued = 0x1000;
inline constexpr int Done = 0x3000;
inline constexpr int Failed = 0x8000;
inline constexpr int KeyBits = 0x0FFF;
} // namespace slotvalue

// A value of the gas-composition write: an f32.
enum class RequestValue : int {
    Density = 22,
    CO2 = 26,
    N2 = 30,
    AtmPressure = 42,
};

// One 93-byte record, little-endian. A record read whole and written whole keeps
// the bytes the viewer does not use.
class TPollRequestRecord {
  public:
    static constexpr int kSize = 93;

    TPollRequestRecord() : bytes_(kSize, '\0') {}
    // The first 93 bytes; a shorter record is filled with zeros.
    static TPollRequestRecord fromBytes(const QByteArray &bytes);

    std::uint16_t slot(RequestSlot slot) const;
    void setSlot(RequestSlot slot, std::uint16_t value);
    float value(RequestValue value) const;
    void setValue(RequestValue value, float number);

    const QByteArray &bytes() const { return bytes_; }

  private:
    QByteArray bytes_;
};

// The request file of this computer in the base folder.
QString requestFilePath(const QString &basePath, const QString &computerName);

// The request file, held for reading and writing: made with its zero record when
// missing. Throws recordfile::RecordFileError, held() when the other program kept
// it locked through every try.
recordfile::HeldFile openRequestFile(const QString &path, recordfile::HeldFile::Retry retry);

// Writes each slot and value in which `changed` differs from `read` in its place
// and nothing else, so that the bytes of the other program stay as it left them.
void writeChangedFields(recordfile::HeldFile &file, const TPollRequestRecord &read,
                        const TPollRequestRecord &changed);

} // namespace qm::viewer
