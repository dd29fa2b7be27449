/*
 * Answers archive page requests as an emulated computer: readPageRequest turns a frame into a
 * PageRequest, and makePage builds the page's body for it from an ArchiveStore. Reading goes
 * through a Form, a set of byte offsets chosen by protocol, function, firmware and frame length
 * and checked against the frame before dates are read. Writing selects record positions and has
 * wireRecord lay out stamp, content and CRC blocks. runHistoryOf and generatedRecordContent make
 * content for generated records out of the loaded ones. Both sides take record sizes from layoutOf
 * and stampWidth, so a change there shifts what is sent and what is generated alike.
 */
#include "emulators/device/archivepages.h"

#include "common/crc16.h"
#include "emulators/device/recordcontent.h"
#include "scanner/records/recordsize.h"
#include "scanner/records/recordstamp.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace qm::emulators {

namespace {

using scanner::RecordLayout;

constexpr int kLongestReply = 255; // the length byte's limit
constexpr int kMostRecords = 63;   // counts travel in six bits
// An index request with this value asks for the newest records instead of a place in the archive.
constexpr std::uint32_t kLatestRecords = 0xFFFFFFFF;
constexpr int kPasswordSuffix = 16;
constexpr int kStampBytes = 6;
// Offsets of patches count bytes of the finished record, stamp and block CRCs included.
constexpr int kDailyAlarmIndexAt = 48;  // in the daily records of function 40
constexpr int kCycleIndexAt = 24;       // in the hourly records of function 44
constexpr int kCycleCountAt = 28;

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Where a request frame holds a time; −1 where it holds no such part.
struct TimeBytes {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;

