// The entry of the paged reads, what the three loops share, and the standard loop.
#include "scanner/paging/paging.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/paging/pagingread.h"
#include "scanner/paging/pagingtexts.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>

namespace qm::scanner {

namespace {

constexpr std::uint8_t kMorePages = 0x80; // bit 7 of reply byte 4
constexpr int kStandardRecordsAt = 7;
// Reply byte 2 counts the whole frame, so a reply of length 209 carries 209 − 9 = 200 record
// bytes, at bytes 7 to 206.
constexpr int kStandardPageFrame = 9; // header bytes 0..6 and the CRC

// Makes a deep copy, because the next exchange reuses the reply frame. The length in byte 2
// includes the CRC, so the copy's last two bytes are the CRC that arrival() compares.
QByteArray replyBytes(const CChannel &channel)
{
    const std::uint8_t *reply = channel.GetReplyFrame();
    return QByteArray(reinterpret_cast<const char *>(reply), reply[2]);
}

bool moreStandardPages(const CChannel &channel)
{
    const std::uint8_t *reply = channel.GetReplyFrame();
    const bool cosvariComposition = channel.IsCosvari() && channel.request().letter == 'F';
    return reply[cosvariComposition ? 5 : 6] != 0;
}

} // namespace

// The view ends before the terminating null, so a zero letter matches no list.
bool isOneOf(char letter, const char *letters) { return QByteArrayView(letters).contains(letter); }

int firmwareOf(const CChannel &channel) { return channel.settings().facts.firmware; }

bool DailyAlarmsGoByPage(const CChannel &channel)
{
    return channel.request().letter == 'L' && channel.IsEepromDevice()
        && channel.GetSendFrame()[3] == kIndexFunction;
}

// Clearing the remembered page makes the first arrival() report New. The other paging fields, such
// as the page begin and the end mark, are left for the loop to set.
PageRead::PageRead(CChannel &channel, PageSink &sink, bool onePageToDb)
    : m_channel(channel), m_sink(sink), m_onePageToDb(onePageToDb)
{
    m_channel.SetArchiveSize(0);
    PagingState &paging = m_channel.work().paging;
    paging.pageCounter = 0;
    paging.repeats = 0;
    paging.previousPage.clear();
}

bool PageRead::stopped() const { return m_channel.stopSignal().requested(); }

// Compares the reply with the page last passed to remember(), first by CRC and, with compareBytes,
// byte for byte, so that two different pages sharing a CRC still count as new. It does not
// remember the reply itself; the loop must do that before the next exchange.
PageArrival PageRead::arrival(bool compareBytes)
{
    PagingState &paging = m_channel.work().paging;
    const QByteArray reply = replyBytes(m_channel);
    const bool sameCrc = !paging.previousPage.isEmpty() && paging.previousPage.right(2) == reply.right(2);
    if (!sameCrc || (compareBytes && paging.previousPage != reply)) {
        paging.repeats = 0;
        return PageArrival::New;
    }
    // With a limit of 5, repeats 1 to 5 in a row answer Repeated and the sixth ends the read. A
    // new page sets the count back to 0.
    if (++paging.repeats <= kRepeatedPageLimit)
        return PageArrival::Repeated;
    m_channel.PrintLog(pagingLine(text::kPageKeepsRepeating, m_channel).arg(kRepeatedPageLimit));
    return PageArrival::RepeatedTooOften;
}

void PageRead::remember() { m_channel.work().paging.previousPage = replyBytes(m_channel); }

void PageRead::forget() { m_channel.work().paging.previousPage.clear(); }

bool PageRead::pagesGoToDatabase() const { return m_onePageToDb && m_channel.request().writeToDatabase; }

bool PageRead::keep(const std::uint8_t *records, int bytes, int recordSize)
{
    const int size = m_channel.GetArchiveSize();
    const int room = CChannel::kArchiveBufferSize - size;
    int taken = std::min(bytes, room);
    // Cuts at a record boundary so that the buffer still holds whole records: with room for 100
    // bytes and records of 48, 96 bytes are kept and the result is false. Without a record size,
    // nothing of a page that does not fit is kept.
    if (taken < bytes)
        taken = recordSize > 0 ? taken - taken % recordSize : 0;
    std::memcpy(m_channel.GetArchiveBuffer() + size, records, static_cast<std::size_t>(std::max(taken, 0)));
    m_channel.SetArchiveSize(size + taken);
    if (taken == bytes)
        return true;
    m_channel.PrintLog(pagingLine(text::kArchiveBufferFull, m_channel).arg(m_channel.GetArchiveSize()));
    return false;
}

// Page numbers run 254, 255, 1: the wrap skips 0.
std::uint8_t nextPageNumber(std::uint8_t page) { return page == 255 ? 1 : static_cast<std::uint8_t>(page + 1); }

// Builds the time by adding, so parts out of range carry over instead of failing: 30 February 2024
// becomes 1 March, and hour 24 becomes midnight of the next day. Callers that need a real calendar
// date must test the parts first, as Stamp::inRange does. UTC keeps daylight-saving jumps out of
// the sums.
QDateTime normalisedDeviceTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 0 || year > 99)
        return {};
    const QDate date = QDate(2000 + year, 1, 1).addMonths(month - 1).addDays(day - 1);
    return QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(hour * 3600LL + minute * 60LL + second);
}

