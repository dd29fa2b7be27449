// The eeprom loop: records that carry their own CRCs and time stamps, pages asked
// for by page number, by archive index or by the begin time that follows the last
// record taken.
#include "scanner/paging/paging.h"

#include "common/crc16.h"
#include "scanner/channel/channel.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/paging/pagingread.h"
#include "scanner/records/recordstamp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

namespace qm::scanner {

namespace {

constexpr int kIndexRecordsAt = 12;
constexpr int kOperativeArchive = 4;
constexpr int kDailyAlarmArchive = 6;
constexpr int kPasswordSuffix = 16;
constexpr std::uint8_t kFiller = ';';
constexpr qint64 kBeginTolerance = 60; // seconds a record may lie before the begin

bool isIndexReply(const CChannel &channel) { return channel.GetReplyFrame()[3] == kIndexReply; }

// How the request for the next page is made from the one just answered.
enum class NextStyle {
    PageNumber,       // the page number counts up
    ArchiveIndex,     // the index moves past the records received
    OperativeByIndex, // continued by time: the operative archive's index read pages no further
    BeginTime,        // the begin follows the last record taken
};

NextStyle nextStyleOf(const std::uint8_t *request)
{
    switch (request[3]) {
    case kIndexFunction:
        return request[5] == kOperativeArchive ? NextStyle::OperativeByIndex : NextStyle::ArchiveIndex;
    case 32: // daily alarms
    case 36: // daily
    case 37: // hourly
    case 38: // monthly
    case 39: // daily alarms
    case 40: // daily
    case 44: // hourly
        return NextStyle::BeginTime;
    default:
        return NextStyle::PageNumber;
    }
}

int firstRecordOffset(const CChannel &channel)
{
    if (isIndexReply(channel))
        return kIndexRecordsAt;
    if (isOneOf(channel.request().letter, "dprL"))
        return 6;
    if (channel.IsDelvane())
        return 8;
    if (channel.IsMireldaProtocol() && firmwareOf(channel) > 44)
        return 6;
    return 7;
}

// Index reads count their records in byte 10; the operative archive's index read,
// as all others, in byte 5.
int recordCount(const CChannel &channel)
{
    const std::uint8_t *reply = channel.GetReplyFrame();
    if (isIndexReply(channel) && channel.request().letter != 'h')
        return reply[10];
    return reply[5] & 0x3F;
}

bool yearFirst(const CChannel &channel)
{
    return recordStampOrder(channel.GetRecordDevice(), channel.request().letter) == StampOrder::YearFirst;
}

struct Stamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool inRange() const
    {
        return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1 && year <= 99 && hour >= 0
            && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59
            && QDate::isValid(2000 + year, month, day);
    }
    QDateTime time() const { return normalisedDeviceTime(year, month, day, hour, minute, second); }
};

// The stamp as the time-stamp test reads it, with the parts the letter's records
// do not keep set to 0.
Stamp checkedStamp(const CChannel &channel, const std::uint8_t *record)
{
    const char letter = channel.request().letter;
    const int firmware = firmwareOf(channel);
    Stamp s;
    if (yearFirst(channel)) {
        s.year = record[0];
        s.month = record[1] & 0x1F;
        s.day = record[2];
    } else {
        s.month = record[0];
        s.day = record[1];
        s.year = record[2];
    }
    s.hour = record[3] & 0x1F;
    s.minute = record[4];
    s.second = record[5] & 0x3F;
    if (yearFirst(channel)) {
        if (letter == 'h')
            s.second = 0;
        if (letter == 'r')
            s.minute = s.second = 0;
        if (letter == 'd')
            s.hour = s.minute = s.second = 0;
    }
    const bool withoutMinutes =
        (letter == 'L' && (firmware == 36 || firmware == 37)) || ((letter == 'd' || letter == 'r') && firmware > 37);
    if (channel.IsMireldaProtocol() && withoutMinutes)
        s.minute = s.second = 0;
    return s;
}

// The day and hour a record was stamped with, as the next begin follows it.
QDateTime recordHour(const CChannel &channel, const std::uint8_t *record, bool withMinute = false)
{
    const int minute = withMinute ? record[4] : 0;
    if (yearFirst(channel))
        return normalisedDeviceTime(record[0], record[1] & 0x0F, record[2], record[3] & 0x1F, minute);
    return normalisedDeviceTime(record[2], record[0], record[1], record[3] & 0x1F, minute);
}

// The begin the first page was asked from; the begin second carries an archive
// index for reads by index.
QDateTime requestBegin(const CChannel &channel)
{
    const RequestPeriod &p = channel.period();
    const int second = p.beginSecond >= 0 && p.beginSecond <= 59 ? p.beginSecond : 0;
    return normalisedDeviceTime(p.beginYear, p.beginMonth & 0x3F, p.beginDay, p.beginHour, p.beginMinute, second);
}

// The begin of the current page to the precision of the letter: hourly records
// from its hour, operative records from its second, others from its day.
QDateTime checkedBegin(const CChannel &channel)
{
    const QDateTime begin = channel.work().paging.pageBegin;
    const QTime time = begin.time();
    switch (channel.request().letter) {
    case 'r':
        return QDateTime(begin.date(), QTime(time.hour(), 0), Qt::UTC);
    case 'h':
        return begin;
    default:
        return QDateTime(begin.date(), QTime(0, 0), Qt::UTC);
    }
}

bool blocksPass(const RecordLayout &layout, const std::uint8_t *record)
{
    for (int block = 0; block < layout.blockCount; ++block) {
        const int size = layout.crcBlocks[static_cast<std::size_t>(block)];
        if (CalcCrc16(record, static_cast<std::size_t>(size)) != 0)
            return false;
        record += size;
    }
    return true;
}

struct TakenRecords {
    int bytes = 0;
    const std::uint8_t *last = nullptr; // the last record taken, in the reply
    bool firstIntact = false;           // the reply's first record passed its CRC test
    std::vector<int> places;            // the place of each record taken among the reply's records
};

// The valid records of the reply, each without its final CRC, into `buffer`.
TakenRecords TakeEepromRecords(CChannel &channel, std::uint8_t *buffer)
{
    const RecordLayout layout = channel.GetRecordLayout();
    const int wire = layout.wireSize();
    const std::uint8_t *reply = channel.GetReplyFrame();
    const int recordsEnd = reply[2] - 2;
    const int offset = firstRecordOffset(channel);
    const int count = recordCount(channel);
    const bool timed = channel.request().letter != 'K';
    TakenRecords taken;
    if (wire <= 0)
        return taken;
    for (int i = 0; i < count && offset + (i + 1) * wire <= recordsEnd; ++i) {
        const std::uint8_t *record = reply + offset + i * wire;
        const bool intact = blocksPass(layout, record);
        if (i == 0)
            taken.firstIntact = intact;
        if (!intact || (timed && !CheckRecordTime(channel, record)))
            continue;
        std::memcpy(buffer + taken.bytes, record, static_cast<std::size_t>(layout.size));
        taken.bytes += layout.size;
        taken.last = record;
        taken.places.push_back(i);
    }
    return taken;
}

// The daily-alarm page of a view-only read whose first record lies after the end
// of the requested period is the last one.
bool passesDailyAlarmEnd(const CChannel &channel)
{
    const QDateTime end = channel.work().chain.dailyAlarmEnd;
    const std::uint8_t *first = channel.GetReplyFrame() + kIndexRecordsAt;
    if (!end.isValid() || channel.request().writeToDatabase)
        return false;
    const QDateTime stamped = recordHour(channel, first);
    return stamped.isValid() && stamped > end;
}

// Archive indexes the reply carries: of the page itself (index reads), of the
// cycle archive within an hourly record, of the daily-alarm archive within a
// daily record. Those inside a record are read only from an intact one.
void takeIndexes(CChannel &channel, bool firstIntact)
{
    RequestWork &work = channel.work();
    const std::uint8_t *reply = channel.GetReplyFrame();
    const int recordsEnd = reply[2] - 2;
    const bool reversed = channel.NeedsByteSwap();
    switch (channel.GetSendFrame()[3]) {
    case kIndexFunction:
        work.archiveIndex = readArchiveIndex(reply + 6, reversed);
        if (reply[5] == kDailyAlarmArchive && passesDailyAlarmEnd(channel))
            work.paging.endMark = true;
        break;
    case 44:
        if (firstIntact && recordsEnd > 34) {
            work.archiveIndex = readArchiveIndex(reply + 30, reversed);
            RequestChain &chain = work.chain;
            if (chain.cycleFirstHourly && !chain.cycleSecondHourly) {
                chain.cycleFirstIndex = work.archiveIndex;
            } else if (chain.cycleFirstHourly && chain.cycleSecondHourly) {
                chain.cycleSecondIndex = work.archiveIndex;
                chain.cycleAddedCount = reply[34];
            }
        }
        break;
    case 40:
        if (firstIntact && recordsEnd > 57)
            work.archiveIndex = readArchiveIndex(reply + 54, reversed);
        break;
    default:
        break;
    }
}

// The records of an index page go in runs of neighbouring slots, each with the
// archive index of its first record; those of other pages together, with the
// channel's archive index.
bool sendToDatabase(PageRead &read, const TakenRecords &taken, const std::uint8_t *records)
{
    CChannel &channel = read.channel();
    const std::uint32_t index = channel.work().archiveIndex;
    const auto total = static_cast<std::size_t>(taken.bytes);
    if (!isIndexReply(channel))
        return read.sink().SendRecordsToDatabase(channel, {{records, total}, index, false});
    const std::size_t size = total / taken.places.size();
    for (std::size_t first = 0, end = 0; first < taken.places.size(); first = end) {
        end = first + 1;
        while (end < taken.places.size() && taken.places[end] == taken.places[end - 1] + 1)
            ++end;
        const std::span run(records + first * size, (end - first) * size);
        const auto hint = index + static_cast<std::uint32_t>(taken.places[first]);
        if (!read.sink().SendRecordsToDatabase(channel, {run, hint, true}))
            return false;
    }
    return true;
}

// Pages of a request that writes to the database go there at once with
// OnePageToDB, and so do the daily alarms read by index; the others stay in the
// archive buffer.
bool handOver(PageRead &read, const TakenRecords &taken, const std::uint8_t *records)
{
    CChannel &channel = read.channel();
    const bool toDatabase = read.pagesGoToDatabase() || DailyAlarmsGoByPage(channel);
    if (channel.request().writeToDatabase && toDatabase && taken.bytes > 0
        && !sendToDatabase(read, taken, records))
        return false;
    if (read.pagesGoToDatabase())
        return true;
    return read.keep(records, taken.bytes, channel.GetRecordSize());
}

// Cycle records still to ask for: those between the indexes the chain's hourly
// reads found, or the count the first request asked for.
int cycleRecordsAsked(const CChannel &channel)
{
    const RequestChain &chain = channel.work().chain;
    if (chain.cycleFirstHourly && chain.cycleSecondHourly)
        return static_cast<int>(static_cast<long long>(chain.cycleSecondIndex) - chain.cycleFirstIndex
                                + chain.cycleAddedCount);
    return channel.GetSendFrame()[10];
}

void nextPageByNumber(CChannel &channel)
{
    std::uint8_t *request = channel.GetSendFrame();
    request[5] = nextPageNumber(request[5]);
    if (channel.IsCosvari())
        return;
    const auto pageBits = static_cast<std::uint8_t>(channel.work().paging.pageCounter * 64);
    if (firmwareOf(channel) > 44)
        request[7] = static_cast<std::uint8_t>((request[7] & 0x0F) + pageBits);
    else if (firmwareOf(channel) >= 28)
        request[6] = static_cast<std::uint8_t>((request[6] & 0x3F) + pageBits);
}

void nextArchiveIndex(CChannel &channel)
{
    std::uint8_t *request = channel.GetSendFrame();
    const int received = channel.GetReplyFrame()[10];
    RequestWork &work = channel.work();
    writeArchiveIndex(request + 6, work.archiveIndex + static_cast<std::uint32_t>(received), channel.NeedsByteSwap());
    if (channel.request().letter == 'K') {
        work.paging.cycleRemaining -= received;
        request[10] = static_cast<std::uint8_t>(std::clamp(work.paging.cycleRemaining, 0, 255));
    }
}

// The operative archive's index read gives its first page; the pages after it are
// read by time, from the minute after the last record taken.
bool continueOperativeByTime(CChannel &channel, const std::uint8_t *lastRecord)
{
    PagingState &paging = channel.work().paging;
    const QDateTime begin =
        lastRecord != nullptr ? recordHour(channel, lastRecord, true).addSecs(60) : paging.pageBegin;
    if (!begin.isValid())
        return false;
    const RequestPeriod &period = channel.period();
    const QDate date = begin.date();
    const QTime time = begin.time();
    std::uint8_t *request = channel.GetSendFrame();
    const std::uint8_t frame[] = {18,
                                  14,
                                  request[4],
                                  0,
                                  static_cast<std::uint8_t>(date.year() - 2000),
                                  static_cast<std::uint8_t>(date.month()),
                                  static_cast<std::uint8_t>(date.day()),
                                  static_cast<std::uint8_t>(time.hour()),
                                  static_cast<std::uint8_t>(time.minute()),
                                  static_cast<std::uint8_t>(period.endYear),
                                  static_cast<std::uint8_t>(period.endMonth),
                                  static_cast<std::uint8_t>(period.endDay),
                                  static_cast<std::uint8_t>(period.endHour),
                                  kFiller};
    std::memcpy(request + 2, frame, sizeof frame);
    channel.sendFrameSecrets() = {};
    paging.pageBegin = begin;
    paging.pageCounter = 0;
    return true;
}

// Where a request frame read by time holds its begin; −1 where it has none.
struct BeginPositions {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
};

BeginPositions beginPositions(const CChannel &channel)
{
    const std::uint8_t *request = channel.GetSendFrame();
    const int e = channel.IsDelvane() ? 1 : 0;
    const bool from45 = firmwareOf(channel) >= 45;
    // A password suffix lengthens a frame by 16 bytes.
    const int length = request[2] > kPasswordSuffix ? request[2] - kPasswordSuffix : request[2];
    switch (request[3]) {
    case 36:
    case 32:
    case 39:
        return {.year = 7 + e, .month = 5 + e, .day = 6 + e};
    case 40:
        if (length == 13)
            return {.year = 7, .month = 5, .day = 6};
        return from45 ? BeginPositions{.year = 6, .month = 7, .day = 8}
                      : BeginPositions{.year = 8, .month = 6, .day = 7};
    case 37:
        return {.year = 7 + e, .month = 5 + e, .day = 6 + e, .hour = 8 + e};
    case 44:
        return from45 ? BeginPositions{.year = 6, .month = 7, .day = 8, .hour = 9}
                      : BeginPositions{.year = 8, .month = 6, .day = 7, .hour = 9};
    case 38:
        return from45 ? BeginPositions{.year = 6, .month = 7} : BeginPositions{.year = 6 + e, .month = 5 + e};
    default:
        return {};
    }
}

// The begin after the last record taken, or the request's own begin moved past
// the records of the reply when none was taken.
QDateTime nextBegin(const CChannel &channel, const std::uint8_t *lastRecord, const BeginPositions &at)
{
    const char letter = channel.request().letter;
    const std::uint8_t *request = channel.GetSendFrame();
    QDateTime from;
    int steps = 1;
    if (lastRecord != nullptr) {
        from = recordHour(channel, lastRecord);
    } else {
        const int day = at.day >= 0 ? request[at.day] : 1;
        const int hour = at.hour >= 0 ? request[at.hour] : 0;
        from = normalisedDeviceTime(request[at.year], request[at.month] & 0x0F, day, hour);
        steps = channel.GetReplyFrame()[5] & 0x3F;
    }
    if (!from.isValid())
        return {};
    switch (letter) {
    case 'r':
        return from.addSecs(3600LL * steps);
    case 'p':
        return QDateTime(QDate(from.date().year(), from.date().month(), 1), QTime(0, 0), Qt::UTC).addMonths(steps);
    default:
        return QDateTime(from.date(), QTime(0, 0), Qt::UTC).addDays(steps);
    }
}

bool nextBeginTime(CChannel &channel, const std::uint8_t *lastRecord)
{
    const BeginPositions at = beginPositions(channel);
    if (at.year < 0)
        return false;
    const QDateTime begin = nextBegin(channel, lastRecord, at);
    if (!begin.isValid() || begin.date().year() < 2000 || begin.date().year() > 2099)
        return false;
    PagingState &paging = channel.work().paging;
    const char letter = channel.request().letter;
    const bool pageInMonth = (letter == 'd' || letter == 'r') && firmwareOf(channel) >= 28;
    const auto pageBits = pageInMonth ? static_cast<std::uint8_t>(paging.pageCounter * 64) : std::uint8_t{0};
    std::uint8_t *request = channel.GetSendFrame();
    request[at.year] = static_cast<std::uint8_t>(begin.date().year() - 2000);
    request[at.month] = static_cast<std::uint8_t>(begin.date().month() | pageBits);
    if (at.day >= 0)
        request[at.day] = static_cast<std::uint8_t>(begin.date().day());
    if (at.hour >= 0)
        request[at.hour] = static_cast<std::uint8_t>(begin.time().hour());
    paging.pageBegin = begin;
    return true;
}

// Rewrites the send frame for the next page; false when no next request can be
// made (a begin beyond what a device can be asked for).
bool NextEepromRequest(CChannel &channel, const std::uint8_t *lastRecord)
{
    bool made = true;
    switch (nextStyleOf(channel.GetSendFrame())) {
    case NextStyle::PageNumber:
        nextPageByNumber(channel);
        break;
    case NextStyle::ArchiveIndex:
        nextArchiveIndex(channel);
        break;
    case NextStyle::OperativeByIndex:
        made = continueOperativeByTime(channel, lastRecord);
        break;
    case NextStyle::BeginTime:
        made = nextBeginTime(channel, lastRecord);
        break;
    }
    if (made)
        SealFrame(channel.GetSendFrame());
    return made;
}

} // namespace