    bool any() const { return year >= 0; }
    // The furthest byte read, for the check against the frame's length. Absent parts are -1 and so
    // never raise it.
    int highest() const { return std::max({year, month, day, hour, minute, second}); }
};

// Month-first and year-first dates with an hour, minute and second where given.
TimeBytes mdy(int at, int hour = -1, int minute = -1, int second = -1)
{
    // With at = 6 the month is in byte 6, the day in 7 and the year in 8; the time's bytes are
    // named one by one because some forms lack them.
    return {.year = at + 2, .month = at, .day = at + 1, .hour = hour, .minute = minute, .second = second};
}
TimeBytes ymd(int at, int hour = -1, int minute = -1, int second = -1)
{
    return {.year = at, .month = at + 1, .day = at + 2, .hour = hour, .minute = minute, .second = second};
}

// Month bytes may carry a page number in their top bits.
QDateTime timeAt(const DeviceRequest &request, const TimeBytes &at)
{
    // An absent time and one whose bytes make no valid date both come back invalid, which
    // selection takes as no limit on that side.
    if (!at.any())
        return {};
    const auto part = [&request](int offset, int otherwise) { return offset >= 0 ? request.byte(offset) : otherwise; };
    // The mask drops the page bits: 0x45 is May. A missing day becomes the 1st and missing clock
    // parts become 0, so the result is the first instant of what the bytes name.
    const QDate date(2000 + request.byte(at.year), request.byte(at.month) & 0x0F, part(at.day, 1));
    const QTime time(part(at.hour, 0), part(at.minute, 0), part(at.second, 0));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// The last instant the end bytes name: the end of their month, day or hour.
QDateTime endAt(const DeviceRequest &request, const TimeBytes &at)
{
    const QDateTime time = timeAt(request, at);
    if (!time.isValid())
        return {};
    // Adding a month and stepping back one second copes with months of any length: February 2024
    // ends on the 29th at 23:59:59.
    if (at.day < 0)
        return time.addMonths(1).addSecs(-1);
    if (at.hour < 0)
        return time.addDays(1).addSecs(-1);
    // An end with only its hour takes in the whole hour: 14 gives 14:59:59.
    if (at.minute < 0)
        return time.addSecs(3599);
    return time.addSecs(59);
}

// One form of page request: what it reads and where its bytes are.
struct Form {
    // Zero stands for a function or kind that names no archive; readPageRequest refuses such a
    // form.
    char letter = 0;
    PageStyle style = PageStyle::BeginTime;
    PageLayout layout = PageLayout::Standard;
    TimeBytes begin{};
    TimeBytes end{};
    // -1 where the request has no page number; readPageRequest then leaves the page and the series
    // unset.
    int pageByte = -1;
    int monthByte = -1; // the month byte whose top bits carry the page
};

// The letter is the key of an archive in the store and of its record layout. Several functions may
// read the same archive.
char standardLetter(int function)
{
    switch (function) {
    case 20: return 'd';
    case 31: case 32: case 39: return 'L';
    case 16: case 21: return 'h';
    case 18: case 23: return 'a';
    case 17: case 22: return 'u';
    case 19: case 25: return 'r';
    case 24: return 'k';
    default: return 0;
    }
}

// Kept apart from standardLetter because the same function can mean another archive here: 22 and
// 23 are 'u' and 'a' in both, but 12 is known only here and 16 to 19 only there.
char cosvariLetter(int function)
{
    switch (function) {
    case 12: return 'L';
    case 20: return 'd';
    case 21: return 'h';
    case 22: return 'u';
    case 23: return 'a';
    case 24: return 'k';
    case 25: return 'r';
    default: return 0;
    }
}

// Standard and Cosvari archive requests: the period from byte 6 on, its form
// told by the frame's length, and the page number in byte 5.
std::optional<Form> standardForm(const DeviceIdentity &device, const DeviceRequest &request)
{
    Form form;
    const int function = request.function();
    form.letter = device.protocol == Protocol::Cosvari ? cosvariLetter(function) : standardLetter(function);
    form.style = PageStyle::PageNumber;
    form.pageByte = 5;
    // Each length leaves two bytes at the end that are not part of the period. In 14 bytes the
    // begin takes 6 to 8, the end 9 to 11, and 12 and 13 remain.
    switch (request.frame.size()) {
    case 14:
        form.begin = mdy(6);
        form.end = mdy(9);
        break;
    case 16:
        form.begin = mdy(6, 9);
        form.end = mdy(10, 13);
        break;
    // From this length on the begin has a minute while the end is read only down to its hour, so
    // endAt extends it to the hour's last second.
    case 18:
        form.begin = mdy(6, 9, 10);
        form.end = mdy(11, 14);
        break;
    case 20:
        form.begin = mdy(6, 9, 10, 11);
        form.end = mdy(12, 15);
        break;
    default:
        return std::nullopt;
    }
    return form.letter != 0 ? std::optional(form) : std::nullopt;
}

char secondsLetter(int function)
{
    switch (function) {
    case 14: case 16: return 'h';
    case 17: return 'u';
    case 18: return 'a';
    case 19: return 'r';
    case 24: return 'k';
    case 50: return 'b';
    case 52: return 'F';
    default: return 0;
    }
}

char indexLetter(int kind)
{
    switch (kind) {
    case 4: return 'h';
    case 5: return 'K';
    case 6: return 'L';
    default: return 0;
    }
}

std::optional<Form> eepromForm(const DeviceIdentity &device, const DeviceRequest &request)
{
    // Delvane computers have one more byte ahead of the dates in several functions, so a begin at
    // byte 5 moves to 6.
    const int e = device.delvane ? 1 : 0;
    // From this firmware on, most of the requests below put the year first; the functions that
    // pass plain mdy keep the month first for every firmware.
    const bool from45 = device.firmware >= 45;
    const int length = static_cast<int>(request.frame.size());
    Form form;
    form.layout = PageLayout::Eeprom;
    switch (request.function()) {
    case 36:
        return Form{.letter = 'd', .layout = PageLayout::Eeprom, .begin = mdy(5 + e), .end = mdy(8 + e)};
    case 40: {
        form.letter = 'd';
        // The request may carry a suffix of 16 bytes, which must not count when the form is told
        // by length: 29 bytes are a 13-byte request with the suffix. Without such a match the
        // request holds a begin alone, and the read is open-ended.
        const int base = length >= kPasswordSuffix + 12 ? length - kPasswordSuffix : length;
        if (base == 13) {
            form.begin = mdy(5);
            form.end = mdy(8);
        } else {
            form.begin = from45 ? ymd(6) : mdy(6);
        }
        return form;
    }
    case 32:
    case 39:
        return Form{.letter = 'L', .layout = PageLayout::Eeprom, .begin = mdy(5 + e), .end = mdy(8 + e)};
    case 33:
        // The page number is in byte 5 and its low bits are repeated over the month in byte 6, so
        // both offsets are needed to tell pages of one read apart from another read.
        return Form{.letter = 'L', .style = PageStyle::PageNumber, .layout = PageLayout::Eeprom, .begin = mdy(6),
                    .end = mdy(9), .pageByte = 5, .monthByte = 6};
    case 37:
        return Form{.letter = 'r', .layout = PageLayout::Eeprom, .begin = mdy(5 + e, 8 + e), .end = mdy(9 + e, 12 + e)};
    case 44:
        return Form{.letter = 'r', .layout = PageLayout::Eeprom, .begin = from45 ? ymd(6, 9) : mdy(6, 9)};
    case 38:
        // Only year and month are given: the begin becomes the 1st at midnight. This form has no
        // end; the older one below has, and it reaches the last second of its month.
        if (from45)
            return Form{.letter = 'p', .layout = PageLayout::Eeprom, .begin = {.year = 6, .month = 7}};
        return Form{.letter = 'p', .layout = PageLayout::Eeprom, .begin = {.year = 6 + e, .month = 5 + e},
                    .end = {.year = 8 + e, .month = 7 + e}};
    case 42:
        // No dates here. Byte 5 chooses the archive, and readPageRequest reads the index and count
        // that follow it.
        return Form{.letter = indexLetter(request.byte(5)), .style = PageStyle::ArchiveIndex,
                    .layout = PageLayout::EepromIndex};
    default:
        break;
    }
    // An unknown function leaves the letter 0 here and is refused later, while an unknown length
    // is refused at once.
    form.letter = secondsLetter(request.function());
    form.style = PageStyle::PageNumber;
    form.pageByte = 5;
    // An 18-byte request is read only from firmware 45 on; the 20-byte one exists in both date
    // orders and needs the firmware to tell which.
    if (length == 18 && from45) {
        form.begin = ymd(6, 9, 10);
        form.end = ymd(11, 14);
    } else if (length == 20 && from45) {
        form.begin = ymd(6, 9, 10, 11);
        form.end = ymd(12, 15);
    } else if (length == 20) {
        form.begin = mdy(6, 9, 10, 11);
        form.end = mdy(12, 15);
    } else {
        return std::nullopt;
    }
    // Follows the date order chosen above: byte 7 with the year first, byte 6 with the month
    // first.
    form.monthByte = form.begin.month;
    return form;
}

// Event pages by page number (byte 6, the page's low bits also over the month in
// byte 8), value pages by begin time; years first.
std::optional<Form> controllerForm(const DeviceRequest &request)
{
    switch (request.function()) {
    case 8: {
        const int kind = request.byte(5);
        // Kinds other than 0, 1 and 5 give letter 0, so the request is refused.
        const char letter = kind == 0 ? 'A' : kind == 1 ? 'U' : kind == 5 ? 'Q' : 0;
        return Form{.letter = letter, .style = PageStyle::PageNumber, .layout = PageLayout::ControllerEvents,
                    .begin = ymd(7, 10, 11, 12), .end = ymd(13, 16), .pageByte = 6, .monthByte = 8};
    }
    case 14:
        return Form{.letter = 'M', .layout = PageLayout::ControllerValues, .begin = ymd(7, 10, 11), .end = ymd(12, 15)};
    case 15:
        return Form{.letter = 'H', .layout = PageLayout::ControllerValues, .begin = ymd(7, 10), .end = ymd(11, 14)};
    case 16:
        return Form{.letter = 'D', .layout = PageLayout::ControllerValues, .begin = ymd(7), .end = ymd(10)};
    default:
        return std::nullopt;
    }
}

std::optional<Form> formOf(const DeviceIdentity &device, const DeviceRequest &request)
{
    switch (device.protocol) {
    case Protocol::Controller:
        return controllerForm(request);
    case Protocol::Cosvari:
        return standardForm(device, request);
    case Protocol::Tarvenix:
    case Protocol::Mirelda:
        return device.eeprom ? eepromForm(device, request) : standardForm(device, request);
    }
    // Reached only by a protocol value outside the enumeration, as the switch handles the others.
    return std::nullopt;
}

// Where the first record stands in the reply. It must agree with the bytes pageBody writes: these
// layouts have five bytes ahead of the body, so 5 + 7 gives 12 for an index page, and 5 + 1, 5 + 2
// or 5 + 3 gives 6, 7 or 8 for the others.
int eepromRecordsAt(const DeviceIdentity &device, const PageRequest &request)
{
    if (request.layout == PageLayout::EepromIndex)
        return 12;
    // These archives have the short form on every computer, so the test must come before the
    // Delvane one.
    if (request.letter == 'd' || request.letter == 'p' || request.letter == 'r' || request.letter == 'L')
        return 6;
    if (device.delvane)
        return 8;
    return device.firmware > 44 ? 6 : 7;
}

int recordsAt(const DeviceIdentity &device, const PageRequest &request)
{
    switch (request.layout) {
    case PageLayout::Standard:
        return 7;
    case PageLayout::Eeprom:
    case PageLayout::EepromIndex:
        return eepromRecordsAt(device, request);
    // Controller replies have four bytes ahead of the body: four body bytes put event records at
    // 8, one puts value records at 5.
    case PageLayout::ControllerEvents:
        return 8;
    case PageLayout::ControllerValues:
        return 5;
    }
    return 7;
}

std::uint32_t indexFrom(const DeviceIdentity &device, const DeviceRequest &request, int at)
{
    std::uint32_t index = 0;
    // i counts from the lowest byte up. The bytes 00 00 01 02 give 258 on a big-endian computer,
    // where the lowest is read from at + 3; a little-endian one sends 258 as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        index |= static_cast<std::uint32_t>(request.byte(device.bigEndian ? at + 3 - i : at + i)) << (8 * i);
    return index;
}

// The inverse of indexFrom; both must follow the device's byte order or a reader could not ask
// again with an index it was given.
QByteArray indexBytes(const DeviceIdentity &device, std::uint32_t index)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[device.bigEndian ? 3 - i : i] = static_cast<char>(index >> (8 * i));
    return bytes;
}

scanner::RecordDevice recordDevice(const DeviceIdentity &device)
{
    scanner::RecordDevice record;
    record.family = device.protocol == Protocol::Tarvenix ? scanner::RecordFamily::Tarvenix
        : device.protocol == Protocol::Cosvari            ? scanner::RecordFamily::Cosvari
                                                          : scanner::RecordFamily::Other;
    record.firmware = device.firmware;
    record.board = device.platform;
    record.flags = device.recordFlags | (device.delvane ? scanner::RecordFlag::Delvane : 0u);
    return record;
}

// Records of the standard protocols carry no CRC of their own.
bool recordsCarryCrc(const DeviceIdentity &device) { return device.eeprom || device.protocol == Protocol::Controller; }

QByteArray stampBytes(const DeviceIdentity &device, char letter, const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // The stamp has one byte for the year, counted from 2000, as timeAt reads it from requests.
    const int year = date.year() - 2000;
    const QByteArray rest = bytesOf({clock.hour(), clock.minute(), clock.second()});
    const QByteArray stamp = scanner::recordStampOrder(recordDevice(device), letter) == scanner::StampOrder::YearFirst
                                 ? bytesOf({year, date.month(), date.day()}) + rest
                                 : bytesOf({date.month(), date.day(), year}) + rest;
    // A narrower stamp is the full one cut from the right. Month-first, 17 May 2024 10:20:30 in
    // four bytes is 5, 17, 24, 10.
    return stamp.left(stampWidth(device, letter));
}

// The bytes after the stamp: what the record holds, or a pattern of its position.
QByteArray contentBytes(const ArchiveRecord &record, int position, int size)
{
    // Content of the wrong length is padded with zeros or cut, so a record always keeps the size
    // the page was planned with.
    if (!record.content.isEmpty())
        return record.content.leftJustified(size, '\0', true);
    QByteArray pattern(size, '\0');
    for (int i = 0; i < size; ++i)
        pattern[i] = static_cast<char>(position * 37 + i * 11 + 0x5A);
    return pattern;
}

// Fills the blocks of `layout` with `data`, each block but its last two bytes,
// and puts each block's CRC there after the patches.
QByteArray blocksWithCrc(const RecordLayout &layout, const QByteArray &data, const QList<RecordPatch> &patches)
{
    QByteArray wire(layout.wireSize(), '\0');
    int from = 0;
    int at = 0;
    // Block sizes include their CRC. Blocks of 10 and 6 take data bytes 0 to 7 and 8 to 11, which
    // land at 0 to 7 and 10 to 13. The data must fill all blocks, since replacing with a shorter
    // piece would shrink the array and move what follows.
    for (int block = 0; block < layout.blockCount; ++block) {
        const int size = layout.crcBlocks[static_cast<std::size_t>(block)];
        wire.replace(at, size - 2, data.mid(from, size - 2));
        from += size - 2;
        at += size;
    }
    // Patches go in before the CRCs are counted, so that the CRCs cover them. One that would reach
    // past the end is left out whole instead of lengthening the record.
    for (const RecordPatch &patch : patches) {
        if (patch.offset + patch.bytes.size() <= wire.size())
            wire.replace(patch.offset, patch.bytes.size(), patch.bytes);
    }
    at = 0;
    for (int block = 0; block < layout.blockCount; ++block) {
        const int size = layout.crcBlocks[static_cast<std::size_t>(block)];
        const std::uint16_t crc = CalcCrc16(reinterpret_cast<const std::uint8_t *>(wire.constData() + at),
                                            static_cast<std::size_t>(size - 2));
        // The low byte of the CRC goes first.
        wire[at + size - 2] = static_cast<char>(crc & 0xFF);
        wire[at + size - 1] = static_cast<char>(crc >> 8);
        at += size;
    }
    return wire;
}

// The blocks of the fields asked for (0: all), out of a record of all four.
QByteArray chosenFields(const RecordLayout &all, const QByteArray &wire, unsigned fields)
{
    // Bit n stands for block n: 0x05 picks the first and third blocks, each with its own CRC, so
    // the picked record needs no new one.
    const unsigned chosen = (fields & 0x0F) == 0 ? 0x0F : fields & 0x0F;
    QByteArray picked;
    int at = 0;
    for (int block = 0; block < all.blockCount; ++block) {
        const int size = all.crcBlocks[static_cast<std::size_t>(block)];
        if (chosen & (1u << block))
            picked += wire.mid(at, size);
        at += size;
    }
    return picked;
}

RecordLayout layoutOf(const DeviceIdentity &device, char letter, unsigned fields)
{
    return scanner::recordLayout(recordDevice(device), {letter, 0, 0, fields});
}

// The length of one record on the wire, from which makePage works out how many fit. It has to
// match what wireRecord returns for the same letter and fields, or a page could outgrow its length
// byte.
int wireSizeOf(const DeviceIdentity &device, char letter, unsigned fields)
{
    const RecordLayout layout = layoutOf(device, letter, fields);
    return recordsCarryCrc(device) ? layout.wireSize() : layout.size;
}

// Positions of the records a read by time or by page number goes through: from
// the first record stamped at or after the begin, without those after the end.
std::vector<int> selection(const std::vector<ArchiveRecord> &records, const PageRequest &request)
{
    std::vector<int> chosen;
    int first = 0;
    const int size = static_cast<int>(records.size());
    if (request.begin.isValid()) {
        while (first < size && records[static_cast<std::size_t>(first)].time < request.begin)
            ++first;
    }
    // The loop does not stop at the first record past the end. With stamps 10:00, 11:00, 10:30 and
    // a period from 10:45 to 10:50, it starts at the second record, skips it and takes the third.
    for (int i = first; i < size; ++i) {
        if (!request.end.isValid() || records[static_cast<std::size_t>(i)].time <= request.end)
            chosen.push_back(i);
    }
    return chosen;
}

// Returns the number of records when none is late enough, so an index made from it points just
// past the newest record.
int firstAtOrAfter(const std::vector<ArchiveRecord> &records, const QDateTime &time)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&time](const ArchiveRecord &record) { return record.time >= time; });
    return static_cast<int>(found - records.begin());
}

