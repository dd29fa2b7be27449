#pragma once

#include "emulators/device/deviceidentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the emulated flow computers write into the records they generate: the
// fields of recordlayouts.txt, with values a metering engineer would recognise.
namespace qm::emulators {

enum class FieldKind { End, EndWithDay, Minutes, Byte, Word, Integer, Float, Marked, Text };

struct RecordField {
    QString name;
    FieldKind kind = FieldKind::Byte;

    int bytes() const;
};

struct RecordDescription {
    QString family;
    int fromFirmware = 0; // the description holds from this firmware on
    QString letters;
    bool bigEndian = false;
    QList<RecordField> fields;

    // The bytes after the stamp.
    int bytes() const;
};

// The descriptions of recordlayouts.txt; a line that does not parse ends the
// program's start with a message (the file is built in).
const QList<RecordDescription> &recordDescriptions();

// The description of a device's records of `letter`, if any.
std::optional<RecordDescription> describedRecord(const DeviceIdentity &device, char letter);

// The stretch a record covers.
struct Stretch {
    QDateTime begin;
    QDateTime end;
};

// The bytes after the stamp of a generated record at `position` of its archive:
// values of its stretch, good marks. Empty when the device has no description of
// such records or it holds another number of bytes than `size`.
QByteArray generatedContent(const DeviceIdentity &device, char letter, const Stretch &stretch, int position, int size);

} // namespace qm::emulators
