#pragma once

#include <QByteArray>

#include <cstdint>

// The records a request hands to the database, taken from where the read left
// them: the archive buffer, the pages as they come, or the one record of a
// parameter reply. With [groups] recent = 1 the records that are not later than
// the begin the request was set with are dropped.
namespace qm::scanner {

class CChannel;

// Whether an archive record lies after the begin of the request; always while the
// request accepts every record. The time is the record's first six bytes in the
// order of its layout (month first, or year first from firmware 45), two-digit
// years below 50 counting a century later. Daily records of the Tarvenix family and
// Cosvari compare by day, Cosvari hourly records by hour, operative records of
// both by minute.
bool RecordIsNewer(const CChannel &channel, const std::uint8_t *record);
// The same for the chromatograph controller (year first, no exceptions).
bool ControllerRecordIsNewer(const CChannel &channel, const std::uint8_t *record);

// The byte offset in the archive buffer of the first newer record (the buffer's
// size when there is none). Sets the Cosvari long-record hint.
int SkipOldRecords(CChannel &channel);

// The records of the page in the reply frame that the standard loop hands on one
// by one: from byte 7, byte 5 of them, none when the page's length does not match
// that count. Older records are skipped until the first newer record of the
// request was found (`foundNewer`, kept by the caller for the request). Sets the
// Cosvari long-record hint.
QByteArray TakePageRecords(CChannel &channel, bool &foundNewer);

// The one record of a parameter reply (I, S, O, c, n, s, f, i, y); empty for
// letters without one.
QByteArray TakeReplyRecord(const CChannel &channel);

// The record a 'w' request stores, as a static-parameter record: on Cosvari the
// composition written, taken from the write frame, with the run and the time of
// the reply; on other computers the reply of the static-parameter read that the
// request was. Empty when the reply carries no record (the write of an eeprom
// device).
QByteArray TakeWriteRecord(const CChannel &channel);

// The wParam of the channel's packets: Cosvari the long-record hint, other flow
// computers the archive index.
std::uint32_t PacketHint(const CChannel &channel);

} // namespace qm::scanner