// Indexes of other archives that some records carry: a daily record of function
// 40 that of the first daily alarm of its day, an hourly record of function 44
// that of the first cycle record of its hour and the number of cycle records in it.
QList<RecordPatch> patchesOf(const DeviceIdentity &device, const PageRequest &request, const ArchiveStore &store,
                             const ArchiveRecord &record)
{
    if (!device.eeprom)
        return {};
    if (request.function == 40) {
        const std::vector<ArchiveRecord> &alarms = store.records('L');
        const QDateTime day(record.time.date(), QTime(0, 0), Qt::UTC);
        // The store's first index is added because positions start at 0 while archive indexes go
        // on counting: with first index 100 and three alarms before the day, the result is 103. A
        // day without alarms gets the index of the next later one.
        const auto index = store.firstIndex('L') + static_cast<std::uint32_t>(firstAtOrAfter(alarms, day));
        return {{kDailyAlarmIndexAt, indexBytes(device, index)}};
    }
    if (request.function == 44) {
        const std::vector<ArchiveRecord> &cycles = store.records('K');
        const QDateTime hour(record.time.date(), QTime(record.time.time().hour(), 0), Qt::UTC);
        const int first = firstAtOrAfter(cycles, hour);
        const int count = static_cast<int>(std::count_if(cycles.begin(), cycles.end(), [&hour](const ArchiveRecord &c) {
            // The hour is half open, so a cycle record stamped exactly at the next hour counts
            // there and not twice.
            return c.time >= hour && c.time < hour.addSecs(3600);
        }));
        const auto index = store.firstIndex('K') + static_cast<std::uint32_t>(first);
        return {{kCycleIndexAt, indexBytes(device, index)},
                {kCycleCountAt, QByteArray(1, static_cast<char>(std::min(count, 255)))}};
    }
    return {};
}

