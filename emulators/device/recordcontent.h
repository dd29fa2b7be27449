#pragma once

#include "emulators/device/deviceidentity.h"
#include "emulators/device/runhistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// What the emulated flow computers write into the records they generate: the
// fields of recordlayouts.txt, with the values of the run of meteringpoint.h.
namespace qm::emulators {

enum class FieldKind {
    End,
    EndWithDay,
    Minutes,
    Byte,
    Word,
    Integer,
    Float,
    Marked,
    Text,
    Stamp,
    Date,
    Split,
    String,
    Gap,
    Clock
};

struct RecordField {
    QString name;
    FieldKind kind = FieldKind::Byte;
    int width = 0; // of a string or a gap

    int bytes() const;
};

struct RecordDescription {
    QString family;
    int fromFirmware = 0; // the description holds from this firmware on
    QString letters;
    bool bigEndian = false;
    QList<RecordField> fields;

    // The bytes after the stamp (after the type byte, for the records that carry
    // their stamp as a field).
    int bytes() const;
    // Where a stamp field starts among those bytes, if there is one.
    std::optional<int> stampAt() const;
};

// The descriptions of recordlayouts.txt; a line that does not parse ends the
// program's start with a message (the file is built in).
const QList<RecordDescription> &recordDescriptions();

// The description of `family`'s records of `letter` at `firmware`, if any.
std::optional<RecordDescription> describedRecord(const QString &family, int firmware, char letter);
// The description of a device's records of `letter`, if any.
std::optional<RecordDescription> describedRecord(const DeviceIdentity &device, char letter);

// What a device tells of itself in its records (the static record of a flow
// computer that calls in).
struct DeviceFacts {
    int firmware = 0;
    int board = 0;
    std::uint32_t serial = 0;
};

// The bytes of a described record of `letter` at `position` of its archive: the
// gas of its stretch, good marks; values most significant byte first when
// `bigEndian`.
QByteArray generatedContent(const RecordDescription &description, char letter, const Stretch &stretch,
                            const StretchGas &gas, int position, const DeviceFacts &facts, bool bigEndian);

// The bytes after the stamp of a generated record of a polled device. Empty when
// the device has no description of such records or it holds another number of
// bytes than `size`.
QByteArray generatedContent(const DeviceIdentity &device, char letter, const Stretch &stretch, const StretchGas &gas,
                            int position, int size);

// The number in field `name` of a record's bytes after its stamp, as `description`
// lays them out (a mark's flag bits left in); none when the field is not a number
// of four bytes or the bytes end before it.
std::optional<double> fieldValue(const RecordDescription &description, const QByteArray &content, const QString &name,
                                 bool bigEndian);

} // namespace qm::emulators
