/*
 * Picks the records worth storing out of what a channel holds after or during a read and compares
 * their time stamps with the begin of the request. Archive reads use an offset into the archive
 * buffer, paged reads copy the new part of each reply frame, and single-record requests copy one
 * record out of the reply or the write frame. The two archive paths also set the long-record mark
 * in the channel's work state, which the packet hint reads later, so on Cosvari one of them has to
 * run before the hint is asked for.
 */
#include "scanner/results/resultrecords.h"

#include "scanner/channel/channel.h"
#include "scanner/paging/pagingread.h"
#include "scanner/records/recordsize.h"
#include "scanner/records/recordstamp.h"
#include "scanner/results/replybytes.h"

#include <array>

namespace qm::scanner {

namespace {

constexpr int kPageRecordsAt = 7;
constexpr int kPageFrame = 9; // header bytes 0..6 and the CRC
constexpr int kStaticRead = 2;

// Year, month, day, hour, minute, second, in the order they are compared.
using StampFields = std::array<int, 6>;

// Brings both layouts to year, month, day, hour, minute, second. The mask keeps the low five bits
// of the day byte, enough for 1 to 31, so that the upper three bits cannot disturb the comparison.
StampFields recordFields(const std::uint8_t *record, StampOrder order)
{
    if (order == StampOrder::YearFirst)
        return {record[0], record[1], record[2] & 0x1F, record[3], record[4], record[5]};
    return {record[2], record[0], record[1] & 0x1F, record[3], record[4], record[5]};
}

// Puts 0 to 49 behind 50 to 99: a record of year 20 becomes 120 and so counts as later than a
// begin in year 98.
int withCentury(int year)
{
    return year < 50 ? year + 100 : year;
}

// The record is later than the begin by its first `compared` fields. A record at
// the begin is wanted when the begin is the pipe's start: nothing is stored there.
bool laterThanBegin(const CChannel &channel, StampFields record, int compared)
{
    const RequestPeriod &p = channel.work().requested;
    StampFields begin{p.beginYear, p.beginMonth, p.beginDay, p.beginHour, p.beginMinute, p.beginSecond};
    record[0] = withCentury(record[0]);
    begin[0] = withCentury(begin[0]);
    // The first differing field decides, so the fields must stand from the most to the least
    // significant.
    for (int i = 0; i < compared; ++i) {
        if (record[static_cast<std::size_t>(i)] != begin[static_cast<std::size_t>(i)])
            return record[static_cast<std::size_t>(i)] > begin[static_cast<std::size_t>(i)];
    }
    return channel.work().beginIsPipeStart;
}

// Fields whose equality already means "not newer".
int comparedFields(const CChannel &channel)
{
    // With three fields, a daily record stamped 12:00 on the begin's own day equals a begin at
    // 10:00 and is not newer; with six fields it would pass as newer.
    const bool tarvenixOrCosvari = channel.IsTarvenix() || channel.IsCosvari();
    switch (channel.request().letter) {
    case 'd':
        return tarvenixOrCosvari ? 3 : 6;
    case 'r':
        return channel.IsCosvari() ? 4 : 6;
    case 'h':
        return tarvenixOrCosvari ? 5 : 6;
    default:
        return 6;
    }
}

bool isNewer(const CChannel &channel, const std::uint8_t *record)
{
    return channel.IsPelmark() ? ControllerRecordIsNewer(channel, record) : RecordIsNewer(channel, record);
}

// Cosvari archives of long records (with density input) carry the hint 1.
void markLongRecords(CChannel &channel)
{
    // Assigned for each computer, so a mark left by an earlier Cosvari request is cleared on the
    // others.
    channel.work().longRecords = channel.IsCosvari() && isLongCosvariRecord(channel.request().letter,
                                                                            firmwareOf(channel),
                                                                            channel.GetRecordSize());
}

int recordOffsetOf(const CChannel &channel, char letter)
{
    return replyRecordOffset(channel.GetRecordDevice(), letter, channel.IsNoLess25());
}

} // namespace

bool RecordIsNewer(const CChannel &channel, const std::uint8_t *record)
{
    if (channel.work().acceptAllRecords)
        return true;
    const StampOrder order = recordStampOrder(channel.GetRecordDevice(), channel.request().letter);
    return laterThanBegin(channel, recordFields(record, order), comparedFields(channel));
}

bool ControllerRecordIsNewer(const CChannel &channel, const std::uint8_t *record)
{
    if (channel.work().acceptAllRecords)
        return true;
    return laterThanBegin(channel, recordFields(record, StampOrder::YearFirst), 6);
}

int SkipOldRecords(CChannel &channel)
{
    markLongRecords(channel);
    const int size = channel.GetRecordSize();
    const int end = channel.GetArchiveSize();
    // Without a record size the loop below could stay at the same offset for good, so the whole
    // buffer counts as old.
    if (size <= 0)
        return end;
    int at = 0;
    // The bounds are tested before the record is read. The search ends at the first newer record
    // and later ones are not looked at, so the buffer has to be in time order. With size 29, 87
    // bytes and two old records, the result is 58.
    while (at + size <= end && !isNewer(channel, channel.GetArchiveBuffer() + at))
        at += size;
    // An incomplete record at the end is never a start: 90 bytes holding three old records of 29
    // give 90, not 87.
    return at + size <= end ? at : end;
}

QByteArray TakePageRecords(CChannel &channel, bool &foundNewer)
{
    markLongRecords(channel);
    const ReplyBytes reply(channel.GetReplyFrame());
    const int count = reply[5];
    const int size = channel.GetRecordSize();
    // Two records of 31 bytes need a length of 2 * 31 + 9 = 71; with another length the record
    // borders cannot be relied on.
    if (count == 0 || size <= 0 || reply.length() != count * size + kPageFrame)
        return {};
    const std::uint8_t *records = channel.GetReplyFrame() + kPageRecordsAt;
    int first = 0;
    // Once a page had a newer record, later pages skip this loop and go out whole. If no record
    // here is newer, the flag stays false and the next page is searched as well.
    while (!foundNewer && first < count) {
        foundNewer = isNewer(channel, records + first * size);
        if (!foundNewer)
            ++first;
    }
    return reply.bytes(kPageRecordsAt + first * size, (count - first) * size);
}

QByteArray TakeReplyRecord(const CChannel &channel)
{
    const int offset = recordOffsetOf(channel, channel.request().letter);
    const int size = channel.GetRecordSize();
    if (offset < 0 || size <= 0)
        return {};
    return ReplyBytes(channel.GetReplyFrame()).bytes(offset, size);
}

QByteArray TakeWriteRecord(const CChannel &channel)
{
    const ReplyBytes reply(channel.GetReplyFrame());
    const int size = channel.GetRecordSize();
    // The last six bytes take the time and the first takes the run, so a shorter record has no
    // room for both.
    if (size <= 6)
        return {};
    if (!channel.IsCosvari()) {
        if (channel.GetSendFrame()[3] != kStaticRead)
            return {};
        // The request's letter is 'w' here, so the offset is asked for by the letter of the static
        // read.
        return reply.bytes(recordOffsetOf(channel, 's'), size);
    }
    // The composition follows the password in the write frame; the record starts
    // with its last byte, which takes the run of the reply, and ends in the
    // reply's time.
    constexpr int kRecordAt = 20;
    // This constructor copies the bytes, so the changes below leave the write frame as it was
    // sent.
    QByteArray record(reinterpret_cast<const char *>(channel.GetSendFrame()) + kRecordAt, size);
    record[0] = static_cast<char>(reply[5]);
    // Byte 5 of the reply matches byte 0 of the record, so record byte size - 6 is found at reply
    // byte size - 1.
    record.replace(size - 6, 6, reply.bytes(size - 1, 6));
    return record;
}

std::uint32_t PacketHint(const CChannel &channel)
{
    return channel.IsCosvari() ? (channel.work().longRecords ? 1u : 0u) : channel.work().archiveIndex;
}

} // namespace qm::scanner