// The bytes between the reply's header and its records. Their number is fixed by recordsAt, so a
// byte added here must be added there too.
QByteArray pageBody(const DeviceIdentity &device, const PageRequest &request, int count, bool more,
                    std::uint32_t firstIndex)
{
    const int m = more ? 1 : 0;
    switch (request.layout) {
    case PageLayout::Standard:
        return bytesOf({count, m});
    case PageLayout::Eeprom:
        // recordsAt already tells which of the three forms applies. In the shortest one the reply
        // has no byte to say that more records follow.
        if (request.recordsAt == 7)
            return bytesOf({count, m});
        if (request.recordsAt == 8)
            return bytesOf({count, m, 0});
        return bytesOf({count});
    case PageLayout::EepromIndex:
        // The index sent is that of the first record in the page, which may differ from the one
        // asked for.
        return bytesOf({request.kind}) + indexBytes(device, firstIndex) + bytesOf({count, 0});
    case PageLayout::ControllerEvents:
        return bytesOf({0, request.kind, count, m});
    case PageLayout::ControllerValues:
        return bytesOf({count});
    }
    return {};
}

} // namespace

// Seconds from a record's stamp to the start of the time it covers. A daily stamp of three bytes
// has no hour, so the contract hour is added; wider stamps already carry theirs.
qint64 stampLead(const DeviceIdentity &device, char letter)
{
    return letter == 'd' && stampWidth(device, letter) == 3 ? qint64(3600) * kContractHour : 0;
}