bool CheckRecordTime(CChannel &channel, const std::uint8_t *record)
{
    const Stamp stamp = checkedStamp(channel, record);
    if (!stamp.inRange())
        return false;
    const QDateTime time = stamp.time();
    if (time.secsTo(checkedBegin(channel)) > kBeginTolerance)
        return false;
    PagingState &paging = channel.work().paging;
    const char letter = channel.request().letter;
    const bool inOrder = channel.IsMireldaProtocol() && (letter == 'd' || letter == 'r') && firmwareOf(channel) > 37;
    if (inOrder && time < paging.previousRecordTime)
        return false;
    paging.previousRecordTime = time;
    return true;
}

bool ReadEepromPages(CChannel &channel, PageSink &sink, bool onePageToDb)
{
    PageRead read(channel, sink, onePageToDb);
    PagingState &paging = channel.work().paging;
    paging.endMark = false;
    paging.previousRecordTime = pagingEpoch();
    paging.pageBegin = requestBegin(channel);
    paging.cycleRemaining = cycleRecordsAsked(channel);
    // Early Mirelda firmware may send two equal pages that both hold records.
    const bool takesEveryPage = channel.IsMireldaProtocol() && firmwareOf(channel) < 28;
    std::uint8_t *request = channel.GetSendFrame();
    std::uint8_t *reply = channel.GetReplyFrame();
    std::array<std::uint8_t, CChannel::kReplyFrameSize> records{};
    for (;;) {
        if (read.stopped())
            return false;
        const PageArrival arrival = takesEveryPage ? PageArrival::New : read.arrival();
        if (arrival == PageArrival::RepeatedTooOften)
            return false;
        if (arrival == PageArrival::New) {
            read.remember();
            request[6] &= 0x3F;
            reply[5] &= 0x3F;
            if (IsEmptyPage(channel))
                return true;
            const TakenRecords taken = TakeEepromRecords(channel, records.data());
            if (taken.bytes == 0)
                read.forget();
            takeIndexes(channel, taken.firstIntact);
            if (!handOver(read, taken, records.data()))
                return false;
            if (paging.endMark || IsLastPage(channel))
                return true;
            ++paging.pageCounter;
            if (!NextEepromRequest(channel, taken.last))
                return false;
        }
        if (!Exchange(channel))
            return false;
    }
}

} // namespace qm::scanner
