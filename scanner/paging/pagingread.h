#pragma once

#include "scanner/paging/pagesink.h"

#include <QDateTime>
#include <QStringView>

#include <cstdint>

// What the three loops of the paged reads share: telling a repeated page, keeping
// records within the archive buffer, and the device times the loops compute with.
namespace qm::scanner {

class CChannel;

// The request and reply functions of an index read.
inline constexpr std::uint8_t kIndexFunction = 42;
inline constexpr std::uint8_t kIndexReply = kIndexFunction + 0x80;

bool isOneOf(char letter, const char *letters);
int firmwareOf(const CChannel &channel);

// Daily alarms read by archive index go to the database page by page as the eeprom
// loop takes them, whatever OnePageToDB says: only the page knows the index of each
// record. The archive buffer keeps them for the view alone.
bool DailyAlarmsGoByPage(const CChannel &channel);

enum class PageArrival {
    New,
    Repeated,          // the previous page again: ask for the same page once more
    RepeatedTooOften,  // the read ends (logged)
};

// One loop's run over the pages of a read.
class PageRead {
public:
    // Empties the archive buffer and starts counting pages anew.
    PageRead(CChannel &channel, PageSink &sink, bool onePageToDb);

    CChannel &channel() { return m_channel; }
    PageSink &sink() { return m_sink; }

    bool stopped() const;

    // Whether the reply is the page taken before, again: the same CRC and, unless
    // only the CRC is to be compared, the same bytes. A page after a forget() is new.
    PageArrival arrival(bool compareBytes = true);
    // The reply becomes the page taken before.
    void remember();
    // The next reply counts as a first page.
    void forget();

    // The request writes to the database and each page goes there at once.
    bool pagesGoToDatabase() const;

    // Appends the whole records of `recordSize` bytes that fit in the archive
    // buffer; false, with a log line, when not all of `bytes` did.
    bool keep(const std::uint8_t *records, int bytes, int recordSize);

private:
    CChannel &m_channel;
    PageSink &m_sink;
    bool m_onePageToDb;
};

// A device time as a naive local time (years after 2000); fields beyond their
// range carry over as a calendar would. Invalid for a year outside 0..99.
QDateTime normalisedDeviceTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Page numbers of a follow-up request run 1..255 and never return to 0.
std::uint8_t nextPageNumber(std::uint8_t page);

// A four-byte archive index, low byte first, or reversed.
std::uint32_t readArchiveIndex(const std::uint8_t *at, bool reversed);
void writeArchiveIndex(std::uint8_t *at, std::uint32_t index, bool reversed);

// A log line of the channel with the local time in "%1".
QString pagingLine(QStringView text, const CChannel &channel);

} // namespace qm::scanner