namespace {

// The stretch of a record, from the stretch of its stamps.
Stretch stretchOf(const DeviceIdentity &device, char letter, const QDateTime &begin, const QDateTime &end)
{
    // Begin and end move together, so the length of the stretch stays as it was.
    const qint64 lead = stampLead(device, letter);
    return {begin.addSecs(lead), end.addSecs(lead)};
}

// How long the loaded records of an archive last: the shortest step between two of them.
std::optional<qint64> loadedStep(const std::vector<ArchiveRecord> &records)
{
    // The shortest step is used because a gap only makes steps longer: 10:00, 11:00 and 14:00 give
    // 3600 seconds. Equal or backward stamps are passed over, and fewer than two loaded records
    // give no step.
    std::optional<qint64> step;
    const ArchiveRecord *before = nullptr;
    for (const ArchiveRecord &record : records) {
        if (record.generated)
            continue;
        if (before != nullptr) {
            const qint64 seconds = before->time.secsTo(record.time);
            if (seconds > 0 && (!step || seconds < *step))
                step = seconds;
        }
        before = &record;
    }
    return step;
}

} // namespace

RunHistory runHistoryOf(const DeviceIdentity &device, const ArchiveStore &store)
{
    RunHistory history(kContractHour);
    for (const char letter : {'d', 'h', 'r', 'k'}) {
        const std::optional<RecordDescription> description = describedRecord(device, letter);
        const std::vector<ArchiveRecord> &records = store.records(letter);
        const std::optional<qint64> step = loadedStep(records);
        // Without a step the length of a record is unknown, so an archive with a single loaded
        // record adds nothing to the history.
        if (!description || !step)
            continue;
        // Fields are read high byte first only when both the record's description and the device
        // say so.
        const bool bigEndian = description->bigEndian && device.bigEndian;
        for (const ArchiveRecord &record : records) {
            const auto value = [&](const char *name) {
                return fieldValue(*description, record.content, QLatin1String(name), bigEndian);
            };
            const std::optional<double> volume = value("volume");
            const std::optional<double> pressure = value("p");
            const std::optional<double> temperature = value("t");
            // Generated records are left out, or the history would be built on values that were
            // themselves derived from it. A record that lacks one of the three values cannot fix a
            // stretch.
            if (record.generated || !volume || !pressure || !temperature)
                continue;
            // A loaded day is a day of the calendar, whatever its clock's shifts.
            const QDateTime end = letter == 'd' ? record.time.addDays(1) : record.time.addSecs(*step);
            history.fix(stretchOf(device, letter, record.time, end), *volume, *pressure, *temperature);
        }
    }
    // A Mirelda-protocol computer and a Cosvari tell with each alarm the volume they
    // had counted then.
    if (device.protocol == Protocol::Mirelda || device.protocol == Protocol::Cosvari) {
        const std::optional<RecordDescription> alarms = describedRecord(device, 'a');
        const bool bigEndian = alarms && alarms->bigEndian && device.bigEndian;
        for (const ArchiveRecord &record : store.records('a')) {
            const std::optional<double> total =
                alarms ? fieldValue(*alarms, record.content, QStringLiteral("value"), bigEndian) : std::nullopt;
            if (!record.generated && total)
                history.fixTotal(record.time, *total);
        }
    }
    return history;
}

