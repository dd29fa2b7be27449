#pragma once

#include "adapter/decoder.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// Delvane devices put one byte more into some records than the other family 2
// devices; their decoders read such a record with that byte taken out.
//
//   decoders.add("Day_alarm", withDelvaneRepack(DelvaneRecord::DailyAlarm, std::make_unique<Day_alarm>()));
namespace qm::adapter {

enum class DelvaneRecord {
    DailyAlarm, // 'L' up to firmware 35: 30 bytes, byte 9 dropped
    Statsmes,   // static record: 124 bytes, byte 69 dropped
    StatF5P,    // 100 bytes, byte 69 dropped
    Statkor,    // 76 bytes, byte 69 dropped
};

struct DelvaneLayout {
    int recordBytes;  // the Delvane record as read
    int droppedByte;  // the byte the other devices do not have
};

const DelvaneLayout &delvaneLayout(DelvaneRecord kind);

// The record in the layout of the other family 2 devices: the first recordBytes
// bytes without the dropped one. The record must hold recordBytes bytes.
QByteArray repackDelvane(DelvaneRecord kind, QByteArrayView record);

// The decoder, given re-packed records for Delvane pipes and the records as they
// are for the others. A Delvane packet shorter than the Delvane record is refused.
std::unique_ptr<Decoder> withDelvaneRepack(DelvaneRecord kind, std::unique_ptr<Decoder> decoder);

} // namespace qm::adapter
