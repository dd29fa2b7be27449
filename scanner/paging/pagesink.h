#pragma once

#include <cstdint>
#include <span>

namespace qm::scanner {

class CChannel;

// Records of one page that go to the database together.
struct PageRecords {
    std::span<const std::uint8_t> bytes; // whole records back to back, in the layout of the letter
    std::uint32_t hint = 0;              // the packet hint of the first record
    bool byIndex = false;                // archive indexes that count on from `hint`, one a record
};

// Where the paged reads hand what goes on while a read runs: the pages that are
// sent to the database one by one ([groups] OnePageToDB, the daily alarms of
// firmware 40 and above, the controller's pages), and the gas composition that a
// page of the controller's hourly values carries. The result output implements it.
class PageSink {
public:
    virtual ~PageSink() = default;

    // A page of the standard loop, as it stands in the channel's reply frame: its
    // records are bytes 7 .. L−3. False when it, or the page handed over before it,
    // was not stored; the read then ends.
    virtual bool SendPageResults(CChannel &channel) = 0;

    // Records taken from one page of the eeprom or controller loop (never empty).
    // A page read by archive index comes in runs of consecutive indexes, each with
    // the index of its first record: a record dropped for its CRC or its time
    // leaves a gap. False when they, or the records handed over before them, were
    // not stored; the read then ends.
    virtual bool SendRecordsToDatabase(CChannel &channel, const PageRecords &records) = 0;

    // A sink may still be storing the last page it took while the loop reads on;
    // the loop's end waits here for it. False when a page was not stored.
    virtual bool PagesStored(CChannel &channel) = 0;

    // A page of the controller's hourly values whose first record passed its CRC
    // test stands in the channel's reply frame.
    virtual void StoreControllerGasFacts(CChannel &channel) = 0;
};

} // namespace qm::scanner