// Bytes 01 02 00 00 give 513 with the lowest byte first, and 0x01020000 when reversed.
// writeArchiveIndex must keep the same order.
std::uint32_t readArchiveIndex(const std::uint8_t *at, bool reversed)
{
    std::uint32_t index = 0;
    for (int i = 0; i < 4; ++i)
        index |= static_cast<std::uint32_t>(at[reversed ? 3 - i : i]) << (8 * i);
    return index;
}

void writeArchiveIndex(std::uint8_t *at, std::uint32_t index, bool reversed)
{
    for (int i = 0; i < 4; ++i)
        at[reversed ? 3 - i : i] = static_cast<std::uint8_t>(index >> (8 * i));
}

// The time fills the lowest-numbered place marker; the callers' own arg() then fills the next one.
QString pagingLine(QStringView text, const CChannel &channel)
{
    return text.toString().arg(channel.environment().clock().toString(QStringLiteral("hh:mm:ss")));
}

namespace {

bool readPages(CChannel &channel, PageSink &sink, bool onePageToDb)
{
    const char letter = channel.request().letter;
    if (channel.IsEepromDevice())
        return isOneOf(letter, "dprauhLKbF") ? ReadEepromPages(channel, sink, onePageToDb) : true;
    if (channel.IsPelmark())
        return isOneOf(letter, "ADHMQU") ? ReadControllerPages(channel, sink, onePageToDb) : true;
    return isOneOf(letter, "dhaurkLKbF") ? ReadStandardPages(channel, sink, onePageToDb) : true;
}

} // namespace

bool ReadArchivePages(CChannel &channel, PageSink &sink, bool onePageToDb)
{
    // Needed here as well as in PageRead, because a letter that no loop takes creates no PageRead
    // and would leave the earlier records in the buffer.
    channel.SetArchiveSize(0);
    const bool complete = readPages(channel, sink, onePageToDb);
    // PagesStored stands first so that it is called even after a failed read; the other way round,
    // && would skip the wait for a page still being stored.
    return sink.PagesStored(channel) && complete;
}

// The first reply is already in the frame on entry, so each pass handles a reply and then
// exchanges for the next.
bool ReadStandardPages(CChannel &channel, PageSink &sink, bool onePageToDb)
{
    PageRead read(channel, sink, onePageToDb);
    std::uint8_t *request = channel.GetSendFrame();
    for (;;) {
        if (read.stopped())
            return false;
        switch (read.arrival()) {
        case PageArrival::RepeatedTooOften:
            return false;
        // The request stays unchanged, so the exchange below asks for the same page again.
        case PageArrival::Repeated:
            break;
        case PageArrival::New: {
            // Unlike the other two loops, this one also keeps a page that it has sent to the sink.
            if (read.pagesGoToDatabase() && !sink.SendPageResults(channel))
                return false;
            const std::uint8_t *reply = channel.GetReplyFrame();
            const int bytes = std::max(0, reply[2] - kStandardPageFrame);
            if (!read.keep(reply + kStandardRecordsAt, bytes, channel.GetRecordSize()))
                return false;
            read.remember();
            if (!moreStandardPages(channel))
                return true;
            request[5] = nextPageNumber(request[5]);
            SealFrame(request);
            break;
        }
        }
        if (!Exchange(channel))
            return false;
    }
}

bool IsEmptyPage(const CChannel &channel)
{
    const std::uint8_t *reply = channel.GetReplyFrame();
    return reply[3] == kIndexReply ? reply[10] == 0 : reply[5] == 0;
}

bool IsLastPage(const CChannel &channel)
{
    const std::uint8_t *reply = channel.GetReplyFrame();
    const char letter = channel.request().letter;
    const bool from45 = channel.IsMireldaProtocol() && firmwareOf(channel) >= 45;
    // For F, a, b, h and u the mark moves with the firmware: a Mirelda computer at 44 is judged by
    // byte 6, one at 45 by bit 7 of byte 4, where 0x83 means that another page follows.
    const bool markInByte4 = isOneOf(letter, "KLdpr") || (isOneOf(letter, "Fabhu") && from45);
    if (markInByte4)
        return (reply[4] & kMorePages) == 0;
    if (isOneOf(letter, "Fabhu"))
        return reply[6] == 0;
    return true;
}

} // namespace qm::scanner