// Makes the bytes after the stamp for one record. The history is asked for the stretch shifted by
// stampLead, while generatedContent gets the unshifted stamps.
QByteArray generatedRecordContent(const DeviceIdentity &device, const RunHistory &history, char letter,
                                  const QDateTime &begin, const QDateTime &end, int position)
{
    // The data of records with CRC blocks of their own is what the blocks hold.
    const RecordLayout layout = layoutOf(device, letter, 0);
    // With blocks of 10 and 6 bytes the record holds 16 - 4 = 12 data bytes, and a six-byte stamp
    // leaves 6 for the content. This is the same split wireRecord makes, so nothing is padded or
    // cut there.
    const int data = recordsCarryCrc(device) ? layout.wireSize() - 2 * layout.blockCount : layout.size;
    const int size = data - stampWidth(device, letter);
    const Stretch stretch = stretchOf(device, letter, begin, end);
    return generatedContent(device, letter, {begin, end}, history.gasOf(stretch), position, size);
}

GeneratedContent generatedContentOf(const DeviceIdentity &device)
{
    // The device is captured by value, so the function may outlive the one passed in. The history
    // is built anew on each call and so follows the store's loaded records as they are then.
    return [device](const ArchiveStore &store, char letter, const QDateTime &begin, const QDateTime &end,
                    int position) {
        return generatedRecordContent(device, runHistoryOf(device, store), letter, begin, end, position);
    };
}

