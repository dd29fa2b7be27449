#pragma once

#include "adapter/intake/decoder.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// Delvane devices up to firmware 35 put one byte more into their daily alarm
// summaries than the other family 2 devices: 30 bytes, of which byte 9 is one the
// others do not have. The decoder reads such a record with that byte taken out.
//
//   decoders.add("Day_alarm", withDelvaneRepack(std::make_unique<Day_alarm>()));
namespace qm::adapter {

inline constexpr int kDelvaneDailyAlarmBytes = 30;

// The record in the layout of the other family 2 devices: bytes 0..8, then 10..29.
// RecordTooShort when it holds fewer than 30 bytes.
QByteArray repackDelvaneDailyAlarm(QByteArrayView record);

// The decoder, given re-packed records for Delvane pipes and the records as they
// are for the others.
std::unique_ptr<Decoder> withDelvaneRepack(std::unique_ptr<Decoder> decoder);

} // namespace qm::adapter
