// The controller loop: event pages (diagnostics, interventions, calibration
// quality) asked for by page number, value pages (daily, hourly, 5-minute) by the
// begin that follows the last record taken.
#include "scanner/paging/paging.h"

#include "common/crc16.h"
#include "scanner/channel/channel.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/paging/pagingread.h"

#include <array>
#include <cstring>
#include <span>

namespace qm::scanner {

namespace {

constexpr int kEventRecordsAt = 8;
constexpr int kValueRecordsAt = 5;
constexpr int kRepeatCheckFrom = 4; // firmware from which a repeated page is told by its CRC
constexpr int kPageBitsFrom = 4;    // firmware from which event pages carry the page in the month byte

bool isEventLetter(char letter) { return letter == 'A' || letter == 'Q' || letter == 'U'; }

struct TakenRecords {
    int bytes = 0;
    const std::uint8_t *last = nullptr;
    bool firstIntact = false;
};

// The records of the reply whose CRC holds, whole, into `buffer`.
TakenRecords TakeControllerRecords(CChannel &channel, std::uint8_t *buffer, int count)
{
    const bool events = isEventLetter(channel.request().letter);
    const std::uint8_t *reply = channel.GetReplyFrame();
    const int offset = events ? kEventRecordsAt : kValueRecordsAt;
    const int recordsEnd = reply[2] - 2;
    const int size = channel.GetRecordSize();
    TakenRecords taken;
    if (size <= 0)
        return taken;
    for (int i = 0; i < count && offset + (i + 1) * size <= recordsEnd; ++i) {
        const std::uint8_t *record = reply + offset + i * size;
        const bool intact = CalcCrc16(record, static_cast<std::size_t>(size)) == 0;
        if (i == 0)
            taken.firstIntact = intact;
        if (!intact)
            continue;
        std::memcpy(buffer + taken.bytes, record, static_cast<std::size_t>(size));
        taken.bytes += size;
        taken.last = record;
    }
    return taken;
}

int recordCount(const CChannel &channel)
{
    const std::uint8_t *reply = channel.GetReplyFrame();
    return (isEventLetter(channel.request().letter) ? reply[6] : reply[4]) & 0x3F;
}

bool handOver(PageRead &read, std::span<const std::uint8_t> records)
{
    CChannel &channel = read.channel();
    if (read.pagesGoToDatabase())
        return records.empty()
            || read.sink().SendRecordsToDatabase(channel, {records, channel.work().archiveIndex, false});
    return read.keep(records.data(), static_cast<int>(records.size()), channel.GetRecordSize());
}

void nextEventPage(CChannel &channel)
{
    std::uint8_t *request = channel.GetSendFrame();
    ++request[6];
    if (firmwareOf(channel) >= kPageBitsFrom)
        request[8] = static_cast<std::uint8_t>((request[8] & 0x3F) | (request[6] & 0x03) << 6);
    SealFrame(request);
}

// One step of the letter's values: a day, an hour or five minutes.
QDateTime stepped(char letter, const QDateTime &from, int steps)
{
    switch (letter) {
    case 'D':
        return from.addDays(steps);
    case 'H':
        return from.addSecs(3600LL * steps);
    default:
        return from.addSecs(300LL * steps);
    }
}

// The begin after the last record taken (year, month, day, hour, minute in its
// first bytes), or the request's begin moved past the reply's records when none
// was taken. False when the new begin would not lie after the last record.
bool NextControllerRequest(CChannel &channel, const std::uint8_t *lastRecord, int count)
{
    const char letter = channel.request().letter;
    std::uint8_t *request = channel.GetSendFrame();
    QDateTime begin;
    if (lastRecord != nullptr) {
        const QDateTime last =
            normalisedDeviceTime(lastRecord[0], lastRecord[1], lastRecord[2], lastRecord[3], lastRecord[4]);
        begin = stepped(letter, last, 1);
        if (!last.isValid() || !(begin > last))
            return false;
    } else {
        const int hour = letter == 'D' ? 0 : request[10];
        const int minute = letter == 'M' ? request[11] : 0;
        begin = stepped(letter, normalisedDeviceTime(request[7], request[8] & 0x3F, request[9], hour, minute), count);
    }
    if (!begin.isValid() || begin.date().year() > 2099)
        return false;
    const auto pageBits = static_cast<std::uint8_t>(channel.work().paging.pageCounter * 64);
    request[7] = static_cast<std::uint8_t>(begin.date().year() - 2000);
    request[8] = static_cast<std::uint8_t>(begin.date().month() | pageBits);
    request[9] = static_cast<std::uint8_t>(begin.date().day());
    if (letter != 'D')
        request[10] = static_cast<std::uint8_t>(begin.time().hour());
    if (letter == 'M')
        request[11] = static_cast<std::uint8_t>(begin.time().minute());
    SealFrame(request);
    return true;
}

} // namespace

bool ReadControllerPages(CChannel &channel, PageSink &sink, bool onePageToDb)
{
    PageRead read(channel, sink, onePageToDb);
    PagingState &paging = channel.work().paging;
    const char letter = channel.request().letter;
    const bool tellsRepeats = firmwareOf(channel) >= kRepeatCheckFrom;
    std::uint8_t *request = channel.GetSendFrame();
    std::array<std::uint8_t, CChannel::kReplyFrameSize> records{};
    for (;;) {
        if (read.stopped())
            return false;
        const PageArrival arrival = tellsRepeats ? read.arrival() : PageArrival::New;
        if (arrival == PageArrival::RepeatedTooOften)
            return false;
        if (arrival == PageArrival::New) {
            request[8] &= 0x3F;
            read.remember();
            const int count = recordCount(channel);
            if (count == 0)
                return true;
            const TakenRecords taken = TakeControllerRecords(channel, records.data(), count);
            if (!handOver(read, std::span(records.data(), static_cast<std::size_t>(taken.bytes))))
                return false;
            if (isEventLetter(letter)) {
                if (channel.GetReplyFrame()[7] == 0)
                    return true;
                nextEventPage(channel);
            } else {
                ++paging.pageCounter;
                if (letter == 'H' && taken.firstIntact)
                    sink.StoreControllerGasFacts(channel);
                if (!NextControllerRequest(channel, taken.last, count))
                    return false;
            }
        }
        if (!ExchangeController(channel))
            return false;
    }
}

} // namespace qm::scanner