int stampWidth(const DeviceIdentity &device, char letter)
{
    // From firmware 45 on an operative record's stamp ends with its minute (the
    // length of its stretch follows), and, but on Delvane computers, a daily
    // record's with its hour (its values follow).
    if (device.protocol == Protocol::Mirelda && device.firmware >= 45) {
        if (letter == 'h')
            return 5;
        if (letter == 'd' && !device.delvane)
            return 4;
    }
    // Controllers, and what the branch above leaves of the Mirelda protocol, send the full six
    // bytes.
    if (device.protocol != Protocol::Tarvenix && device.protocol != Protocol::Cosvari)
        return kStampBytes;
    switch (letter) {
    case 'd':
    case 'L': // a Cosvari's daily alarm summary is of its day
        return 3;
    case 'r': return 4;
    case 'h': return 5;
    default: return kStampBytes;
    }
}

std::optional<PageRequest> readPageRequest(const DeviceIdentity &device, const DeviceRequest &request)
{
    // Also makes byte 5 certain to exist before the form is chosen, since some forms are picked by
    // it.
    if (request.frame.size() < 8)
        return std::nullopt;
    const std::optional<Form> form = formOf(device, request);
    if (!form || form->letter == 0)
        return std::nullopt;
    // The last two bytes of the frame are its CRC and no part of the request, so a 14-byte frame
    // may be read up to byte 11.
    const int lastByte = static_cast<int>(request.frame.size()) - 3;
    // An index request is read up to byte 11: kind in 5, index in 6 to 9, count in 10, fields in
    // 11. The form holds no offsets for these, so the limit is added by hand.
    const int index = form->style == PageStyle::ArchiveIndex ? 11 : -1;
    if (std::max({form->begin.highest(), form->end.highest(), form->pageByte, form->monthByte, index}) > lastByte)
        return std::nullopt;
    PageRequest page;
    page.letter = form->letter;
    page.function = request.function();
    page.style = form->style;
    page.layout = form->layout;
    page.begin = timeAt(request, form->begin);
    // Forms without an end leave this invalid, which keeps the read open to the newest record.
    page.end = endAt(request, form->end);
    if (form->pageByte >= 0) {
        page.page = request.byte(form->pageByte);
        page.pageWrapsToOne = device.protocol != Protocol::Controller;
        // What the pages of one read have in common: the frame without its CRC, which changes with
        // the page number, and with the page bits cleared below. Requests for pages 1 and 2 of the
        // same period give equal series.
        page.series = request.frame.left(request.frame.size() - 2);
        page.series[form->pageByte] = 0;
        if (form->monthByte >= 0)
            page.series[form->monthByte] = static_cast<char>(request.byte(form->monthByte) & 0x0F);
    }
    if (form->style == PageStyle::ArchiveIndex) {
        page.kind = request.byte(5);
        page.index = indexFrom(device, request, 6);
        page.latest = page.index == kLatestRecords;
        page.count = request.byte(10);
        // Only cycle records can be asked for in part; for other letters byte 11 is ignored and
        // the record goes whole.
        page.fields = page.letter == 'K' ? request.byte(11) : 0;
    }
    if (page.layout == PageLayout::ControllerEvents)
        page.kind = request.byte(5);
    // Set last because it depends on the layout and the letter.
    page.recordsAt = recordsAt(device, page);
    return page;
}

