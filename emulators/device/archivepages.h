#pragma once

#include "emulators/device/archivestore.h"
#include "emulators/device/deviceframes.h"
#include "emulators/device/deviceidentity.h"
#include "emulators/device/runhistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstdint>
#include <optional>

// Archive pages of the emulated devices: what a page request asks for, read from
// its frame by the emulator itself, and the page that answers it out of the
// device's archive store. Record lengths, CRC blocks and time stamps follow the
// record layouts the scanner declares (scanner/records/recordsize.h, recordstamp.h).
namespace qm::emulators {

// How a request names its page.
enum class PageStyle {
    PageNumber,   // the same request again, with a page number that counts up
    BeginTime,    // a begin that the reader moves past the records it took
    ArchiveIndex, // the archive index of the first record
};

// How the reply lays the page out (bytes from the reply's start).
enum class PageLayout {
    Standard,           // [5] count, [6] more pages, records from 7 without CRCs
    Eeprom,             // [5] count ([6] more pages, [7] 0 where records start later); own CRCs;
                        // more pages also in bit 7 of byte 4
    EepromIndex,        // [5] archive kind, [6..9] first index, [10] count, [11] 0, records from 12
    ControllerEvents,   // [4] 0, [5] kind, [6] count, [7] more pages, records from 8
    ControllerValues,   // [4] count, records from 5
};

struct PageRequest {
    char letter = 0;
    int function = 0;
    PageStyle style = PageStyle::BeginTime;
    PageLayout layout = PageLayout::Standard;
    int recordsAt = 7;  // byte of the reply where the first record starts
    QDateTime begin;    // invalid: from the first record
    QDateTime end;      // invalid: to the last record
    // Page numbers: the page, and the request without it, which identifies one
    // read over all its pages.
    int page = 0;
    bool pageWrapsToOne = true; // 255 is followed by 1 (flow computers) or 0 (controllers)
    QByteArray series;
    // Index reads.
    int kind = 0;            // archive kind, echoed; controller event pages: the sub-kind
    std::uint32_t index = 0;
    bool latest = false;     // the last `count` records
    int count = 255;
    unsigned fields = 0;     // cycle records: the fields asked for, bit k = field k (0: all)
};

// The bytes of a record's time stamp: six (date and time), or for Tarvenix and
// Cosvari records the date alone (days, daily alarms), with the hour (hourly
// records) or with hour and minute (operative records); the record's values
// follow at once.
int stampWidth(const DeviceIdentity &device, char letter);

// How long after its stamp the stretch of a record begins: a day stamped by its
// date alone at the contract hour.
qint64 stampLead(const DeviceIdentity &device, char letter);

// What the run carried as the records a device's archives were loaded with tell
// (their days from its contract hour), for the records it generates.
RunHistory runHistoryOf(const DeviceIdentity &device, const ArchiveStore &store);

// The bytes after the stamp of a record the device generates for the stretch
// `begin`..`end` at `position` of its archive, as its description has it
// (recordcontent.h) with the gas `history` gives that stretch; empty where none fits.
QByteArray generatedRecordContent(const DeviceIdentity &device, const RunHistory &history, char letter,
                                  const QDateTime &begin, const QDateTime &end, int position);

// What `device` writes into the records it generates (ArchiveStore::setGeneratedContent):
// generatedRecordContent with the run history of the store's records.
GeneratedContent generatedContentOf(const DeviceIdentity &device);

// The page request in `request`, or none when it reads no archive the emulator keeps.
std::optional<PageRequest> readPageRequest(const DeviceIdentity &device, const DeviceRequest &request);

// Bytes the device writes into a record as it sends it: at a byte offset of the
// record on the wire (its CRCs then cover them).
struct RecordPatch {
    int offset = 0;
    QByteArray bytes;
};

// Record `position` of archive `letter` as the device sends it: its time stamp,
// its content, and for eeprom devices and controllers the CRC of each block of
// its layout (a broken one for a record marked so). Cycle records carry the
// fields asked for.
QByteArray wireRecord(const DeviceIdentity &device, char letter, const ArchiveRecord &record, int position,
                      unsigned fields = 0, const QList<RecordPatch> &patches = {});

struct ArchivePage {
    QByteArray body;        // the reply from byte 5 on (flow computers) or byte 4 on (controllers)
    bool morePages = false; // bit 7 of reply byte 4 (eeprom devices)
};

// The page that answers `request` out of `store`, at most `pageRecords` records
// (and no more than a 255-byte reply holds). `pagePosition` is the page's place
// in its read for requests by page number.
ArchivePage makePage(const DeviceIdentity &device, const PageRequest &request, const ArchiveStore &store,
                     int pagePosition, int pageRecords);

} // namespace qm::emulators