QByteArray wireRecord(const DeviceIdentity &device, char letter, const ArchiveRecord &record, int position,
                      unsigned fields, const QList<RecordPatch> &patches)
{
    const bool cycle = letter == 'K';
    // A cycle record is built with all four blocks even when fewer are asked for, so that patches
    // and the content's offsets do not depend on the choice.
    const RecordLayout layout = layoutOf(device, letter, cycle ? 0x0F : 0);
    if (layout.size <= 0)
        return {};
    QByteArray wire;
    // Records without blocks are stamp and content in one piece, and badCrc has no effect on them.
    if (!recordsCarryCrc(device)) {
        const QByteArray stamp = stampBytes(device, letter, record.time);
        wire = stamp + contentBytes(record, position, std::max(0, layout.size - int(stamp.size())));
        for (const RecordPatch &patch : patches) {
            if (patch.offset + patch.bytes.size() <= wire.size())
                wire.replace(patch.offset, patch.bytes.size(), patch.bytes);
        }
        return wire;
    }
    const int dataBytes = layout.wireSize() - 2 * layout.blockCount;
    const QByteArray stamp = stampBytes(device, letter, record.time);
    const QByteArray data = stamp + contentBytes(record, position, std::max(0, dataBytes - int(stamp.size())));
    wire = blocksWithCrc(layout, data, patches);
    if (cycle)
        wire = chosenFields(layout, wire, fields);
    // Done after the fields are chosen, so the damage is in the last block that is really sent.
    // Flipping every bit of a byte cannot leave the CRC as it was.
    if (record.badCrc)
        wire[wire.size() - 1] = static_cast<char>(wire.at(wire.size() - 1) ^ 0xFF);
    return wire;
}

ArchivePage makePage(const DeviceIdentity &device, const PageRequest &request, const ArchiveStore &store,
                     int pagePosition, int pageRecords)
{
    const std::vector<ArchiveRecord> &records = store.records(request.letter);
    const int wire = wireSizeOf(device, request.letter, request.fields);
    // The reply must fit its one-byte length, with recordsAt bytes ahead of the records and two
    // after them. Records of 30 bytes from byte 7 have 246 bytes of room, so 8 fit. An unknown
    // size gives no room and an empty page.
    const int room = wire > 0 ? (kLongestReply - 2 - request.recordsAt) / wire : 0;
    const int capacity = std::max(0, std::min({pageRecords, kMostRecords, room}));
    const int size = static_cast<int>(records.size());
    const std::uint32_t firstIndex = store.firstIndex(request.letter);
    std::vector<int> chosen;
    bool more = false;
    std::uint32_t pageIndex = request.index;
    if (request.style == PageStyle::ArchiveIndex) {
        // An index older than the oldest record starts at the oldest. The wider type keeps a large
        // distance from turning negative before it is limited to the archive's size.
        const long long asked = request.index < firstIndex ? 0 : static_cast<long long>(request.index) - firstIndex;
        // With first index 100 and 50 records, index 120 starts at position 20; index 500 starts
        // at 50 and finds nothing. The latest 10 start at 40, and a count above 50 starts at 0.
        const int start = request.latest ? std::max(0, size - request.count)
                                         : static_cast<int>(std::min<long long>(asked, size));
        const int available = std::min(request.count, size - start);
        const int taken = std::min(capacity, available);
        for (int i = start; i < start + taken; ++i)
            chosen.push_back(i);
        // Tells only of records within the count asked for that did not fit, not of newer ones in
        // the archive.
        more = available > taken;
        pageIndex = firstIndex + static_cast<std::uint32_t>(start);
    } else {
        const std::vector<int> all = selection(records, request);
        // Pages by number follow one another only while the capacity stays the same. With 8 a page
        // and 20 selected records, pagePosition 2 starts at 16, sends the last 4 and has no more.
        // Reads by begin time start at the first selected record whatever the position.
        const int from = request.style == PageStyle::PageNumber ? pagePosition * capacity : 0;
        for (int i = from; i < std::min<int>(from + capacity, static_cast<int>(all.size())); ++i)
            chosen.push_back(all[static_cast<std::size_t>(i)]);
        more = from + capacity < static_cast<int>(all.size());
    }
    QByteArray recordBytes;
    for (const int position : chosen) {
        const ArchiveRecord &record = records[static_cast<std::size_t>(position)];
        // position is the record's place in the archive, not in the page, so pattern content is
        // the same whichever page carries the record.
        recordBytes += wireRecord(device, request.letter, record, position, request.fields,
                                  patchesOf(device, request, store, record));
    }
    ArchivePage page;
    page.body = pageBody(device, request, static_cast<int>(chosen.size()), more, pageIndex) + recordBytes;
    // The caller is told of further pages only for eeprom devices; for others the byte in the body
    // is the only sign.
    page.morePages = more && device.eeprom;
    return page;
}

} // namespace qm::emulators
